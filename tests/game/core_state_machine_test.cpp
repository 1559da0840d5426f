// The fighters' state machine: entering the initial state at start, immediate, delayed,
// re-entrant and nested transitions, the three machines' tables, and copies of a machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/event_dispatcher.h"
#include "game/fight/enemy_boxing.h"
#include "game/fight/enemy_die.h"
#include "game/fight/enemy_fight_state_manager.h"
#include "game/fight/enemy_merge.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/fight/player_lose.h"
#include "game/fight/player_win.h"
#include "game/run/player_merge.h"
#include "game/run/player_move.h"
#include "game/training/player_boxing.h"
#include "game/training/player_full_power.h"
#include "game/training/player_state_manager.h"
#include "tests/game/core_fixture.h"

namespace rf::test {
namespace {

enum class Key { A, B, C };
const char* Name(Key k) { return k == Key::A ? "A" : k == Key::B ? "B" : "C"; }

// Journal shared by all the states of a test, in call order, with entries such as "A.Enter". Being
// global, it outlives a single test, so the fixture clears it.
std::vector<std::string> g_calls;

class JournalState final : public BaseState<Key> {
public:
    JournalState(Key k, rf::StateManager<Key>& m) : BaseState(k, m) {}
    std::function<void()> onEnter;
    // The hook runs once: it is moved out and cleared before the call, so entering this state
    // again from inside the hook cannot run it a second time. The entry is noted first, which puts
    // "Enter" ahead of whatever a nested transition records.
    void EnterState() override {
        Note("Enter");
        if (auto f = std::exchange(onEnter, nullptr)) f();
    }
    void ExiteState() override { Note("Exit"); }
    void UpdateState() override { Note("Update"); }
    void LateUpdateState() override { Note("Late"); }
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    void Note(const char* what) { g_calls.push_back(std::string(Name(StateKey())) + "." + what); }
};

class TestMachine : public StateManager<Key> {
    RF_COMPONENT(TestMachine)
public:
    static void Describe(Description<TestMachine>&) {}
    // Registers the three states and only selects A; entering it is left to the first frame.
    void Awake() override {
        RegisterState<JournalState>(Key::A);
        RegisterState<JournalState>(Key::B);
        RegisterState<JournalState>(Key::C);
        SetInitialState(Key::A);
    }
    // The downcast holds because Awake registers nothing but JournalState.
    JournalState& State(Key k) { return static_cast<JournalState&>(*States.at(k)); }
};
RF_COMPONENT_IMPL(TestMachine)

class CoreStateMachineTest : public CoreTest {
protected:
    CoreStateMachineTest() { g_calls.clear(); }
    Key Current() const { return m->CurrentState()->StateKey(); }
    // Returns the calls noted since the last take and leaves the journal empty, so each check sees
    // only its own stretch.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    TestMachine* m = SceneObject::Create("fighter")->AddComponent<TestMachine>();
};

using Calls = std::vector<std::string>;

// The first frame enters A and then gives it that same frame's Update and Late calls.
TEST_F(CoreStateMachineTest, InitialStateIsEnteredAtStartNotAtCreation) {
    EXPECT_EQ(Current(), Key::A);
    EXPECT_TRUE(g_calls.empty());
    Step();
    EXPECT_EQ(Take(), (Calls{"A.Enter", "A.Update", "A.Late"}));
}

// No frame runs between the two requests, so the order seen is that of the calls themselves: the
// old state exits before the new one enters. B is entered and left without an Update, and C gets
// its first one in the next frame.
TEST_F(CoreStateMachineTest, ZeroOrNegativeDelaySwitchesBeforeReturning) {
    Step();
    Take();
    m->TransitionToState(Key::B, 0);
    EXPECT_EQ(Current(), Key::B);
    m->TransitionToState(Key::C, -1);
    EXPECT_EQ(Current(), Key::C);
    EXPECT_EQ(Take(), (Calls{"A.Exit", "B.Enter", "B.Exit", "C.Enter"}));
    Step();
    EXPECT_EQ(Take(), (Calls{"C.Update", "C.Late"}));
}

// At 60 frames a second, 0.5 s is 30 frames: after 29 the machine is still in A, and the 30th
// completes the switch. The take after frame 29 also empties the journal, so the last check holds
// a single frame.
TEST_F(CoreStateMachineTest, PositiveDelayWaitsScaledTimeAndOldStateKeepsRunning) {
    Step();
    Take();
    m->TransitionToState(Key::B, 0.5f);
    EXPECT_EQ(Current(), Key::A);
    Step(29);
    EXPECT_EQ(Current(), Key::A);
    EXPECT_EQ(Take().back(), "A.Late");
    Step();
    // The wait ends in the routine phase: this frame's Update still went to A.
    EXPECT_EQ(Take(), (Calls{"A.Update", "A.Exit", "B.Enter", "B.Late"}));
}

// The 60 frames after switching the object on again are twice the delay, so a wait that had been
// paused or restarted would have reached B by then.
TEST_F(CoreStateMachineTest, PendingDelayedTransitionEndsWhenTheObjectIsSwitchedOff) {
    Step();
    m->TransitionToState(Key::B, 0.5f);
    m->gameObject()->SetActive(false);
    Step(60);
    m->gameObject()->SetActive(true);
    Step(60);
    EXPECT_EQ(Current(), Key::A);
}

// Asking for the current state is not skipped as a duplicate; it runs the full exit and entry.
TEST_F(CoreStateMachineTest, TransitionToCurrentStateExitsAndEntersItAgain) {
    Step();
    Take();
    m->TransitionToState(Key::A, 0);
    EXPECT_EQ(Take(), (Calls{"A.Exit", "A.Enter"}));
}

TEST_F(CoreStateMachineTest, TransitionAskedInsideEnterRunsNestedAndWins) {
    Step();
    Take();
    // The request is made while B is still being entered. The inner switch therefore runs to its
    // end, B's exit included, before the outer call returns, and the outer call must not set the
    // machine back to B.
    m->State(Key::B).onEnter = [this] { m->TransitionToState(Key::C, 0); };
    m->TransitionToState(Key::B, 0);
    EXPECT_EQ(Current(), Key::C);
    EXPECT_EQ(Take(), (Calls{"A.Exit", "B.Enter", "B.Exit", "C.Enter"}));
    // The inner switch cleared the flag; per-frame calls go on to the inner state.
    Step();
    EXPECT_EQ(Take(), (Calls{"C.Update", "C.Late"}));
}

// ---- the three machines of the game ------------------------------------------------------

template <class Machine, class... Behaviours>
Machine* BuildFighter(const char* name) {
    // The object stays detached until all its behaviours are attached, so the machine wakes with
    // its neighbours already present. Ownership then passes to the scene, and the raw machine
    // pointer remains usable because the component stays on the same object.
    auto obj = SceneObject::CreateDetached(name);
    Machine* machine = obj->AddComponent<Machine>();
    (obj->AddComponent<Behaviours>(), ...);
    SceneObject::Place(std::move(obj), nullptr);
    return machine;
}

template <class M>
std::vector<int> HeldKeys(const M& m, int count) {
    // Lists the registered keys by number, trying 0 up to count - 1. The enum type is taken from
    // the machine's own state, so one helper serves both key types; a key at or above count would
    // go unnoticed.
    std::vector<int> out;
    for (int k = 0; k < count; ++k)
        if (m.HasState(static_cast<decltype(m.CurrentState()->StateKey())>(k))) out.push_back(k);
    return out;
}

// The two player machines share the PlayerState enum but split it: the gym one holds 0 to 2 and
// the fight one 3 to 7. The enemy's keys belong to a separate enum, so its numbers may overlap
// with theirs.
TEST_F(CoreStateMachineTest, GameMachinesHoldTheirOwnKeysAndStartWhereTheyShould) {
    auto* gym = BuildFighter<PlayerStateManager, PlayerBoxing, PlayerFullPower>("gym boxer");
    auto* run =
        BuildFighter<PlayerFightStateManager, PlayerMove, PlayerMerge, PlayerFight, PlayerWin, PlayerLose>("boxer");
    auto* enemy = BuildFighter<EnemyFightStateManager, EnemyMerge, EnemyBoxing, EnemyDie>("enemy");
    Step();
    EXPECT_EQ(HeldKeys(*gym, 8), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(HeldKeys(*run, 8), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(HeldKeys(*enemy, 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(gym->CurrentState()->StateKey(), PlayerState::Boxing);
    EXPECT_EQ(run->CurrentState()->StateKey(), PlayerState::Move);
    EXPECT_EQ(enemy->CurrentState()->StateKey(), EnemyState::Merge);
    EXPECT_EQ(&gym->CurrentState()->StateManager(), gym);
}

// The flag is still false after building because the boxing state is entered only in the first
// frame.
TEST_F(CoreStateMachineTest, GymBoxingStateSetsUpOnFirstEntry) {
    auto* gym = BuildFighter<PlayerStateManager, PlayerBoxing, PlayerFullPower>("gym boxer");
    auto* boxing = gym->GetComponent<PlayerBoxing>();
    EXPECT_FALSE(boxing->firstSetup);
    Step();
    EXPECT_TRUE(boxing->firstSetup);
}

// Here the object is in the scene before the machine is added, the reverse of BuildFighter. A
// machine that looked for its behaviours only on waking would miss this one.
TEST_F(CoreStateMachineTest, BehaviourAddedAfterTheMachineWokeIsStillDriven) {
    SceneObject* o = SceneObject::Create("gym boxer");
    o->AddComponent<PlayerStateManager>();  // wakes now, before its neighbours exist
    auto* boxing = o->AddComponent<PlayerBoxing>();
    Step();
    EXPECT_TRUE(boxing->firstSetup);
}

// Three frames would give three errors if each drive of the missing behaviour logged. The name
// filter keeps complaints about other absent behaviours out of the count.
TEST_F(CoreStateMachineTest, MissingBehaviourIsLoggedOnceAndIgnored) {
    const uint64_t since = Debug::NextSeq();
    SceneObject::Create("bare")->AddComponent<PlayerStateManager>();
    Step(3);
    int errors = 0;
    for (const auto& l : Debug::Lines(since))
        if (l.level == LogLevel::Error && l.text.find("PlayerBoxing") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST_F(CoreStateMachineTest, LeavingMergePostsHideWeaponBooster) {
    auto* run =
        BuildFighter<PlayerFightStateManager, PlayerMove, PlayerMerge, PlayerFight, PlayerWin, PlayerLose>("boxer");
    Step();
    int hides = 0;
    EventDispatcher::Instance().RegisterListener(EventID::HideWeaponBooster,
                                                 EventCallback::Lambda(nullptr, [&](const EventParam&) { ++hides; }));
    // The machine starts in Move, so Merge has to be entered before it can be left. A zero delay
    // switches inside the call, so the counter can be read at once without running a frame.
    run->TransitionToState(PlayerState::Merge, 0);
    EXPECT_EQ(hides, 0);
    run->TransitionToState(PlayerState::Fight, 0);
    EXPECT_EQ(hides, 1);
}

// The template itself never enters the scene. A copy whose states still pointed at the template's
// machine, or at the other copy's, would fail the address checks, and moving one copy to Die must
// leave the other in Merge.
TEST_F(CoreStateMachineTest, CopyOfATemplateMachineDrivesItsOwnObject) {
    auto tmpl = SceneObject::CreateDetached("enemy template");
    tmpl->AddComponent<EnemyFightStateManager>();
    tmpl->AddComponent<EnemyMerge>();
    SceneObject* a = Instantiate(*tmpl);
    SceneObject* b = Instantiate(*tmpl);
    Step();
    auto* ma = a->GetComponent<EnemyFightStateManager>();
    auto* mb = b->GetComponent<EnemyFightStateManager>();
    ASSERT_TRUE(ma->CurrentState() && mb->CurrentState());
    EXPECT_EQ(&ma->CurrentState()->StateManager(), ma);
    EXPECT_EQ(&mb->CurrentState()->StateManager(), mb);
    ma->TransitionToState(EnemyState::Die, 0);
    EXPECT_EQ(mb->CurrentState()->StateKey(), EnemyState::Merge);
}

}  // namespace
}  // namespace rf::test
