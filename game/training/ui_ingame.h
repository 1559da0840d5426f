// UIIngame: the gym's HUD. Shows the level and the level strip, offers the three permanent
// upgrades (for money, or for a rewarded ad when money is short), offers and runs the two
// timed boosters, and starts the fight. It also holds the power bar, the power button's
// bounce and the tutorial hint that PlayerBoxing drives.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/core/data_upgrade.h"

namespace rf {

class BouncyUI;
class Image;
class Text;

class UIIngame : public Component {
    RF_COMPONENT(UIIngame)
public:
    static void Describe(Description<UIIngame>& d);

    std::vector<DataUpgrade> dataUpgrade;
    Ref<Image> powerBar;
    Ref<BouncyUI> btnPowerfull;
    Ref<SceneObject> tutorial;
    Ref<Text> txtLevelNo;
    /// One child per strip entry; each entry's child 1 is its done mark, child 2 its current mark.
    Ref<SceneObject> levelDisplay;
    Ref<Text> healthLv, healthStat, healthPrice;
    Ref<Transform> healthIcon;  // child 0 the priced icon, child 1 the ad icon
    Ref<Text> attackLv, attackStat, attackPrice;
    Ref<Transform> attackIcon;
    Ref<Text> incomeLv, incomeStat, incomePrice;
    Ref<Transform> incomeIcon;
    /// The boxer's root; its children are the body-form models.
    Ref<Transform> player;
    int currentForm = 0;
    /// Child t is the offer of booster type t (0 auto-tap, 1 double income).
    Ref<SceneObject> btnBooster;
    /// Child 0 the running auto-tap bar, child 1 the running double-income bar.
    Ref<SceneObject> boosterBar;
    Ref<Image> autoTapFilled;
    Ref<Image> doubleIncomeFilled;
    RoutineHandle boosterInterval;

    void Start() override;
    void Update() override;

    void BtnHpUpgrade();
    void BtnAtkUpgrade();
    void BtnIncomeUpgrade();
    void BtnAutoTap();
    void BtnDoubleIncome();
    void BtnFight();
    void ResetBooster();
    /// Shows the offer of booster type `boosterType` after `time` seconds.
    void SpawnBooster(int boosterType, float time);
    /// The boosters' starts, called by name half a second after their ad.
    void DelayAutoTap();
    void DelayDoubleIncome();
    /// The level caption and the level strip.
    void LevelDisplay();

    /// The upgrade levels stop here while the current level is played.
    int UpgradeCap() const;

    /// What one of the three upgrades reads and writes; they differ only in these.
    struct Upgrade;

private:
    uint64_t shownRevision_ = 0;  // the store's revision the HUD shows
    void Refresh(const Upgrade& u);
    void Press(const Upgrade& u);
    void StartBooster(int type);
    Routine ShowOfferLater(int boosterType, float time);
    const DataUpgrade& Row(int level) const;
};

}  // namespace rf
