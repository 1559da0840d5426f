// Animators: clip events once per pass across big steps and loop ends, triggers and bools,
// cross-fades of poses, pose curves on child transforms, and controller validation errors.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace rf {
namespace {

/// Records the animation events it receives as "Op" or "Op:arg".
class AnimatorTestReceiver : public Component {
    RF_COMPONENT(AnimatorTestReceiver)
public:
    static void Describe(Description<AnimatorTestReceiver>& d) {
        d.Op("Start", &AnimatorTestReceiver::OnStart);
        d.Op("Mid", &AnimatorTestReceiver::Mid);
        d.Op("End", &AnimatorTestReceiver::End);
        d.Op("Count", &AnimatorTestReceiver::Count);
        d.Op("Speak", &AnimatorTestReceiver::Speak);
        d.Op("Scale", &AnimatorTestReceiver::Scale);
        d.Op("Jump", &AnimatorTestReceiver::Jump);
    }
    std::vector<std::string> calls;
    void OnStart() { calls.push_back("Start"); }
    void Mid() { calls.push_back("Mid"); }
    void End() { calls.push_back("End"); }
    void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
    void Speak(std::string s) { calls.push_back("Speak:" + s); }
    void Scale(float f) { calls.push_back("Scale:" + std::to_string(f)); }
    void Jump() {
        calls.push_back("Jump");
        GetComponent<Animator>()->Play("B");
    }
};
RF_COMPONENT_IMPL(AnimatorTestReceiver)

std::shared_ptr<const AnimatorController> Parse(const char* text) {
    AnimControllerLoad load = ParseAnimatorController(Json::parse(text), "test.json");
    for (const auto& e : load.errors) ADD_FAILURE() << e.ToString();
    return load.controller;
}

constexpr const char* kGraph = R"({
  "parameters": [ {"name": "Go", "type": "trigger"}, {"name": "Shield", "type": "bool"} ],
  "entry": "A",
  "states": [
    {"name": "A", "clip": {"length": 1, "loop": true,
       "events": [ {"time": 1, "op": "End"}, {"time": 0, "op": "Start"}, {"time": 0.5, "op": "Mid"} ],
       "curves": [ {"path": "Arm", "property": "localPosition.x", "keys": [[0, 0]]} ]}},
    {"name": "B", "clip": {"length": 1,
       "events": [ {"time": 0.5, "op": "Count", "int": 7}, {"time": 1, "op": "Speak", "string": "done"},
                   {"time": 1, "op": "Scale", "float": 0.5} ],
       "curves": [ {"path": "Arm", "property": "localPosition.x", "keys": [[0, 1]]},
                   {"path": "Arm/Hand", "property": "localScale.y", "keys": [[0, 1], [1, 3]]} ]}},
    {"name": "Guard", "clip": {"length": 0.5, "loop": true}},
    {"name": "Hold", "clip": {"length": 1, "events": [ {"time": 1, "op": "End"} ]}},
    {"name": "Jumper", "clip": {"length": 1, "events": [ {"time": 0.25, "op": "Jump"}, {"time": 0.5, "op": "Mid"} ]}}
  ],
  "transitions": [
    {"from": "A", "to": "B", "trigger": "Go", "duration": 0.5},
    {"from": "B", "to": "A", "exitTime": 1},
    {"from": "any", "to": "Guard", "bools": {"Shield": true}},
    {"from": "Guard", "to": "A", "bools": {"Shield": false}}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        root = SceneObject::Create("Boxer");
        arm = SceneObject::Create("Arm", root->transform())->transform();
        hand = SceneObject::Create("Hand", arm)->transform();
        receiver = root->AddComponent<AnimatorTestReceiver>();
        anim = root->AddComponent<Animator>(Parse(kGraph));
    }
    void Step(float dt, int frames = 1) { engine.Run(frames, dt); }
    std::vector<std::string> TakeCalls() { return std::exchange(receiver->calls, {}); }

