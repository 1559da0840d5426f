// ReadyLook: lets a control show whether it can be used yet, by the fill of a bar: while the
// bar is not full the control's image and label take their waiting colours (greyed), once it
// is full their ready ones. The gym's COMBO! button waits for the power bar this way.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace rf {

// - Colours are set only when the state flips, so other effects on the colours in between
//   (a press tint) are left alone.
// - Without a bar the control counts as ready.
class ReadyLook : public Component {
    RF_COMPONENT(ReadyLook)
public:
    static void Describe(Description<ReadyLook>& d);
    /// A fill this close to 1 counts as full (the bar's own snap).
    static constexpr float kFullFill = 0.9999f;

    Ref<Image> bar;
    Ref<Image> image;
    Ref<Text> label;
    Color readyColor = Color::Hex(0xE53935);
    Color waitingColor = Color::Hex(0x7A7F92);
    Color readyTextColor = Color::White();
    Color waitingTextColor = Color::Hex(0xE6E8F0);

    bool Ready() const;
    void Update() override;

private:
    int shown_ = -1;  // -1 nothing set yet, 0 waiting, 1 ready
};

}  // namespace rf
