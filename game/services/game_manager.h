// GameManager: the gym's scene controller. It is the gym's way to the training HUD and it
// paces interstitials: after every ad it counts seconds of gym time (kept in saved progress,
// so the count survives scene changes) and marks the next paced interstitial ready after 31.
//
// - The count starts on a gym frame with no ad outcome pending (the player has touched the
//   screen since the last ad) and at most once per gym visit, unless an ad outcome stops it.
// - An ad outcome stops a running count at its next pass; that pass stores its own count.
// - The two countdown widgets are only ever hidden here and their bars refilled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

namespace rf {

class Transform;
class UIIngame;

class GameManager : public Component {
    RF_COMPONENT(GameManager)
public:
    static void Describe(Description<GameManager>& d);

    static inline Ref<GameManager> Instance;
    /// True until the first gym controller of this app run has been created.
    static inline bool firstTime = true;

    /// The training HUD (a UIIngame component), set in the scene.
    Ref<UIIngame> uiIngame;
    Ref<SceneObject> interShowAds;
    Ref<Image> interAdsFilledBar;
    Ref<SceneObject> interPerMinObj;
    Ref<Image> interPerMinFilledBar;
    bool oneTimeCheck = false;
    RoutineHandle btnBackCou;

    /// Seconds of gym time after an ad before a paced interstitial is ready again.
    static constexpr int kInterIntervalSeconds = 31;

    void Awake() override;
    void Update() override;

private:
    Routine IntervalCounter();
    bool reportedNoFacade_ = false;
};

/// The gym's two countdown widgets under `parent` (a canvas or panel): "InterShowAds" with
/// its bar "InterAdsFilledBar", and "InterPerMinObj" with its bar "InterPerMinFilledBar",
/// wired into `manager`. Both start hidden: nothing in the game shows them. The gym's file
/// places the same prefab (kInterPacingPrefab); this is for screens built in code.
void BuildInterPacingWidgets(GameManager& manager, Transform* parent);
inline constexpr const char* kInterPacingPrefab = "prefabs/ui/inter_pacing.json";

}  // namespace rf
