// ParticleSimulation: steps every enabled particle system once per frame (Phase::Tweens).
// Systems that are neither playing nor holding particles cost only a check.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace rf {

class ParticleSystem;

class ParticleSimulation : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::Tweens;
    void Tick() override;
    std::size_t SystemCount() const { return systems_.size(); }

private:
    friend class ParticleSystem;
    void Add(ParticleSystem& ps);
    void Remove(ParticleSystem& ps);
    std::vector<ParticleSystem*> systems_;
};

}  // namespace rf
