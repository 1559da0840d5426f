// The loading screen, the notice banner and the header counters, each one prefab file under
// data/prefabs/ui; this adds only what a file cannot say (the loading time a caller asks for,
// the development run's hack button).
#include "game/meta/meta_builders.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/meta/load_scene.h"
#include "game/meta/noti_manager.h"
#include "game/meta/ui_base.h"

namespace rf {
namespace {

void Report(const SceneFileErrors& errors) {
    for (const SceneFileError& e : errors) Debug::LogError(e.Text());
}

}  // namespace

std::unique_ptr<SceneObject> BuildPrefab(const std::string& file) {
    SceneFileErrors errors;
    std::unique_ptr<SceneObject> o = SceneFiles::Current().BuildPrefab(file, errors);
    Report(errors);
    return o;
}

std::vector<SceneObject*> PlaceSceneFile(const std::string& file) {
    SceneFileErrors errors;
    SceneBuild build = SceneFiles::Current().Build(file, errors);
    Report(errors);
    return build.Place();
}

NotiManager* BuildNotiBanner() {
    std::unique_ptr<SceneObject> o = BuildPrefab(kNotiBannerPrefab);
    return o ? SceneObject::Place(std::move(o), nullptr)->GetComponent<NotiManager>() : nullptr;
}

LoadScene* BuildLoadingScreen(float loadSpeed) {
    std::unique_ptr<SceneObject> o = BuildPrefab(kLoadingScreenPrefab);
    if (!o) return nullptr;
    if (LoadScene* load = o->GetComponent<LoadScene>()) load->loadSpeed = loadSpeed;
    return SceneObject::Place(std::move(o), nullptr)->GetComponent<LoadScene>();
}

UIBase* BuildCurrencyHeader(Transform* canvas) {
    std::unique_ptr<SceneObject> o = BuildPrefab(kCurrencyHeaderPrefab);
    if (!o) return nullptr;
    UIBase* base = SceneObject::Place(std::move(o), canvas)->GetComponent<UIBase>();
    if (base && Application::IsDevMode()) AddHackButton(*base);
    return base;
}

void AddHackButton(UIBase& header) {
    std::unique_ptr<SceneObject> o = BuildPrefab(kHackButtonPrefab);
    if (!o) return;
    // The button's action is on its parent, which the prefab cannot name.
    if (Button* b = o->GetComponent<Button>()) b->onClick.AddListener(&header, "BtnHack");
    SceneObject::Place(std::move(o), header.transform());
}

}  // namespace rf
