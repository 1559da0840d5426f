// Trigger contacts (enter / exit once each, how contacts end), oriented boxes, falling bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace rf {
namespace {

// Records every trigger call its object receives, as "enter:Other" / "exit:Other".
class PhysicsProbe : public Component {
    RF_COMPONENT(PhysicsProbe)
public:
    static void Describe(Description<PhysicsProbe>&) {}
    // Kept in the order received, so tests can compare the whole history and catch a repeated or
    // missing call.
    std::vector<std::string> calls;
    void OnTriggerEnter(Collider& other) override { calls.push_back("enter:" + other.Name()); }
    void OnTriggerExit(Collider& other) override { calls.push_back("exit:" + other.Name()); }
};
RF_COMPONENT_IMPL(PhysicsProbe)

using Calls = std::vector<std::string>;

// Builds colliders that carry a probe, so both sides of a contact can be checked. Moves and
// changes made by a test show up as calls after the next Step.
class PhysicsTriggerTest : public ::testing::Test {
protected:
    Engine engine;

    // The size is the full edge length around pos: size 1 at the origin reaches from -0.5 to 0.5.
    SceneObject* MakeBox(const std::string& name, Vector3 pos, Vector3 size, bool trigger) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        o->AddComponent<PhysicsProbe>();
        return o;
    }
    SceneObject* MakeSphere(const std::string& name, Vector3 pos, float radius, bool trigger) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(pos);
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        o->AddComponent<PhysicsProbe>();
        return o;
    }
    // The object must still be alive and own a probe. Tests that may destroy it hold a Ref
    // instead.
    static Calls& CallsOf(SceneObject* o) { return o->GetComponent<PhysicsProbe>()->calls; }
    void Step() { engine.Step(1.0f / 60); }
};

TEST_F(PhysicsTriggerTest, MovingThroughATriggerEntersAndExitsOnceEach) {
    SceneObject* gate = MakeBox("Gate", {0, 0, 0}, {1, 2, 1}, true);
    SceneObject* runner = MakeSphere("Runner", {-3, 0, 0}, 0.5f, false);
    for (int i = 0; i <= 60; ++i) {
        // Moves from x = -3 to 3 in steps of 0.1. Half the gate (0.5) plus the radius (0.5) gives
        // contact while |x| < 1, which lasts for about 19 frames. Those frames must add no further
        // enter calls.
        runner->transform()->SetPosition({-3.0f + 0.1f * i, 0, 0});
        Step();
    }
    EXPECT_EQ(CallsOf(gate), (Calls{"enter:Runner", "exit:Runner"}));
    EXPECT_EQ(CallsOf(runner), (Calls{"enter:Gate", "exit:Gate"}));
}

TEST_F(PhysicsTriggerTest, OnlyPairsWithATriggerMakeContacts) {
    SceneObject* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, false);
    // A and B overlap deeply, but neither is a trigger, so they stay silent.
    SceneObject* b = MakeSphere("B", {0.2f, 0, 0}, 0.5f, false);
    SceneObject* t1 = MakeSphere("T1", {5, 0, 0}, 0.5f, true);
    // The centres are 0.5 apart and the radii add up to 1. Two triggers count as a pair, and both
    // sides hear of it.
    SceneObject* t2 = MakeSphere("T2", {5.5f, 0, 0}, 0.5f, true);
    Step();
    EXPECT_TRUE(CallsOf(a).empty());
    EXPECT_TRUE(CallsOf(b).empty());
    EXPECT_EQ(CallsOf(t1), (Calls{"enter:T2"}));
    EXPECT_EQ(CallsOf(t2), (Calls{"enter:T1"}));
}

TEST_F(PhysicsTriggerTest, TouchingFacesDoNotOverlap) {
    SceneObject* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, true);
    // B's left face lies at x = 0.5, exactly on A's right face, and the sphere's lowest point lies
    // at y = 0.5 on A's top. A shared boundary is not an overlap.
    MakeBox("B", {1, 0, 0}, {1, 1, 1}, false);
    MakeSphere("S", {0, 1, 0}, 0.5f, false);
    Step();
    EXPECT_TRUE(CallsOf(a).empty());
}

