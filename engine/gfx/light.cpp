// Light: description and direction.
#include "engine/gfx/light.h"

#include "engine/core/transform.h"

namespace rf {

RF_COMPONENT_IMPL(Light)

void Light::Describe(Description<Light>& d) {
    d.Passive();
    d.Field("enabled", [](const Light& l) { return l.Enabled(); });
    d.Field("type", &Light::type).Names({"Directional", "Ambient"});
    d.Field("color", &Light::color);
    d.Field("intensity", &Light::intensity);
}

Vector3 Light::Direction() const { return transform()->Forward(); }

}  // namespace rf
