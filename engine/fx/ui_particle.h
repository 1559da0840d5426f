// UIParticle: draws particle systems inside a UI canvas. It holds only what a front-end and
// the game need: which systems it draws and the 3D scale it draws them with (particle units
// times scale3D, relative to this object's transform).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/fx/particle_system.h"

namespace rf {

class UIParticle : public Component {
    RF_COMPONENT(UIParticle)
public:
    static void Describe(Description<UIParticle>& d);

    std::vector<Ref<ParticleSystem>> particles;
    Vector3 scale3D{1, 1, 1};

    /// True when `ps` is among the systems this renderer draws.
    bool Renders(const ParticleSystem* ps) const;
};

}  // namespace rf
