// The merge screen: level label, round markers and the weapon booster.
#include "game/run/ui_merge.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/data_manager.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/core/player_pref_save.h"
#include "game/core/show_objects.h"
#include "game/meta/noti_manager.h"
#include "game/run/merge_slot.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UIMerge)

void UIMerge::Describe(Description<UIMerge>& d) {
    d.Ref("txtLevelNo", &UIMerge::txtLevelNo);
    d.Ref("levelDisplay", &UIMerge::levelDisplay);
    d.Ref("btnWeapon", &UIMerge::btnWeapon);
    d.Ref("btnWeaponBar", &UIMerge::btnWeaponBar);
    d.Ref("mergeArea", &UIMerge::mergeArea);
    d.Field("weaponSprite", [](const UIMerge& u) {
        std::vector<int> counts;
        for (const auto& w : u.weaponSprite) counts.push_back(static_cast<int>(w.ultiWeaponPerLevel.size()));
        return counts;
    });
    d.Field("currentRound", &UIMerge::currentRound);
    d.Field("spawner", [](const UIMerge& u) {
        std::vector<std::string> names;
        for (const auto& s : u.spawner) names.push_back(s ? s->Name() : std::string());
        return names;
    });
    d.Ref("chestReward", &UIMerge::chestReward);
    d.Op("BtnWeaponBooster", &UIMerge::BtnWeaponBooster);
    d.Op("LevelDisplaySetup", &UIMerge::LevelDisplaySetup);
}

void UIMerge::Start() { LevelDisplaySetup(); }

void UIMerge::OnEnable() {
    EventDispatcher& bus = EventDispatcher::Instance();
    bus.RegisterListener(EventID::UpdateLevelDisplay, this, &UIMerge::UpdateLevelDisplay);
    bus.RegisterListener(EventID::ShowWeaponBooster, this, &UIMerge::ShowWeaponBooster);
    bus.RegisterListener(EventID::HideWeaponBooster, this, &UIMerge::HideWeaponBooster);
}

void UIMerge::OnDisable() {
    if (EventDispatcher* bus = EventDispatcher::Existing()) {
        bus->RemoveListener(EventID::UpdateLevelDisplay, this, &UIMerge::UpdateLevelDisplay);
        bus->RemoveListener(EventID::ShowWeaponBooster, this, &UIMerge::ShowWeaponBooster);
        bus->RemoveListener(EventID::HideWeaponBooster, this, &UIMerge::HideWeaponBooster);
    }
}

void UIMerge::LevelDisplaySetup() {
    DataManager* dm = DataManager::instance.Get();
    const Level* level = dm && !dm->dataLevel.empty() ? &dm->LevelRow(PlayerPrefSave::LevelCurrent()) : nullptr;
    spawner = level ? level->dataSpawn : std::vector<Ref<SceneObject>>();
    if (Text* t = txtLevelNo.Get()) t->text = TrFormat("LEVEL {0}", PlayerPrefSave::LevelCurrent() + 1);
    if (Transform* display = levelDisplay.Get()) {
        const int encounters = static_cast<int>(spawner.size());
        for (int k = 0; k < display->ChildCount(); ++k) {
            Transform* marker = display->GetChild(k);
            marker->gameObject()->SetActive(k < encounters);
            if (k >= encounters) continue;
            const SceneObject* e = spawner[static_cast<std::size_t>(k)].Get();
            int shown = kEnemy;
            if (k == 0)
                shown = kCurrent;
            else if (e && e->CompareTag("Chest"))
                shown = kChest;
            else if (level->hasBoss && k == encounters - 1)
                shown = kBoss;
            ShowOnlyChild(marker, shown);
        }
    }
    AnalyticManager::LogEventFightLevel(PlayerPrefSave::LevelCurrent());
}

void UIMerge::UpdateLevelDisplay(const EventParam&) {
    ++currentRound;
    Transform* display = levelDisplay.Get();
    if (!display) return;
    const int encounters = std::min(static_cast<int>(spawner.size()), display->ChildCount());
    for (int k = 0; k < encounters; ++k) {
        Transform* marker = display->GetChild(k);
        if (k < currentRound) {
            ShowChild(marker, kCurrent, false);
            ShowChild(marker, kPassed, true);
        } else if (k == currentRound) {
            ShowChild(marker, kCurrent, true);
            ShowChild(marker, kChest, false);
            ShowChild(marker, kBoss, false);
        }
    }
}

void UIMerge::ShowWeaponBooster(const EventParam&) {
    if (PlayerPrefSave::LevelCurrent() < kBoosterFromLevel) return;
    SceneObject* button = btnWeapon.Get();
    if (!button) return;
    button->SetActive(true);
    Image* bar = btnWeaponBar.Get();
    if (!bar) return;
    Tween::Kill(bar);
    bar->SetFillAmount(1);
    const Ref<SceneObject> buttonRef(button);
    Tween::Fill(bar, 0.0f, kBoosterSeconds).SetEase(Ease::Linear).OnComplete([buttonRef] {
        if (SceneObject* b = buttonRef.Get()) b->SetActive(false);
    });
}

void UIMerge::HideWeaponBooster(const EventParam&) {
    if (SceneObject* b = btnWeapon.Get()) b->SetActive(false);
}

void UIMerge::BtnWeaponBooster() {
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        NotiManager::Notify("Oopsie something went wrong");
        return;
    }
    const Ref<UIMerge> self(this);
    ads->ShowReward(
        [self] {
            if (UIMerge* u = self.Get()) u->GrantUltimate();
        },
        [] { NotiManager::Notify("Oopsie something went wrong"); }, "Weapon Booster");
}

const WeaponSpriteList* UIMerge::OffersOfLevel() const {
    if (weaponSprite.empty()) return nullptr;
    // One entry per authored level; levels past the end replay as every level table does.
    const int index = ResolveLevelIndex(PlayerPrefSave::LevelCurrent(), static_cast<int>(weaponSprite.size()));
    return &weaponSprite[static_cast<std::size_t>(index)];
}

void UIMerge::GrantUltimate() {
    const WeaponSpriteList* offers = OffersOfLevel();
    if (!offers || offers->ultiWeaponPerLevel.empty()) {
        Debug::Error("UIMerge: level {} has no ultimate weapons for the booster", PlayerPrefSave::LevelCurrent());
        return;
    }
    const int r = Random::Range(0, static_cast<int>(offers->ultiWeaponPerLevel.size()));
    Transform* slot = FirstEmptySlot(mergeArea.Get());
    if (!slot) return;
    if (const SceneObject* tmpl = offers->ultiWeaponPerLevel[static_cast<std::size_t>(r)].Get()) {
        Instantiate(*tmpl, slot, true);
        AnalyticManager::LogEventRewardUltWeapon(PlayerPrefSave::LevelCurrent());
    }
    EventDispatcherExtension::PostEvent(this, EventID::UpdateSlot);
}

}  // namespace rf
