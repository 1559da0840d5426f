// PlayerMerge: the boxer on the merge board: standing still, the weapon slot and the booster offer.
// Driven by PlayerMergeState; the operations are filled in with the merge screen.
#pragma once

#include "engine/core/component.h"

namespace rf {

class PlayerMerge : public Component {
    RF_COMPONENT(PlayerMerge)
public:
    static void Describe(Description<PlayerMerge>& d);

    void SetupPlayer();
    void ShowWeaponBtn();
    void ActiveWeaponSlot();
};

}  // namespace rf
