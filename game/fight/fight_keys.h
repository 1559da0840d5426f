// FightKeys: the keyboard shortcuts of the fight controls in the desktop window: Space taps the
// punch button, Shift held holds the defend button. It sits on the fight controls panel, so the
// keys act only while the controls are shown.
#pragma once

#include "engine/core/component.h"

namespace rf {

class OnDefend;
class PlayerFight;

class FightKeys : public Component {
    RF_COMPONENT(FightKeys)
public:
    static void Describe(Description<FightKeys>& d);

    Ref<PlayerFight> fighter;
    Ref<OnDefend> defend;

    void Update() override;
    void OnDisable() override;

private:
    bool shiftHeld_ = false;
};

}  // namespace rf
