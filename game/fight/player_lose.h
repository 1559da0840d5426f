// PlayerLose: the boxer's fall. When his health bar reports 0 the machine moves to the lose
// state, whose entry plays the fall sound, opens the revive panel and hides the boxer (and with
// him his bar and listeners) until a revive shows him again. Driven by PlayerLoseState.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class PlayerFightStateManager;

class PlayerLose : public Component {
    RF_COMPONENT(PlayerLose)
public:
    static void Describe(Description<PlayerLose>& d);

    Ref<PlayerFightStateManager> pfsm;
    Ref<SceneObject> uiRevive;

    void OnEnable() override;
    void OnDisable() override;

    void ChangeToPlayerLose();
    void PopupLose();
};

}  // namespace rf
