// UIMerge: the merge and fight screen around the board: the level label, the round markers and
// their progress as enemies fall, and the weapon booster (from the third level on, 60 s in
// which a rewarded ad grants a random ultimate weapon of the level onto a free slot).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class EventParam;
class Image;
class Text;

/// The ultimate weapons the booster may grant at one level.
struct WeaponSpriteList {
    std::vector<Ref<SceneObject>> ultiWeaponPerLevel;
};

class UIMerge : public Component {
    RF_COMPONENT(UIMerge)
public:
    static void Describe(Description<UIMerge>& d);

    /// The first level index (0-based) that offers the booster.
    static constexpr int kBoosterFromLevel = 2;
    static constexpr float kBoosterSeconds = 60;

    // Children of a round marker, by index.
    enum Marker { kEnemy = 0, kCurrent = 1, kPassed = 2, kChest = 3, kBoss = 4 };

    Ref<Text> txtLevelNo;
    Ref<Transform> levelDisplay;
    Ref<SceneObject> btnWeapon;
    Ref<Image> btnWeaponBar;
    Ref<Transform> mergeArea;
    std::vector<WeaponSpriteList> weaponSprite;
    int currentRound = 0;
    std::vector<Ref<SceneObject>> spawner;
    Ref<SceneObject> chestReward;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void LevelDisplaySetup();
    void UpdateLevelDisplay(const EventParam& obj);
    void ShowWeaponBooster(const EventParam& obj);
    void HideWeaponBooster(const EventParam& obj);
    void BtnWeaponBooster();

private:
    void GrantUltimate();
    const WeaponSpriteList* OffersOfLevel() const;
};

}  // namespace rf
