// UIParticle: description and the drawn-systems query.
#include "engine/fx/ui_particle.h"

#include <algorithm>

namespace rf {

RF_COMPONENT_IMPL(UIParticle)

void UIParticle::Describe(Description<UIParticle>& d) {
    d.Passive();
    d.Field("enabled", [](const UIParticle& u) { return u.Enabled(); });
    d.Field("particles", &UIParticle::particles);
    d.Field("scale3D", &UIParticle::scale3D);
}

bool UIParticle::Renders(const ParticleSystem* ps) const {
    if (!ps) return false;
    return std::any_of(particles.begin(), particles.end(),
                       [ps](const Ref<ParticleSystem>& r) { return r.Get() == ps; });
}

}  // namespace rf
