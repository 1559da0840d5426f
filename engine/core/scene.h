// Scenes by build index. A scene owns its root objects. Loading a scene happens at the end of
// the frame it was asked for: every object of the active scene is disabled and destroyed,
// then the registered builder of the new index fills a new scene. Objects marked with
// DontDestroyOnLoad live in the persistent scene and survive every load.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rf {

class SceneObject;
class Transform;

class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    int BuildIndex() const { return buildIndex_; }
    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    /// Root object by name, or null.
    SceneObject* FindRoot(std::string_view name) const;

private:
    friend class SceneObject;
    friend class Engine;
    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    /// Registers what scene `index` contains. The builder runs with the new scene active.
    static void Register(int index, std::string name, SceneBuilder builder);
    static void ClearRegistry();
    static bool IsRegistered(int index);
    /// Asks for scene `index` at the end of this frame. An unregistered index is logged.
    static void LoadScene(int index);
    static Scene& GetActiveScene();
    static int ActiveSceneIndex();
    static int SceneCountInBuildSettings();
};

/// Moves a root object (and its hierarchy) to the persistent scene.
void DontDestroyOnLoad(SceneObject* obj);

}  // namespace rf
