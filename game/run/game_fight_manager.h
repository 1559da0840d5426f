// GameFightManager: the run-and-fight scene's shared registry: the merge and fight screen, the
// merge item being dragged and whether the boxer's shield is up. No behaviour of its own beyond
// registering itself; every user reaches it through `instance`. It sits in the run folder
// because the board and the chest use it and the fight folder builds on the run.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class UIMerge;

class GameFightManager : public Component {
    RF_COMPONENT(GameFightManager)
public:
    static void Describe(Description<GameFightManager>& d);

    /// The registry of the fight scene created last (no duplicate test: the last one wins).
    static inline Ref<GameFightManager> instance;

    Ref<UIMerge> uiMerge;
    /// The merge item of the latest drag start; kept after the drag ends.
    Ref<SceneObject> currentWeapon;
    /// True while the defend button is held; keeps its last value after a fight.
    bool shielded = false;

    void Awake() override;
};

}  // namespace rf
