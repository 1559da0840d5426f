// PlayerMerge: the boxer on the merge board, his Merge state: standing still with the road
// stopped, the board open, the booster offered while a slot is free; leaving the state shows
// the weapon slot again (a chest round hides it). Driven by PlayerMergeState.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "game/core/data_upgrade.h"

namespace rf {

class Animator;
class RoadSpawner;

class PlayerMerge : public Component {
    RF_COMPONENT(PlayerMerge)
public:
    static void Describe(Description<PlayerMerge>& d);

    Ref<Transform> mergeDisplay;
    Ref<Transform> mergeArea;
    Ref<Transform> fightinArea;
    Ref<Transform> lockArea;
    Ref<SceneObject> weaponSlot;
    Ref<RoadSpawner> road;
    std::vector<DataUpgrade> dataUpgrade;
    int currentForm = 0;
    Ref<Animator> anim;
    bool firstTime = false;

    void Awake() override;

    void SetupPlayer();
    void ShowWeaponBtn();
    void HideWeaponBtn();
    void ActiveWeaponSlot();
};

}  // namespace rf
