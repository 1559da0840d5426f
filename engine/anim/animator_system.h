// Ticks every enabled Animator once a frame in the animator phase, in the order they were
// enabled, with the frame's scaled delta time.
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"  // engine.h needs SceneObject complete

namespace rf {

class Animator;

class AnimatorSystem : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::Animators;

    void Register(Animator& a);
    void Unregister(Animator& a);
    std::size_t Count() const { return list_.size() - holes_; }
    void Tick() override;

private:
    std::vector<Animator*> list_;  // an Animator leaves before it is destroyed (OnDisable)
    std::size_t holes_ = 0;
};

}  // namespace rf
