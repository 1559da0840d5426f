// The animator phase of the frame.
#include "engine/anim/animator_system.h"

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace rf {

void AnimatorSystem::Register(Animator& a) {
    if (a.registered_) return;
    a.registered_ = true;
    a.systemIndex_ = static_cast<uint32_t>(list_.size());
    list_.push_back(&a);
}

void AnimatorSystem::Unregister(Animator& a) {
    if (!a.registered_) return;
    a.registered_ = false;
    list_[a.systemIndex_] = nullptr;
    ++holes_;
}

void AnimatorSystem::Tick() {
    if (holes_ > 0) {
        std::size_t w = 0;
        for (Animator* a : list_) {
            if (!a) continue;
            a->systemIndex_ = static_cast<uint32_t>(w);
            list_[w++] = a;
        }
        list_.resize(w);
        holes_ = 0;
    }
    const float dt = Time::DeltaTime();
    // Animators enabled by an event handler during this loop start next frame.
    for (std::size_t i = 0, n = list_.size(); i < n; ++i)
        if (Animator* a = list_[i]) a->Advance(dt);
}

}  // namespace rf
