// PlayerStateManager and its three states: each state hands the machine's calls to the gym
// component of that state.
#include "game/training/player_state_manager.h"

#include "game/training/player_boxing.h"
#include "game/training/player_full_power.h"

namespace rf {

/// Nothing in the game enters it; it exists so the key is held.
class PlayerIdleState final : public BaseState<PlayerState> {
public:
    PlayerIdleState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m) {}
    void EnterState() override {}
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}
};

class PlayerBoxingState final : public BaseState<PlayerState> {
public:
    PlayerBoxingState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerBoxing(m) {}
    void EnterState() override {
        PlayerBoxing* b = playerBoxing.Get();
        if (!b) return;
        // Boxer and bag are set up once per scene; the bar empties on every return.
        if (!b->firstSetup) {
            b->firstSetup = true;
            b->SetupPlayer();
            b->SetupPunchingBag();
        }
        b->EmptyPowerBar();
    }
    void ExiteState() override {
        if (PlayerBoxing* b = playerBoxing.Get()) b->PowerfullLoad();
    }
    void UpdateState() override {
        if (PlayerBoxing* b = playerBoxing.Get()) {
            b->PowerBarDropRate();
            b->UpdateForm();
            b->UpdateBag();
        }
    }
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerBoxing> playerBoxing;
};

class PlayerFullPowerState final : public BaseState<PlayerState> {
public:
    PlayerFullPowerState(PlayerState key, rf::StateManager<PlayerState>& m) : BaseState(key, m), playerFullPower(m) {}
    void EnterState() override {
        if (PlayerFullPower* p = playerFullPower.Get()) p->PowerMove();
    }
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<PlayerFullPower> playerFullPower;
};

RF_COMPONENT_IMPL(PlayerStateManager)

void PlayerStateManager::Describe(Description<PlayerStateManager>& d) {
    d.Field("CurrentState", &PlayerStateManager::CurrentKey);
}

void PlayerStateManager::Awake() {
    RegisterState<PlayerIdleState>(PlayerState::Idle);
    RegisterState<PlayerBoxingState>(PlayerState::Boxing);
    RegisterState<PlayerFullPowerState>(PlayerState::FullPower);
    SetInitialState(PlayerState::Boxing);
}

}  // namespace rf
