// FightKeys: Space and Shift in the fight.
#include "game/fight/fight_keys.h"

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "game/fight/on_defend.h"
#include "game/fight/player_fight.h"

namespace rf {

RF_COMPONENT_IMPL(FightKeys)

void FightKeys::Describe(Description<FightKeys>& d) {
    d.Ref("fighter", &FightKeys::fighter);
    d.Ref("defend", &FightKeys::defend);
}

void FightKeys::Update() {
    // A stopped fight (its settings are open) takes no punches; a held Shift is read again after.
    if (Time::TimeScale() == 0) return;
    if (Input::GetKeyDown(KeyCode::Space))
        if (PlayerFight* f = fighter.Get()) f->BtnFight();
    const bool shift = Input::GetKey(KeyCode::Shift);
    if (shift == shiftHeld_) return;
    shiftHeld_ = shift;
    if (OnDefend* d = defend.Get()) shift ? d->Press() : d->Release();
}

// Controls hidden with the key still down (the fight ended): the shield comes down with them.
void FightKeys::OnDisable() {
    if (!shiftHeld_) return;
    shiftHeld_ = false;
    if (OnDefend* d = defend.Get()) d->Release();
}

}  // namespace rf
