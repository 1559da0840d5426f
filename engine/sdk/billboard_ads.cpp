// Billboard ad SDK stand-in: logging of its two set-up steps.
#include "engine/sdk/billboard_ads.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {
namespace {

std::string CameraName(const Ref<Component>& camera) {
    Component* c = camera.Get();
    if (!c) return "none";
    return c->gameObject() ? c->gameObject()->Name() : std::string("(detached)");
}

}  // namespace

void BillboardAds::SetMainCamera(Ref<Component> camera) {
    mainCamera_ = camera;
    Debug::Log(fmt::format("Billboard ads: main camera set to {}.", CameraName(camera)));
}

void BillboardAds::Initialize() {
    if (initialized_) {
        Debug::Log("Billboard ads: already initialised.");
        return;
    }
    initialized_ = true;
    Debug::Log(fmt::format("Billboard ads: initialised for camera {}.", CameraName(mainCamera_)));
}

}  // namespace rf
