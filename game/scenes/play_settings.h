// PlaySettings: the settings panel's rows for how a person plays: the language (the gym's panel
// only: switching it reads the screen again), the text size (100, 125, 150 %) and reduced
// motion. Each is saved in the settings store the moment it changes and applies at once.
// - Touch: each row is a button that steps its setting.
// - Keys: Up and Down pick a row (marked ▶ ◀ around its words), Return or Right steps it.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class Text;

class PlaySettings : public Component {
    RF_COMPONENT(PlaySettings)
public:
    static constexpr const char* kTextSizeKey = "TextSize";            // percent
    static constexpr const char* kReducedMotionKey = "ReducedMotion";  // absent: follow the system
    static constexpr int kTextSizes[3] = {100, 125, 150};

    static void Describe(Description<PlaySettings>& d);

    Ref<Text> txtLanguage;
    Ref<Text> txtTextSize;
    Ref<Text> txtMotion;

    void OnEnable() override;
    void Update() override;
    void NextLanguage();
    void NextTextSize();
    void ToggleReducedMotion();
    void Refresh();

    /// Applies the saved text size and motion choice (the session's start).
    static void ApplySaved();
    /// True once after the language changed from the gym's panel: the reloaded gym opens its
    /// settings panel again, so the player sees the rows in the new language where they were.
    static bool TakeReopen();

private:
    int focus_ = -1;  // the row picked by keys (0 language, 1 text size, 2 motion), -1 none
};

}  // namespace rf
