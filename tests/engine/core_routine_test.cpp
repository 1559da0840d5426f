// Timed routines and delayed calls by name: waits in scaled and unscaled time, ending with
// the object's deactivation or destruction, and operations called by name.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/core_fixture.h"

namespace rf::test {
namespace {

class Waiter : public Component {
    RF_COMPONENT(Waiter)
public:
    static void Describe(Description<Waiter>& d) { d.Op("Ping", &Waiter::Ping); }
    std::vector<std::string> steps;
    int pings = 0;
    void Ping() { ++pings; }

    Routine WaitScaled(float s) {
        steps.push_back("begin");
        co_await Seconds(s);
        steps.push_back("after " + std::to_string(Time::FrameCount()));
    }
    Routine WaitUnscaled(float s) {
        co_await UnscaledSeconds(s);
        steps.push_back("unscaled " + std::to_string(Time::FrameCount()));
    }
    Routine Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            steps.push_back("frame " + std::to_string(Time::FrameCount()));
        }
    }
    Routine SelfStopping() {
        co_await NextFrame();
        gameObject()->SetActive(false);  // ends this routine while it runs
        steps.push_back("still runs to the next await");
        co_await NextFrame();
        steps.push_back("never");
    }
};
RF_COMPONENT_IMPL(Waiter)

class RoutineTest : public EngineTest {
protected:
    Waiter* w = SceneObject::Create("w")->AddComponent<Waiter>();
};

TEST_F(RoutineTest, RunsAtOnceToFirstAwaitThenResumesAfterScaledWait) {
    w->StartCoroutine(w->WaitScaled(0.5f));
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin"}));
    Step(29);
    EXPECT_EQ(w->steps.size(), 1u);
    Step(1);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin", "after 30"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, UnscaledWaitRunsAtTimeScaleZero) {
    Time::SetTimeScale(0);
    w->StartCoroutine(w->WaitScaled(0.1f));
    w->StartCoroutine(w->WaitUnscaled(0.1f));
    Step(6);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin", "unscaled 6"}));
    Time::SetTimeScale(1);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    w->StartCoroutine(w->Frames());
    Step(5);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"frame 1", "frame 2", "frame 3"}));
}

TEST_F(RoutineTest, EndsWhenObjectIsDeactivatedOrDestroyed) {
    w->StartCoroutine(w->WaitScaled(0.1f));
    w->gameObject()->SetActive(false);
    w->gameObject()->SetActive(true);
    Step(20);
    EXPECT_EQ(w->steps.size(), 1u);
    w->StartCoroutine(w->WaitScaled(0.1f));
    Destroy(w->gameObject());
    Step(20);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsRoutines) {
    w->StartCoroutine(w->WaitScaled(0.1f));
    w->SetEnabled(false);
    Step(6);
    EXPECT_EQ(w->steps.size(), 2u);
}

TEST_F(RoutineTest, StoppingItselfFromInsideIsSafe) {
    w->StartCoroutine(w->SelfStopping());
    Step(3);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"still runs to the next await"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StopByHandle) {
    RoutineHandle h = w->StartCoroutine(w->WaitScaled(0.1f));
    w->StopCoroutine(h);
    Step(10);
    EXPECT_EQ(w->steps.size(), 1u);
}

TEST_F(RoutineTest, InvokeCallsTheOperationByNameAfterTheDelay) {
    w->Invoke("Ping", 0.25f);
    EXPECT_TRUE(w->IsInvoking("Ping"));
    Step(14);
    EXPECT_EQ(w->pings, 0);
    Step(1);
    EXPECT_EQ(w->pings, 1);
    EXPECT_FALSE(w->IsInvoking("Ping"));
    w->Invoke("Ping", 0.1f);
    w->CancelInvoke("Ping");
    Step(20);
    EXPECT_EQ(w->pings, 1);
}

TEST_F(RoutineTest, InvokeOfAnUnknownOperationIsLogged) {
    const uint64_t since = Debug::NextSeq();
    w->Invoke("Nope", 0);
    Step();
    EXPECT_TRUE(Debug::Contains("has no operation Nope", since));
}

TEST_F(RoutineTest, OperationsByNameCheckTheirArguments) {
    Recorder* r = MakeRecorder("r");
    EXPECT_EQ(r->CallOp("Add", {2, 3}).result, 5);
    EXPECT_FALSE(r->CallOp("Add", {2}).ok);
    EXPECT_FALSE(r->CallOp("Add", {"two", 3}).ok);
    EXPECT_TRUE(r->CallOp("Bump").ok);
    EXPECT_EQ(r->counter, 1);
    EXPECT_EQ(r->Type().FieldsJson(*r)["counter"], 1);
}

}  // namespace
}  // namespace rf::test
