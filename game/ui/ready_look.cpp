// The ready and waiting colours of a control that waits for a full bar.
#include "game/ui/ready_look.h"

namespace rf {

RF_COMPONENT_IMPL(ReadyLook)

void ReadyLook::Describe(Description<ReadyLook>& d) {
    d.Ref("bar", &ReadyLook::bar);
    d.Ref("image", &ReadyLook::image);
    d.Ref("label", &ReadyLook::label);
    d.Field("readyColor", &ReadyLook::readyColor);
    d.Field("waitingColor", &ReadyLook::waitingColor);
    d.Field("readyTextColor", &ReadyLook::readyTextColor);
    d.Field("waitingTextColor", &ReadyLook::waitingTextColor);
    d.Field("ready", [](const ReadyLook& r) { return r.Ready(); });
}

bool ReadyLook::Ready() const {
    const Image* b = bar.Get();
    return !b || b->FillAmount() >= kFullFill;
}

void ReadyLook::Update() {
    const int ready = Ready() ? 1 : 0;
    if (ready == shown_) return;
    shown_ = ready;
    if (Image* i = image.Get()) i->color = ready ? readyColor : waitingColor;
    if (Text* t = label.Get()) t->color = ready ? readyTextColor : waitingTextColor;
}

}  // namespace rf
