// NotiManager: the one-line notice banner every screen uses ("Oopsie something went wrong").
// One banner exists for the whole run: it survives scene loads, and later copies remove
// themselves.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace rf {

// - instance is set when the first banner starts; from then on its object lives in the
//   persistent scene. A banner that starts while another is live destroys its own object, so
//   a scene that builds a banner every time it loads never shows two.
// - A notice flies from posFrom to posTo in 1.5 s (the tween library's default easing) and
//   fades to transparent white over 0.4 s after 1 s. A notice that comes while one is flying
//   only replaces the text; the flight and the fade keep their own schedule.
// - Call through Notify() where a missing banner must not matter (tests, tools); instance is
//   null until a banner has started.
class NotiManager : public Component {
    RF_COMPONENT(NotiManager)
public:
    static void Describe(Description<NotiManager>& d);

    static constexpr float kFlightSeconds = 1.5f;
    static constexpr float kFadeDelaySeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.4f;

    static inline Ref<NotiManager> instance;

    Ref<Text> txtDes;
    Ref<Transform> posFrom;
    Ref<Transform> posTo;
    bool isShowNoti = false;

    void ShowNoti(const std::string& _noti);
    /// ShowNoti on the live banner; with none, the text goes to the log instead.
    static void Notify(const std::string& text);

    void Start() override;
};

}  // namespace rf