    Engine engine;
    SceneObject* root = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    AnimatorTestReceiver* receiver = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, EventsFireOncePerPassInOrderWhateverTheStep) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        float dt;
        int frames;
        V expected;
    } cases[] = {
        {"small steps up to the loop point", 0.25f, 4, {"Start", "Mid", "End", "Start"}},
        {"one step over one event", 0.75f, 1, {"Start", "Mid"}},
        {"two steps over the loop point", 0.75f, 2, {"Start", "Mid", "End", "Start", "Mid"}},
        {"one step over several passes", 2.75f, 1, {"Start", "Mid", "End", "Start", "Mid", "End", "Start", "Mid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        anim->Play("A");
        TakeCalls();
        Step(c.dt, c.frames);
        EXPECT_EQ(TakeCalls(), c.expected);
    }
}

TEST_F(AnimatorTest, TimeScaleAndSpeedScaleTheClip) {
    Time::SetTimeScale(0);
    Step(0.25f, 8);
    EXPECT_TRUE(TakeCalls().empty());
    Time::SetTimeScale(1);
    anim->SetSpeed(2);
    Step(0.25f);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Start", "Mid"}));
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, TheLargestSpeedLoopsForManyFramesWithoutOverflowingThePassCount) {
    // A billion passes a frame: the count of passes stops at its largest value, and the
    // clip keeps playing (under the sanitizers an overflow here ends the test).
    anim->SetSpeed(std::numeric_limits<float>::max());
    Step(0.02f, 8);
    EXPECT_EQ(anim->CurrentStateName(), "A");
    EXPECT_GT(anim->NormalizedTime(), 2e9f);
    anim->SetSpeed(1);
    Step(0.02f);
    EXPECT_GT(anim->NormalizedTime(), 2e9f);
}

TEST_F(AnimatorTest, ANonLoopingClipStaysAtItsEndAndFiresItsEndEventsOnce) {
    anim->Play("Hold");
    Step(0.5f, 10);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"End"}));
    EXPECT_EQ(anim->CurrentStateName(), "Hold");
    EXPECT_EQ(anim->NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, EventsPassTheirArgumentAndExitTimeFollowsTheEnd) {
    anim->Play("B");
    Step(0.25f, 2);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Count:7"}));
    Step(5.0f);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Speak:done", "Scale:0.500000"}));
    EXPECT_EQ(anim->CurrentStateName(), "A");  // exit time 1 took it back in the same frame
}

TEST_F(AnimatorTest, EveryLiveComponentWithTheOperationReceivesTheEvent) {
    auto* second = root->AddComponent<AnimatorTestReceiver>();
    auto* off = root->AddComponent<AnimatorTestReceiver>();
    off->SetEnabled(false);
    Step(0.25f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Start"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Start"}));
    EXPECT_TRUE(off->calls.empty());
}

TEST_F(AnimatorTest, AnEventHandlerThatSwitchesStateEndsTheOldPassThere) {
    anim->Play("Jumper");
    Step(0.75f);  // Jump at 0.25 plays B; Jumper's Mid at 0.5 must not fire
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Jump"}));
    EXPECT_EQ(anim->CurrentStateName(), "B");
}

TEST_F(AnimatorTest, TriggerIsConsumedByItsTransitionAndOtherwiseStaysSet) {
    Step(0.25f);
    anim->SetTrigger("Go");
    Step(0.25f);
    EXPECT_EQ(anim->CurrentStateName(), "B");
    EXPECT_FALSE(anim->IsTriggerSet("Go"));
    anim->SetTrigger("Go");  // no transition from B uses it: it waits
    Step(0.25f, 3);
    EXPECT_TRUE(anim->IsTriggerSet("Go"));
    Step(0.25f, 2);  // B ends -> A by exit time, then the waiting trigger takes it to B again
    EXPECT_EQ(anim->CurrentStateName(), "B");
    EXPECT_FALSE(anim->IsTriggerSet("Go"));
    anim->SetTrigger("Go");
    anim->ResetTrigger("Go");
    EXPECT_FALSE(anim->IsTriggerSet("Go"));
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesAndOnlyTheNewStateFiresEvents) {
    Step(0.25f);
    EXPECT_EQ(arm->LocalPosition().x, 0);
    TakeCalls();
    anim->CrossFade("B", 0.5f);
    EXPECT_TRUE(anim->IsInTransition());
    Step(0.25f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 0.5f);  // half way from A's 0 to B's 1
    EXPECT_TRUE(anim->IsInTransition());
    Step(0.25f);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 1.0f);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Count:7"}));  // A passed 0.5 too, silently
}

TEST_F(AnimatorTest, BoolTransitionsEnterAndLeaveFromAnyState) {
    anim->SetBool("Shield", true);
    EXPECT_TRUE(anim->GetBool("Shield"));
    Step(1.0f / 60);
    EXPECT_EQ(anim->CurrentStateName(), "Guard");
    Step(1.0f / 60, 10);
    EXPECT_EQ(anim->CurrentStateName(), "Guard");  // from-any does not re-enter its own target
    EXPECT_LT(anim->NormalizedTime(), 1.0f);
    anim->SetBool("Shield", false);
    Step(1.0f / 60);
    EXPECT_EQ(anim->CurrentStateName(), "A");
}

