// The first-run tutorial overlay: hidden for returning players, the merge hand and the lock,
// the arming hand after the first merge, the end on arming, and the hand's back-and-forth.
#include <gtest/gtest.h>

#include "game/core/event_dispatcher_extension.h"
#include "game/run/tutorial_hand.h"
#include "game/run/ui_tutorial.h"
#include "tests/game/meta_fixture.h"

namespace rf::meta_test {
namespace {

class MetaTutorialTest : public MetaFixture {
protected:
    UITutorial* MakeOverlay() {
        SceneObject* o = Ui("Tutorial");
        UITutorial* t = o->AddComponent<UITutorial>();
        t->startSlot = Ui("StartSlot", o->transform());
        t->lockSlot = Ui("LockSlot", o->transform());
        t->weaponSlot = Ui("WeaponSlot", o->transform());
        t->hand = Ui("Hand", o->transform());
        t->handSecond = Ui("HandSecond", o->transform());
        for (const auto& r : {t->startSlot, t->lockSlot, t->hand, t->handSecond}) r->SetActive(false);
        return t;
    }
    static void Post(EventID id) { EventDispatcherExtension::PostEvent(nullptr, id); }
    /// Which of start slot, lock, weapon slot, hand and second hand show: "S L W H 2" or "-".
    static std::string Shown(const UITutorial& t) {
        std::string s;
        const char* marks = "SLWH2";
        int i = 0;
        for (const auto& r : {t.startSlot, t.lockSlot, t.weaponSlot, t.hand, t.handSecond})
            s += r->ActiveSelf() ? marks[i++] : (++i, '-');
        return s;
    }
};

TEST_F(MetaTutorialTest, ReturningPlayersNeverSeeTheOverlay) {
    struct Case {
        int tutorialShow, level;
        bool shown;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 3, false}}) {
        PlayerPrefSave::SetTutorialShow(c.tutorialShow);
        PlayerPrefSave::SetLevelCurrent(c.level);
        UITutorial* t = MakeOverlay();
        Frames(1);
        EXPECT_EQ(t->gameObject()->ActiveSelf(), c.shown) << c.tutorialShow << "/" << c.level;
        const uint64_t since = Seq();
        Post(EventID::FirstStep);
        Post(EventID::FinishFirst);
        Post(EventID::ThirdStep);
        if (!c.shown) {
            EXPECT_TRUE(EventNames(since).empty()) << "a hidden overlay hears nothing";
            EXPECT_FALSE(t->hand->ActiveSelf());
        }
        Destroy(t->gameObject());
        Frames(1);
    }
}

TEST_F(MetaTutorialTest, TheHandsFollowTheMergeAndTheArming) {
    UITutorial* t = MakeOverlay();
    Frames(1);
    EXPECT_EQ(Shown(*t), "--W--");
    Post(EventID::FirstStep);  // the merge state began
    EXPECT_EQ(Shown(*t), "-LWH-");
    Post(EventID::SecondStep);  // a drag began: the finger points, the hand steps aside
    EXPECT_EQ(Shown(*t), "--W--");
    Post(EventID::FirstStep);  // dropped without a merge: the hand and the lock are back
    EXPECT_EQ(Shown(*t), "-LWH-");
    Post(EventID::SecondStep);
    const uint64_t since = Seq();
    Post(EventID::FinishFirst);  // merged
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"tutorial_merge"}));
    EXPECT_EQ(Shown(*t), "S---2");
    Post(EventID::FirstStep);  // the merged item's own drag end
    EXPECT_EQ(Shown(*t), "S---2");
    Post(EventID::SecondStep);  // the weapon's drag: the arming hand steps aside too
    EXPECT_EQ(Shown(*t), "S----");
    Post(EventID::FirstStep);  // dropped short of the weapon slot
    EXPECT_EQ(Shown(*t), "S---2") << "the arming hand is back, the first one does not come back";
    Post(EventID::ThirdStep);  // armed
    EXPECT_TRUE(HasEvent("tutorial_use_weapon", since));
    EXPECT_FALSE(t->gameObject()->ActiveSelf());
}

TEST_F(MetaTutorialTest, TheHandMovesToItsTargetAndBackOneSecondEachWayForever) {
    SceneObject* o = Ui("Hand");
    o->transform()->SetLocalPosition({10, 20, 0});
    o->AddComponent<TutorialHand>()->posTo = {110, 220, 0};
    Frames(1);  // starts
    const auto x = [&] { return o->transform()->LocalPosition().x; };
    std::vector<float> xs;
    for (int i = 0; i < 5; ++i) {
        Seconds(0.5f);
        xs.push_back(x());
    }
    EXPECT_NEAR(xs[0], 60, 2);
    EXPECT_NEAR(xs[1], 110, 2);
    EXPECT_NEAR(xs[2], 60, 2);
    EXPECT_NEAR(xs[3], 10, 2);
    EXPECT_NEAR(xs[4], 60, 2);
    Seconds(20.5f);
    EXPECT_NEAR(x(), 110, 2) << "still going after 20 s";
}

}  // namespace
}  // namespace rf::meta_test
