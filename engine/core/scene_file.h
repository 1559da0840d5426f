// Scene and prefab files: trees of objects written as JSON, built through the one description
// per component class (fields set by name, Refs by path). The format is in docs/content.md.
// Depends on the core only: transforms and components are found by their type names.
//
// - A scene file holds {"objects": [...]}, a prefab file {"root": {...}}; file names are
//   relative to the folder the SceneFiles reads (data/), e.g. "prefabs/upgrade_button.json".
// - Paths in a file are relative to the file's root: in a prefab "." is its root and "A/B" a
//   child's child; in a scene the first name is one of the file's top objects.
// - Building is two passes: every object and component first, then every field in file
//   order, so a Ref may name an object written further down. A prefab instance's own fields
//   resolve inside the instance; its overrides apply after them.
// - Strings "@section/key" in field values are looked up in the theme ("@colors/gold"); "@@"
//   starts a plain text with "@".
// - Errors never stop the build: each names the file, the JSON pointer and what is wrong, and
//   the objects are still made (with the faulty values left at their defaults).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/description.h"
#include "engine/core/scene_object.h"

namespace rf {

struct SceneFileError {
    std::string file;     // "scenes/gym.json"
    std::string pointer;  // "/objects/2/components/0/Image/color"
    std::string message;  // "expected a colour ..."
    std::string Text() const { return file + ":" + pointer + ": " + message; }
};
using SceneFileErrors = std::vector<SceneFileError>;

/// Components one object of a file may list: the richest shipped object has seven, and a list
/// far beyond this is a mistake that would only slow every frame and the end of the scene.
inline constexpr std::size_t kMaxComponentsPerObject = 64;

/// The objects of one built file, detached until Place() puts them into the scene.
class SceneBuild {
public:
    /// An object by path from the file's top objects ("Canvas/Hud"), or null.
    SceneObject* Find(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// Places every top object under `parent` (null: the scene being built), in file order.
    std::vector<SceneObject*> Place(Transform* parent = nullptr);
    std::vector<std::unique_ptr<SceneObject>>& Roots() { return roots_; }

private:
    friend class SceneFiles;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<SceneObject*> placed_;
};

class SceneFiles {
public:
    /// Where prefab templates (named by Refs {"prefab": file}) are kept: by default here.
    struct TemplateStore {
        std::function<SceneObject*(const std::string& file)> find;
        std::function<SceneObject*(const std::string& file, std::unique_ptr<SceneObject>)> keep;
    };

    explicit SceneFiles(std::filesystem::path dir = {});
    const std::filesystem::path& Dir() const { return dir_; }
    void SetTemplateStore(TemplateStore store) { store_ = std::move(store); }
    /// The theme document the "@section/key" values look up; reading a theme file also checks it.
    void SetTheme(Json theme) { theme_ = std::move(theme); }
    const Json& Theme() const { return theme_; }
    bool LoadTheme(const std::string& file, SceneFileErrors& errors);
    /// Lets a test or a tool serve a file from memory instead of the folder.
    void SetText(const std::string& file, std::string text);
    /// Forgets every file read so far (the window's reload); templates already made stay.
    void Forget();

    /// The objects of a scene file (or of a prefab file, as one top object). Paths whose first
    /// name is none of the file's top objects may name one of `outside` (objects code made).
    SceneBuild Build(const std::string& file, SceneFileErrors& errors, std::vector<SceneObject*> outside = {});
    /// A detached copy of a prefab file's root.
    std::unique_ptr<SceneObject> BuildPrefab(const std::string& file, SceneFileErrors& errors);
    /// The template of a prefab file, made once and kept in the template store.
    SceneObject* Template(const std::string& file, SceneFileErrors& errors);
    /// Builds a file and throws the result away: every error it has.
    void Check(const std::string& file, SceneFileErrors& errors);

    /// The files the game's screens are built from: the ones set by SetCurrent (the installed
    /// content's), else one made once per session by the fallback (the game folder's, for a
    /// screen built before any content is installed).
    static SceneFiles& Current();
    static void SetCurrent(SceneFiles* files);
    /// Answers true so it can initialise a static.
    static bool SetFallback(std::function<std::unique_ptr<SceneFiles>()> make);

private:
    struct Pending;
    struct Scope;
    const Json* Read(const std::string& file, SceneFileErrors& errors);
    std::unique_ptr<SceneObject> MakeObject(const std::string& file, const Json& j, const std::string& ptr,
                                            const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending,
                                            std::vector<std::string>& stack, SceneFileErrors& errors);
    std::unique_ptr<SceneObject> MakeInstance(const std::string& file, const Json& j, const std::string& ptr,
                                              const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending,
                                              std::vector<std::string>& stack, SceneFileErrors& errors);
    void AddChildren(const std::string& file, SceneObject& o, const Json& j, const std::string& ptr,
                     const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending,
                     std::vector<std::string>& stack, SceneFileErrors& errors);
    void QueueComponentFields(const std::string& file, SceneObject& o, const Json& comps, const std::string& ptr,
                              const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending, bool add,
                              SceneFileErrors& errors);
    void QueueObjectKeys(const std::string& file, SceneObject& o, const Json& j, const std::string& ptr,
                         const std::shared_ptr<Scope>& scope, std::vector<Pending>& pending, SceneFileErrors& errors);
    void Apply(std::vector<Pending>& pending, SceneFileErrors& errors);
    /// Every component's declared needs (ComponentNeed) on the objects built from a file.
    void CheckNeeds(const SceneObject& o, SceneFileErrors& errors) const;
    bool Themed(const Json& in, Json& out, std::string& error) const;

    std::filesystem::path dir_;
    Json theme_ = Json::object();
    std::map<std::string, Json> docs_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::unique_ptr<SceneObject>> ownTemplates_;
    TemplateStore store_;
    /// Where each object being built was written (file, JSON pointer), for CheckNeeds.
    std::map<const SceneObject*, std::pair<std::string, std::string>> where_;
    int building_ = 0;
};

}  // namespace rf
