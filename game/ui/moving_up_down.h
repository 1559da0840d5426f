// MovingUpDown: bobs an icon between where it stands and a local height, forever.
#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace rf {

// - The bob starts from the current local y each time the object is enabled and follows the
//   game's time scale.
// - Its tween is not stopped on disable, but a new enable replaces the bob this component
//   started before, so toggling the icon never piles up endless tweens fighting over its y.
class MovingUpDown : public Component {
    RF_COMPONENT(MovingUpDown)
public:
    static void Describe(Description<MovingUpDown>& d);

    static constexpr float kHalfCycleSeconds = 0.5f;

    float movePos = 0;

    void OnEnable() override;

private:
    // A copy of the component (a template instantiated) must not take over the original's bob.
    struct OwnTween {
        Tween tween;
        OwnTween() = default;
        OwnTween(const OwnTween&) {}
        OwnTween& operator=(const OwnTween&) { return *this; }
    };
    OwnTween bob_;
};

}  // namespace rf
