// Text description.
#include "engine/ui/text.h"

namespace rf {

RF_COMPONENT_IMPL(Text)

void Text::Describe(Description<Text>& d) {
    d.Passive();
    d.Field("text", &Text::text).Shown();
    d.Field("color", &Text::color);
    d.Field("fontSize", &Text::fontSize);
    d.Field("alignment", &Text::alignment)
        .Names({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                "LowerCenter", "LowerRight"});
    d.Field("bold", &Text::bold);
    d.Field("backing", &Text::backing);
    d.Field("raycastTarget", &Text::raycastTarget);
    d.Field("enabled", &Text::Enabled, &Text::SetEnabled);
}

}  // namespace rf
