// ParticleSimulation: the list of enabled particle systems and the per-frame step.
#include "engine/fx/particle_simulation.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"

namespace rf {

void ParticleSimulation::Add(ParticleSystem& ps) {
    if (ps.simIndex_ >= 0) return;
    ps.simIndex_ = static_cast<int>(systems_.size());
    systems_.push_back(&ps);
}

void ParticleSimulation::Remove(ParticleSystem& ps) {
    const int i = ps.simIndex_;
    if (i < 0 || i >= static_cast<int>(systems_.size()) || systems_[i] != &ps) return;
    systems_[i] = systems_.back();
    systems_[i]->simIndex_ = i;
    systems_.pop_back();
    ps.simIndex_ = -1;
}

void ParticleSimulation::Tick() {
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // By index: a system's step never adds or removes systems, but be safe if one does.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        ParticleSystem* ps = systems_[i];
        if (!ps->IsAlive()) continue;
        ps->Simulate(ps->useUnscaledTime ? unscaled : scaled);
    }
}

}  // namespace rf
