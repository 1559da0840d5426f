// PlayerBoxing: the gym boxer's training. Taps speed up the punching and fill the power bar,
// the bar drains back over time, a full bar lights the fire and bounces the power button, the
// tutorial hint returns after a pause, and the body form and bag follow the upgrade levels.
// Driven by PlayerBoxingState (the machine's Boxing state) on the boxer's root object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "game/core/data_upgrade.h"

namespace rf {

class Animator;
class PlayerStateManager;
class UIIngame;

class PlayerBoxing : public Component {
    RF_COMPONENT(PlayerBoxing)
public:
    static void Describe(Description<PlayerBoxing>& d);

    /// The auto-tap booster is running (set by the HUD's booster).
    static inline bool autoTap = false;
    /// Money multiplier of the double-income booster: 1 normally, 2 while it runs.
    static inline int doubleIncome = 1;

    Ref<PlayerStateManager> state;
    Ref<UIIngame> uiIngame;
    std::vector<DataUpgrade> dataUpgrade;
    int currentForm = 0;
    Ref<Animator> anim;
    bool firstSetup = false;  // false until the first entry into the boxing state has set up boxer and bag
    RoutineHandle tutorialCD;
    int currentBag = 0;
    Ref<Transform> punchingBagBase;
    bool checkOnce = false;

    void Awake() override;
    void Update() override;

    /// One tap on the bag (the tap area, and the auto-tap booster).
    void HittingTheSandbag();
    /// The power button: a full bar starts the big combo.
    void ThrowCombo();

    void SetupPlayer();
    void SetupPunchingBag();
    void PowerBarDropRate();
    void PowerfullLoad();
    void UpdateForm();
    void UpdateBag();
    /// Every entry into the boxing state starts with an empty power bar (the HUD's bar).
    void EmptyPowerBar();

    /// The upgrade row at a saved level; a level outside the table (a corrupt store) is
    /// logged once and read as the nearest row.
    const DataUpgrade& Row(int level);

private:
    Routine ShowTutorialLater();
    Routine EndAutoTapPause();
    bool InState(int key) const;

    bool reportedRow_ = false;
};

}  // namespace rf