TEST_F(AnimatorTest, PoseCurvesDriveChildTransformsAndReturnToRestWhenLeft) {
    hand->SetLocalScale({2, 1, 2});
    anim->Play("B");
    Step(0.5f);
    EXPECT_FLOAT_EQ(hand->LocalScale().y, 2.0f);  // linear 1 -> 3 at half time
    EXPECT_EQ(hand->LocalScale().x, 2.0f);        // unanimated axes untouched
    Step(0.5f);                                   // B ends, exit time -> A, which does not animate the hand
    EXPECT_EQ(anim->CurrentStateName(), "A");
    Step(0.25f);
    EXPECT_FLOAT_EQ(hand->LocalScale().y, 1.0f);  // back to its rest value
}

TEST_F(AnimatorTest, SmoothCurvesPassThroughTheirKeysAndRotationCurvesSetAngles) {
    auto c = Parse(R"({"entry": "S", "states": [{"name": "S", "clip": {"length": 2, "curves": [
        {"path": "Arm", "property": "localEulerAngles.z", "interpolation": "smooth", "keys": [[0, 0], [1, 90], [2, 0]]},
        {"path": "", "property": "localPosition.y", "interpolation": "smooth", "keys": [[0, 0], [2, 4]]}]}}]})");
    anim->SetController(c);
    Step(0.5f);
    EXPECT_NEAR(root->transform()->LocalPosition().y, 0.625f, 1e-4f);  // eases in: below the straight line's 1
    Step(0.5f);
    EXPECT_NEAR(root->transform()->LocalPosition().y, 2.0f, 1e-4f);  // symmetric: half way at half time
    EXPECT_NEAR(arm->LocalEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, DisablingReturnsToTheEntryStateWithDefaultParameters) {
    anim->Play("B");
    anim->SetBool("Shield", true);
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(anim->CurrentStateName(), "A");
    EXPECT_FALSE(anim->GetBool("Shield"));
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndIgnored) {
    const uint64_t since = Debug::NextSeq();
    anim->Play("Nope");
    anim->SetTrigger("Shield");  // a bool, not a trigger
    EXPECT_EQ(anim->CurrentStateName(), "A");
    EXPECT_TRUE(Debug::Contains("has no state \"Nope\"", since));
    EXPECT_TRUE(Debug::Contains("no trigger parameter \"Shield\"", since));
}

// ---- loading -----------------------------------------------------------------------------------

TEST(AnimatorControllerLoad, BadDocumentsNameTheFilePointerAndProblem) {
    struct Case {
        const char* doc;
        const char* pointer;
        const char* message;
    } cases[] = {
        {R"({"entry": "A"})", "/states", "is missing"},
        {R"({"entry": "X", "states": [{"name": "A", "clip": {"length": 1}}]})", "/entry", "names no state"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"lenght": 1}}]})", "/states/0/clip/lenght", "unknown key"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 0}}]})", "/states/0/clip/length",
         "greater than 0"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "op": "Hit"}]}}]})",
         "/states/0/clip/events/0/time", "past the clip's length"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 1, "curves": [{"property": "position.q", "keys": [[0, 1]]}]}}]})",
         "/states/0/clip/curves/0/property", "localPosition"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 1, "curves": [{"property": "localScale.x", "keys": [[0, 1], [0, 2]]}]}}]})",
         "/states/0/clip/curves/0/keys/1", "increase"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 1}}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "/transitions/0/to", "names no state"},
        {R"({"parameters": [{"name": "S", "type": "bool"}], "entry": "A", "states": [{"name": "A", "clip": {"length": 1}}],
             "transitions": [{"from": "any", "to": "A", "trigger": "S"}]})",
         "/transitions/0/trigger", "no trigger parameter"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 1}}], "transitions": [{"from": "A", "to": "A"}]})",
         "/transitions/0", "fire every frame"},
        {R"({"entry": "A", "states": [{"name": "A", "clip": {"length": 1}}, {"name": "A", "clip": {"length": 1}}]})",
         "/states/1/name", "repeats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        AnimControllerLoad load = ParseAnimatorController(Json::parse(c.doc), "bad.json");
        EXPECT_FALSE(load.controller);
        ASSERT_FALSE(load.errors.empty());
        const AnimDataError& e = load.errors.front();
        EXPECT_EQ(e.file, "bad.json");
        EXPECT_EQ(e.pointer, c.pointer);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
    }
}

TEST(AnimatorControllerLoad, UnreadableFilesAreErrorsNotExceptions) {
    AnimControllerLoad missing = LoadAnimatorController("/nonexistent/ringforge.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].message.find("cannot be read"), std::string::npos);
}

TEST(AnimatorControllerLoad, TheShippedExampleLoadsCleanly) {
    const auto errors = AnimatorControllerLibrary::LoadFolder(RINGFORGE_TEST_DIR "/../data/animations");
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    AnimatorControllerLibrary::Clear();
}

}  // namespace
}  // namespace rf
