// The fade-in as an alpha tween on the object's own text.
#include "game/ui/fade_in_out_ui.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace rf {

RF_COMPONENT_IMPL(FadeInOutUI)

void FadeInOutUI::Describe(Description<FadeInOutUI>& d) { d.Ref("myColor", &FadeInOutUI::myColor); }

void FadeInOutUI::OnEnable() {
    myColor = GetComponent<Text>();
    if (!myColor) {
        Debug::Error(this, "FadeInOutUI sits on an object without a text; nothing fades");
        return;
    }
    Tween::Fade(myColor.Get(), 1.0f, kFadeSeconds).SetEase(Ease::Linear).SetUpdate(true);
}

void FadeInOutUI::OnDisable() {
    if (Text* t = myColor.Get()) Tween::Kill(t);
}

}  // namespace rf
