// SafeAreaFit: keeps its rect inside the screen's safe area (Screen::Safe(): the notch, rounded
// corners and home indicator left out), so the controls and counters under it stay where a
// finger and an eye reach them; put it on a full-screen rect whose children are controls.
#pragma once

#include "engine/core/application.h"
#include "engine/core/component.h"

namespace rf {

// - The rect's anchors follow the safe area as fractions of its parent (a canvas filling the
//   screen), its offsets become zero; checked each frame, set only when the insets or the
//   screen's size change.
class SafeAreaFit : public Component {
    RF_COMPONENT(SafeAreaFit)
public:
    static void Describe(Description<SafeAreaFit>& d);

    void Awake() override;
    void Update() override;

private:
    void Fit();
    SafeInsets fitted_{-1, -1, -1, -1};
    int width_ = 0, height_ = 0;
};

}  // namespace rf
