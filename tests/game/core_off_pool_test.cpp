// Timed deactivation: the object switches itself off timeOff seconds after each activation
// and switches its popup on in that same frame.
#include <gtest/gtest.h>

#include "game/core/off_pool.h"
#include "tests/game/core_fixture.h"

namespace rf::test {
namespace {

class CoreOffPoolTest : public CoreTest {
protected:
    CoreOffPoolTest() {
        auto obj = SceneObject::CreateDetached("notice");
        pool = obj->AddComponent<OffPool>();
        pool->timeOff = 2;
        notice = obj.get();
        held = std::move(obj);
    }
    void Show() {
        if (held)
            SceneObject::Place(std::move(held), nullptr);
        else
            notice->SetActive(true);
    }
    OffPool* pool = nullptr;
    SceneObject* notice = nullptr;
    std::unique_ptr<SceneObject> held;
};

TEST_F(CoreOffPoolTest, SwitchesOffTwoSecondsAfterEachActivation) {
    for (int showing = 0; showing < 2; ++showing) {
        Show();
        Step(119);
        EXPECT_TRUE(notice->ActiveSelf()) << showing;
        Step();
        EXPECT_FALSE(notice->ActiveSelf()) << showing;
    }
}

TEST_F(CoreOffPoolTest, PopupComesOnInTheFrameTheObjectGoesOff) {
    SceneObject* popup = SceneObject::Create("popup");
    popup->SetActive(false);
    pool->popup = popup;
    Show();
    Step(119);
    EXPECT_FALSE(popup->ActiveSelf());
    Step();
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_TRUE(popup->ActiveSelf());
}

TEST_F(CoreOffPoolTest, ShowingAgainEarlyRestartsTheTime) {
    SceneObject* popup = SceneObject::Create("popup");
    popup->SetActive(false);
    pool->popup = popup;
    Show();
    Step(60);
    notice->SetActive(false);  // hidden by someone else: no popup for that showing
    Step(30);
    Show();
    Step(60);  // 2.5 s after the first showing, 1 s after the second
    EXPECT_TRUE(notice->ActiveSelf());
    EXPECT_FALSE(popup->ActiveSelf());
    Step(60);
    EXPECT_FALSE(notice->ActiveSelf());
    EXPECT_TRUE(popup->ActiveSelf());
}

}  // namespace
}  // namespace rf::test
