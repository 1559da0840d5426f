// FaceLogic: the random face material.
#include "game/fight/face_logic.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace rf {

RF_COMPONENT_IMPL(FaceLogic)

void FaceLogic::Describe(Description<FaceLogic>& d) {
    d.Field("expression", [](const FaceLogic& f) { return static_cast<int>(f.expression.size()); });
    d.Ref("rend", &FaceLogic::rend);
}

void FaceLogic::Awake() {
    rend = GetComponent<SkinnedMeshRenderer>();
    SkinnedMeshRenderer* r = rend.Get();
    if (!r || expression.empty()) {
        Debug::Error(this, "{}",
                     r ? "FaceLogic: no expressions to choose from" : "FaceLogic: no skinned mesh on the face");
        return;
    }
    r->SetMaterial(expression[static_cast<std::size_t>(Random::Range(0, static_cast<int>(expression.size())))]);
}

}  // namespace rf
