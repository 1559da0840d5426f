// Transforms: world and local values through parents, Euler angles in z-x-y order, re-parenting
// with and without keeping the world pose, and sibling order.
#include <gtest/gtest.h>

#include "tests/engine/core_fixture.h"

namespace rf::test {
namespace {

// Checks transform maths on small hand-computed hierarchies, comparing vectors by component with a
// tolerance of 1e-4 because rotations leave rounding errors. Values are set in world or local
// space and read back in the other. The last cases follow what re-parenting does to child order
// and to the active state.
void ExpectVec(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(EngineTest, TransformWorldFollowsParent) {
    SceneObject* p = SceneObject::Create("p");
    SceneObject* c = SceneObject::Create("c", p->transform());
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    c->transform()->SetLocalPosition({1, 0, 0});
    // Parent scale applies to the local offset: 10 + 2 * 1 = 12.
    ExpectVec(c->transform()->Position(), {12, 0, 0});
    p->transform()->SetEulerAngles({0, 90, 0});
    // Yaw 90 turns the scaled offset (2, 0, 0) into (0, 0, -2).
    ExpectVec(c->transform()->Position(), {10, 0, -2});
    c->transform()->SetPosition({0, 0, 0});
    ExpectVec(c->transform()->Position(), {0, 0, 0});
}

TEST_F(EngineTest, EulerAnglesRoundTripInZxyOrder) {
    // Pitch stays below 90, where yaw and roll merge and could not be told apart again.
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {80, 170, 5}};
    for (Vector3 e : cases) {
        const Quaternion q = Transform::EulerToQuaternion(e);
        ExpectVec(Transform::QuaternionToEuler(q), e);
    }
    // Roll applies first: rotating x=1 by roll 90 then yaw 90 lands on -z... (0,1,0) stays up.
    const Quaternion q = Transform::EulerToQuaternion({0, 90, 90});
    // With yaw first the result would be (0, 0, -1) instead.
    ExpectVec(q * Vector3(1, 0, 0), {0, 1, 0});
}

TEST_F(EngineTest, SetParentKeepsWorldPoseOrLocal) {
    SceneObject* p = SceneObject::Create("p");
    p->transform()->SetPosition({5, 5, 5});
    SceneObject* a = SceneObject::Create("a");
    a->transform()->SetPosition({1, 2, 3});
    a->transform()->SetParent(p->transform(), true);
    ExpectVec(a->transform()->Position(), {1, 2, 3});
    // World minus parent: 1 - 5, 2 - 5, 3 - 5.
    ExpectVec(a->transform()->LocalPosition(), {-4, -3, -2});
    SceneObject* b = SceneObject::Create("b");
    b->transform()->SetPosition({1, 2, 3});
    b->transform()->SetParent(p->transform(), false);
    // With false the local values stay, so the object itself jumps to (6, 7, 8).
    ExpectVec(b->transform()->LocalPosition(), {1, 2, 3});
    EXPECT_EQ(p->transform()->ChildCount(), 2);
    EXPECT_EQ(p->transform()->GetChild(0), a->transform());
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(1), a->transform());
    EXPECT_EQ(p->transform()->Find("a"), a->transform());
}

TEST_F(EngineTest, ReparentingUnderInactiveParentDeactivates) {
    SceneObject* off = SceneObject::Create("off");
    off->SetActive(false);
    Recorder* r = MakeRecorder("r");
    Journal().clear();
    r->transform()->SetParent(off->transform());
    EXPECT_FALSE(r->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.OnDisable"}));
}

}  // namespace
}  // namespace rf::test
