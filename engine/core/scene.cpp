// The scene registry and loading by build index.
#include "engine/core/scene.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {
namespace {
struct Registered {
    std::string name;
    SceneBuilder builder;
};
std::map<int, Registered>& Registry() {
    static std::map<int, Registered> r;
    return r;
}
}  // namespace

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->Name() == name) return r.get();
    return nullptr;
}

void SceneManager::Register(int index, std::string name, SceneBuilder builder) {
    Registry()[index] = {std::move(name), std::move(builder)};
}

void SceneManager::ClearRegistry() { Registry().clear(); }

bool SceneManager::IsRegistered(int index) { return Registry().count(index) != 0; }

void SceneManager::LoadScene(int index) {
    if (!IsRegistered(index)) {
        Debug::LogError(fmt::format("scene {} is not in the build", index));
        return;
    }
    Engine::Current().RequestSceneLoad(index);
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }
int SceneManager::ActiveSceneIndex() { return Engine::Current().ActiveScene().BuildIndex(); }
int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(Registry().size()); }

void DontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    while (obj->ParentObject()) obj = obj->ParentObject();
    Engine& e = Engine::Current();
    if (obj->GetScene() == &e.PersistentScene()) return;
    std::unique_ptr<SceneObject> owned = obj->DetachFromParent();
    obj->AttachTo(&e.PersistentScene(), nullptr, std::move(owned));
}

// Called by Engine when building a scene.
const SceneBuilder* FindSceneBuilder(int index, std::string* name) {
    auto it = Registry().find(index);
    if (it == Registry().end()) return nullptr;
    if (name) *name = it->second.name;
    return &it->second.builder;
}

}  // namespace rf
