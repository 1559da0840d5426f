// The per-frame turn of a light ray.
#include "game/ui/light_rotation.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace rf {

RF_COMPONENT_IMPL(LightRotation)

void LightRotation::Describe(Description<LightRotation>& d) { d.Field("rotateSpeed", &LightRotation::rotateSpeed); }

void LightRotation::Update() {
    Transform* t = transform();
    const float z = t->EulerAngles().z;
    t->SetEulerAngles(Vector3(0, 0, z + Time::UnscaledDeltaTime() + rotateSpeed));
}

}  // namespace rf