// How a contact ends, and who hears of it: the side that stays always does; the side that
// went away does only when its object is still active (a disabled collider).
struct EndCase {
    const char* name;
    // A plain function pointer is enough, because the ways to end a contact capture nothing and
    // get the object as an argument.
    void (*end)(SceneObject* leaving);
    // What the leaving object's probe hears after its enter call. It is not compared when the
    // probe itself has been destroyed.
    Calls leavingHears;
};

Calls Concat(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds the table of endings to the trigger fixture, so MakeBox, MakeSphere and CallsOf remain
// available.
class PhysicsContactEndTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PhysicsContactEndTest, ReportsTheExitOnceToWhoIsStillThere) {
    SceneObject* stay = MakeBox("Stay", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* leave = MakeSphere("Leave", {0.5f, 0, 0}, 0.5f, false);
    Step();
    ASSERT_EQ(CallsOf(stay), (Calls{"enter:Leave"}));
    PhysicsProbe* leavingProbe = leave->GetComponent<PhysicsProbe>();
    // Turns false once the probe is destroyed, so the check further down does not read a dead
    // object through the raw pointer.
    Ref<PhysicsProbe> leavingRef(leavingProbe);
    GetParam().end(leave);
    Step();
    // The second step shows that the exit is reported once and not again while the objects stay
    // apart.
    Step();
    EXPECT_EQ(CallsOf(stay), (Calls{"enter:Leave", "exit:Leave"}));
    if (leavingRef) {
        EXPECT_EQ(leavingRef->calls, Concat({"enter:Stay"}, GetParam().leavingHears));
    }
    // Looks for a leftover pair, which would keep an entry for a collider that is disabled or
    // gone.
    EXPECT_EQ(PhysicsSystem::Get().ContactCount(), 0u);
}

// Disabling or destroying just the collider leaves its object active, so that object still hears
// the exit. A deactivated or destroyed object hears nothing, while the trigger that stays gets its
// exit in all five cases.
INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsContactEndTest,
    ::testing::Values(
        EndCase{
            "DisableCollider", [](SceneObject* o) { o->GetComponent<Collider>()->SetEnabled(false); }, {"exit:Stay"}},
        EndCase{"DeactivateObject", [](SceneObject* o) { o->SetActive(false); }, {}},
        EndCase{"DestroyObject", [](SceneObject* o) { Destroy(o); }, {}},
        EndCase{"DestroyCollider", [](SceneObject* o) { Destroy(o->GetComponent<Collider>()); }, {"exit:Stay"}},
        EndCase{"DisableThenDestroySameFrame",
                [](SceneObject* o) {
                    // Both changes come before the next step, so two reasons to end the contact
                    // must still give a single exit.
                    o->GetComponent<Collider>()->SetEnabled(false);
                    Destroy(o);
                },
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerTest, ReEnablingAColliderStartsANewContact) {
    SceneObject* gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
    SceneObject* body = MakeSphere("Body", {0, 0, 0}, 0.5f, false);
    Step();
    body->GetComponent<Collider>()->SetEnabled(false);
    // This step lets the contact end and its exit be reported before the collider returns.
    Step();
    body->GetComponent<Collider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(CallsOf(gate), (Calls{"enter:Body", "exit:Body", "enter:Body"}));
}

TEST_F(PhysicsTriggerTest, BoxesTurnAndScaleWithTheirObject) {
    // A long thin box turned 45° about y lies along (1, 0, -1); its world bounds also cover
    // (1, 0, 1), which the box itself does not.
    SceneObject* bar = MakeBox("Bar", {0, 0, 0}, {4, 1, 0.2f}, true);
    bar->transform()->SetEulerAngles({0, 45, 0});
    // OnBar sits 1.41 along the bar, within its half length of 2. OffBar is just as far out across
    // the thin side, where the half width of 0.1 plus the radius of 0.1 reaches only 0.2.
    SceneObject* onBar = MakeSphere("OnBar", {1.0f, 0, -1.0f}, 0.1f, false);
    SceneObject* offBar = MakeSphere("OffBar", {1.0f, 0, 1.0f}, 0.1f, false);
    // Parent scale 2 doubles a unit box: a sphere at x = 0.9 is inside it.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    SceneObject* scaled = MakeBox("Scaled", {10, 0, 0}, {1, 1, 1}, true);
    scaled->transform()->SetParent(parent->transform(), true);
    // Set after parenting, so the world scale is 2 whatever re-parenting did to the local one. The
    // box then reaches to x = 11 and holds the sphere at 10.9; at scale 1 it would end at 10.5.
    scaled->transform()->SetLocalScale({1, 1, 1});
    SceneObject* near = MakeSphere("Near", {10.9f, 0, 0}, 0.05f, false);
    Step();
    EXPECT_EQ(CallsOf(onBar), (Calls{"enter:Bar"}));
    EXPECT_TRUE(CallsOf(offBar).empty());
    EXPECT_EQ(CallsOf(scaled), (Calls{"enter:Near"}));
    EXPECT_EQ(CallsOf(near), (Calls{"enter:Scaled"}));
}

TEST_F(PhysicsTriggerTest, BoxBoxContactNeedsRealOverlapWhenTurned) {
    SceneObject* a = MakeBox("A", {0, 0, 0}, {1, 1, 1}, true);
    a->transform()->SetEulerAngles({0, 45, 0});
    // B's near corner (0.6, 0.6) is inside A's world bounds (±0.707) but 0.85 out along A's
    // diagonal face normal, where A reaches only 0.5.
    SceneObject* b = MakeBox("B", {1.1f, 0, 1.1f}, {1, 1, 1}, false);
    Step();
    EXPECT_TRUE(CallsOf(a).empty());
    // The near corner is now (0.3, 0.3), which is 0.42 along the diagonal and so inside A's reach
    // of 0.5.
    b->transform()->SetPosition({0.8f, 0, 0.8f});
    Step();
    EXPECT_EQ(CallsOf(a), (Calls{"enter:B"}));
}

// ---- bodies ---------------------------------------------------------------------------------

class PhysicsBodyTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(PhysicsBodyTest, DynamicBodiesFallAndRestOnTheGroundKinematicOnesStay) {
    SceneObject* falling = SceneObject::Create("Falling");
    falling->transform()->SetPosition({0, 5, 0});
    falling->AddComponent<Rigidbody>();
    falling->AddComponent<SphereCollider>()->radius = 0.5f;
    SceneObject* held = SceneObject::Create("Held");
    held->transform()->SetPosition({3, 5, 0});
    held->AddComponent<Rigidbody>()->isKinematic = true;

    engine.Step(1.0f / 60);
    EXPECT_LT(falling->transform()->Position().y, 5.0f);
    // Falling 4.5 units takes just under one second, so three more seconds leave ample time to
    // come to rest.
    engine.Run(180);
    EXPECT_NEAR(falling->transform()->Position().y, 0.5f, 1e-3f);  // the sphere's bottom on y = 0
    EXPECT_FLOAT_EQ(held->transform()->Position().y, 5.0f);
}

TEST_F(PhysicsBodyTest, AChildBodyIsNotCarriedTwiceByItsFallingParent) {
    SceneObject* root = SceneObject::Create("Root");
    root->transform()->SetPosition({0, 10, 0});
    root->AddComponent<Rigidbody>();
    SceneObject* limb = SceneObject::Create("Limb", root->transform());
    limb->transform()->SetLocalPosition({1, 0, 0});
    limb->AddComponent<Rigidbody>();
    // Removes the ground, so both bodies are in free fall and nothing but gravity and parenting
    // affects their heights.
    PhysicsSystem::Get().groundHeight.reset();
    engine.Run(30);
    // The limb has a body of its own and is also moved by its parent's transform. Counting both
    // would make it drop twice as far as the root, which falls about 1.2 units in half a second.
    EXPECT_NEAR(limb->transform()->Position().y, root->transform()->Position().y, 1e-4f);
    EXPECT_NEAR(limb->transform()->Position().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, AJointKeepsItsBodyAtLengthFromAHeldBody) {
    SceneObject* anchor = SceneObject::Create("Anchor");
    anchor->transform()->SetPosition({0, 5, 0});
    anchor->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* arm = SceneObject::Create("Arm");
    arm->transform()->SetPosition({1, 5, 0});
    arm->AddComponent<Rigidbody>();
    // No length is given: the joint keeps the distance of 1 at which the bodies start.
    arm->AddComponent<CharacterJoint>()->connectedBody = anchor->GetComponent<Rigidbody>();
    engine.Run(120);
    const Vector3 d = arm->transform()->Position() - anchor->transform()->Position();
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-3f);
    // A drop of more than half the arm's length shows that it swung, since a frozen body would
    // pass the length check too.
    EXPECT_LT(arm->transform()->Position().y, 4.5f);  // it swung down
}

}  // namespace
}  // namespace rf
