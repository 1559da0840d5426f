// PlayerFightStateManager and its five states: each hands the machine's calls to the
// run-and-fight component of that state.
#include "game/fight/player_fight_state_manager.h"

#include "game/core/event_dispatcher_extension.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_lose.h"
#include "game/fight/player_win.h"
#include "game/run/player_merge.h"
#include "game/run/player_move.h"

namespace rf {

class PlayerMoveState final : public BaseState<PlayerState> {
public:
    PlayerMoveState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerMove(m) {}
    void EnterState() override {
        if (PlayerMove* p = playerMove.Get()) p->SpawnerTimer();
    }
    void ExiteState() override {
        if (PlayerMove* p = playerMove.Get()) p->MergeItemUpdate();
    }
    void UpdateState() override {
        if (PlayerMove* p = playerMove.Get()) p->KeepMovingForward();
    }
    void LateUpdateState() override {}
    void TriggerEnterState(Collider& other) override {
        if (PlayerMove* p = playerMove.Get()) p->Encounter(other);
    }
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerMove> playerMove;
};

class PlayerMergeState final : public BaseState<PlayerState> {
public:
    PlayerMergeState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerMerge(m) {}
    void EnterState() override {
        if (PlayerMerge* p = playerMerge.Get()) {
            p->SetupPlayer();
            p->ShowWeaponBtn();
        }
    }
    void ExiteState() override {
        // The booster offer ends with the board, whatever the merge component's state.
        EventDispatcherExtension::PostEvent(&StateManager(), EventID::HideWeaponBooster);
        if (PlayerMerge* p = playerMerge.Get()) p->ActiveWeaponSlot();
    }
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerMerge> playerMerge;
};

class PlayerFightState final : public BaseState<PlayerState> {
public:
    PlayerFightState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerFight(m) {}
    void EnterState() override {
        if (PlayerFight* p = playerFight.Get()) p->GetAnimator();
    }
    void ExiteState() override {}
    void UpdateState() override {
        if (PlayerFight* p = playerFight.Get()) p->Distancing();
    }
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerFight> playerFight;
};

class PlayerWinState final : public BaseState<PlayerState> {
public:
    PlayerWinState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerWin(m) {}
    void EnterState() override {
        if (PlayerWin* p = playerWin.Get()) p->PopupWin();
    }
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerWin> playerWin;
};

class PlayerLoseState final : public BaseState<PlayerState> {
public:
    PlayerLoseState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerLose(m) {}
    void EnterState() override {
        if (PlayerLose* p = playerLose.Get()) p->PopupLose();
    }
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerLose> playerLose;
};

RF_COMPONENT_IMPL(PlayerFightStateManager)

void PlayerFightStateManager::Describe(Description<PlayerFightStateManager>& d) {
    d.Field("CurrentState", &PlayerFightStateManager::CurrentKey);
}

void PlayerFightStateManager::Awake() {
    RegisterState<PlayerMoveState>(PlayerState::Move);
    RegisterState<PlayerMergeState>(PlayerState::Merge);
    RegisterState<PlayerFightState>(PlayerState::Fight);
    RegisterState<PlayerWinState>(PlayerState::Win);
    RegisterState<PlayerLoseState>(PlayerState::Lose);
    SetInitialState(PlayerState::Move);
}

}  // namespace rf
