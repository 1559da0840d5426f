// ShadowCaster: description.
#include "engine/gfx/shadow_caster.h"

namespace rf {

RF_COMPONENT_IMPL(ShadowCaster)

void ShadowCaster::Describe(Description<ShadowCaster>& d) {
    d.Passive();
    d.Field("enabled", [](const ShadowCaster& s) { return s.Enabled(); });
    d.Field("standing", &ShadowCaster::standing);
}

}  // namespace rf
