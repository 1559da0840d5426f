// The component lifecycle and the frame: order of calls, activation cascades, destruction at
// the end of the frame, and weak handles reading null afterwards.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/core_fixture.h"

namespace rf::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(EngineTest, LifecycleOrderAcrossFrames) {
    MakeRecorder("a");
    EXPECT_EQ(Journal(), (Calls{"a.Awake", "a.OnEnable"}));
    Journal().clear();
    Step();
    EXPECT_EQ(Journal(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    Journal().clear();
    Step();
    EXPECT_EQ(Journal(), (Calls{"a.Update", "a.LateUpdate"}));
}

// Created mid-frame (from another component's Update): Start and Update wait for next frame.
class Spawner : public Component {
    RF_COMPONENT(Spawner)
public:
    static void Describe(Description<Spawner>&) {}
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        SceneObject::Create("late")->AddComponent<Recorder>("late");
    }
};
RF_COMPONENT_IMPL(Spawner)

TEST_F(EngineTest, ComponentCreatedDuringFrameStartsNextFrame) {
    SceneObject::Create("spawner")->AddComponent<Spawner>();
    Step();
    EXPECT_EQ(Journal(), (Calls{"late.Awake", "late.OnEnable"}));
    Journal().clear();
    Step();
    EXPECT_EQ(Journal(), (Calls{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(EngineTest, ActivationCascadesToChildren) {
    Recorder* parent = MakeRecorder("p");
    Recorder* child = MakeRecorder("c", parent->transform());
    Step();
    Journal().clear();
    parent->gameObject()->SetActive(false);
    EXPECT_EQ(Journal(), (Calls{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->gameObject()->ActiveInHierarchy());
    EXPECT_TRUE(child->gameObject()->ActiveSelf());
    Journal().clear();
    Step();
    EXPECT_TRUE(Journal().empty());
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(Journal(), (Calls{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(EngineTest, InactiveObjectAwakesWhenFirstActivated) {
    SceneObject* o = SceneObject::Create("x");
    o->SetActive(false);
    o->AddComponent<Recorder>("x");
    EXPECT_TRUE(Journal().empty());
    o->SetActive(true);
    EXPECT_EQ(Journal(), (Calls{"x.Awake", "x.OnEnable"}));
}

TEST_F(EngineTest, DisabledComponentGetsNoFrameCalls) {
    Recorder* r = MakeRecorder("a");
    Step();
    r->SetEnabled(false);
    Journal().clear();
    Step();
    EXPECT_TRUE(Journal().empty());
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(Journal(), (Calls{"a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, DestroyHappensAtEndOfFrameAndRefsReadNull) {
    Recorder* r = MakeRecorder("a");
    Recorder* child = MakeRecorder("kid", r->transform());
    Ref<Recorder> ref(r);
    Ref<SceneObject> childObj(child->gameObject());
    Step();
    Journal().clear();
    Destroy(r->gameObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childObj);
    EXPECT_EQ(Journal(), (Calls{"a.Update", "kid.Update", "a.LateUpdate", "kid.LateUpdate", "a.OnDisable",
                                "kid.OnDisable", "a.OnDestroy", "kid.OnDestroy"}));
}

TEST_F(EngineTest, DelayedDestroyUsesScaledTime) {
    Recorder* r = MakeRecorder("a");
    Ref<Recorder> ref(r);
    Destroy(r->gameObject(), 0.5f);
    Step(29);
    EXPECT_TRUE(ref);
    Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject) {
    Recorder* r = MakeRecorder("a");
    Ref<SceneObject> obj(r->gameObject());
    Destroy(r);
    Step();
    EXPECT_TRUE(obj);
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
}

TEST_F(EngineTest, IdsAreNeverReused) {
    Recorder* r = MakeRecorder("a");
    const uint64_t first = r->Id();
    Ref<Recorder> stale(r);
    Destroy(r->gameObject());
    Step();
    Recorder* again = MakeRecorder("b");
    EXPECT_NE(again->Id(), first);
    EXPECT_FALSE(stale);  // the slot may be reused, the handle still reads null
}

TEST_F(EngineTest, TimeScaleZeroStopsScaledTime) {
    Time::SetTimeScale(0);
    Step(10);
    EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.0f);
    EXPECT_NEAR(Time::UnscaledTime(), 10.0f / 60.0f, 1e-5);
    EXPECT_EQ(Time::FrameCount(), 10u);
    Time::SetTimeScale(1);
}

TEST_F(EngineTest, FindByTagSkipsInactiveObjects) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    a->SetTag("Player");
    b->SetTag("Player");
    a->SetActive(false);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), b);
    EXPECT_EQ(SceneObject::FindObjectsWithTag("Player").size(), 1u);
}

TEST_F(EngineTest, ComponentLookupsOnChildrenAndParents) {
    Recorder* root = MakeRecorder("root");
    SceneObject* mid = SceneObject::Create("mid", root->transform());
    Recorder* leaf = MakeRecorder("leaf", mid->transform());
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), leaf);
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), root);
    EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>().size(), 2u);
    leaf->gameObject()->SetActive(false);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), leaf);
}

}  // namespace
}  // namespace rf::test
