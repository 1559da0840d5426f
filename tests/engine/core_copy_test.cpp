// Copying templates: deep copies whose references into the original point at the copies,
// while references to outside objects stay as they were.
#include <gtest/gtest.h>

#include "tests/engine/core_fixture.h"

namespace rf::test {
namespace {

TEST_F(EngineTest, CopyOfSceneHierarchyRemapsInternalRefs) {
    SceneObject* outside = SceneObject::Create("outside");
    Recorder* root = MakeRecorder("root");
    Recorder* arm = MakeRecorder("arm", root->transform());
    root->target = outside;
    root->peer = arm;
    root->bones = {arm->transform(), outside->transform()};
    arm->peer = root;

    SceneObject* copy = Instantiate(*root->gameObject(), Vector3(3, 0, 0), Quaternion(1, 0, 0, 0));
    auto* copyRoot = copy->GetComponent<Recorder>();
    auto* copyArm = copy->transform()->GetChild(0)->gameObject()->GetComponent<Recorder>();
    ASSERT_NE(copyRoot, root);
    ASSERT_NE(copyArm, nullptr);
    EXPECT_NE(copyArm, arm);
    EXPECT_EQ(copyRoot->peer.Get(), copyArm);
    EXPECT_EQ(copyArm->peer.Get(), copyRoot);
    EXPECT_EQ(copyRoot->target.Get(), outside);  // outside the original: unchanged
    ASSERT_EQ(copyRoot->bones.size(), 2u);
    EXPECT_EQ(copyRoot->bones[0].Get(), copyArm->transform());
    EXPECT_EQ(copyRoot->bones[1].Get(), outside->transform());
    EXPECT_EQ(copy->transform()->Position(), Vector3(3, 0, 0));
    EXPECT_NE(copyRoot->Id(), root->Id());
}

TEST_F(EngineTest, TemplatesStayInactiveAndCopiesWake) {
    auto tmpl = SceneObject::CreateDetached("Coin");
    tmpl->AddComponent<Recorder>("coin");
    EXPECT_TRUE(Journal().empty());  // a template is in no scene: never awake
    EXPECT_FALSE(tmpl->ActiveInHierarchy());
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->SetPosition({0, 10, 0});
    tmpl->transform()->SetLocalPosition({1, 0, 0});
    SceneObject* a = Instantiate(*tmpl, parent->transform(), false);
    EXPECT_EQ(a->transform()->Position(), Vector3(1, 10, 0));
    SceneObject* b = Instantiate(*tmpl, parent->transform(), true);
    EXPECT_EQ(b->transform()->Position(), Vector3(1, 0, 0));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"coin.Awake", "coin.OnEnable", "coin.Awake", "coin.OnEnable"}));
    EXPECT_EQ(a->ParentObject(), parent);
}

TEST_F(EngineTest, CloneDetachedCopiesAWholeTemplate) {
    Recorder* root = MakeRecorder("root");
    Recorder* arm = MakeRecorder("arm", root->transform());
    root->peer = arm;
    std::unique_ptr<SceneObject> tmpl = CloneDetached(*root->gameObject());
    ASSERT_EQ(tmpl->transform()->ChildCount(), 1);
    auto* tArm = tmpl->transform()->GetChild(0)->gameObject()->GetComponent<Recorder>();
    EXPECT_EQ(tmpl->GetComponent<Recorder>()->peer.Get(), tArm);
    // Copies of the detached copy point inside themselves as well.
    SceneObject* c = Instantiate(*tmpl);
    auto* cArm = c->transform()->GetChild(0)->gameObject()->GetComponent<Recorder>();
    EXPECT_EQ(c->GetComponent<Recorder>()->peer.Get(), cArm);
}

}  // namespace
}  // namespace rf::test
