// PlayerMerge: entering and leaving the merge state.
#include "game/run/player_merge.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/world/road_spawner.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/run/merge_slot.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerMerge)

void PlayerMerge::Describe(Description<PlayerMerge>& d) {
    d.Ref("mergeDisplay", &PlayerMerge::mergeDisplay);
    d.Ref("mergeArea", &PlayerMerge::mergeArea);
    d.Ref("fightinArea", &PlayerMerge::fightinArea);
    d.Ref("lockArea", &PlayerMerge::lockArea);
    d.Ref("weaponSlot", &PlayerMerge::weaponSlot);
    d.Ref("road", &PlayerMerge::road);
    d.Field("dataUpgrade", [](const PlayerMerge& m) { return static_cast<int>(m.dataUpgrade.size()); });
    d.Field("currentForm", &PlayerMerge::currentForm);
    d.Ref("anim", &PlayerMerge::anim);
    d.Field("firstTime", &PlayerMerge::firstTime);
    d.Op("SetupPlayer", &PlayerMerge::SetupPlayer);
    d.Op("ShowWeaponBtn", &PlayerMerge::ShowWeaponBtn);
    d.Op("HideWeaponBtn", &PlayerMerge::HideWeaponBtn);
    d.Op("ActiveWeaponSlot", &PlayerMerge::ActiveWeaponSlot);
}

void PlayerMerge::Awake() {
    if (DataManager* dm = DataManager::instance.Get(); dm && dm->dataGame) dataUpgrade = dm->dataGame->DataUpgrade;
}

void PlayerMerge::SetupPlayer() {
    ShowBoard(mergeDisplay.Get(), mergeArea.Get(), fightinArea.Get(), lockArea.Get(), true);
    if (PlayerPrefSave::TutorialShow() == 0) EventDispatcherExtension::PostEvent(this, EventID::FirstStep);
    if (!firstTime) {
        firstTime = true;
        Transform* root = transform();
        const int count = root->ChildCount();
        const int level =
            std::clamp(PlayerPrefSave::HpLevel(), 0, std::max(0, static_cast<int>(dataUpgrade.size()) - 1));
        const int form = dataUpgrade.empty() ? 1 : dataUpgrade[static_cast<std::size_t>(level)].form;
        currentForm = count > 0 ? std::clamp(form - 1, 0, count - 1) : 0;
        anim = count > 0 ? root->GetChild(currentForm)->GetComponent<Animator>() : nullptr;
    }
    if (Animator* a = anim.Get()) a->Play("Idle");
    if (RoadSpawner* r = road.Get()) r->movingSpeed = 0;
    EventDispatcherExtension::PostEvent(this, EventID::SwapMusic);
}

void PlayerMerge::ShowWeaponBtn() {
    if (FirstEmptySlot(mergeArea.Get())) EventDispatcherExtension::PostEvent(this, EventID::ShowWeaponBooster);
}

void PlayerMerge::HideWeaponBtn() { EventDispatcherExtension::PostEvent(this, EventID::HideWeaponBooster); }

void PlayerMerge::ActiveWeaponSlot() {
    if (SceneObject* slot = weaponSlot.Get()) slot->SetActive(true);
}

}  // namespace rf
