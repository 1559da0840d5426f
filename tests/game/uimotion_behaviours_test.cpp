// The UI tween behaviours on a small canvas: slides, pulses and bounces, the pressed swell
// through the real event system, fades, the flying number, the light ray and the unroll,
// each on the time base it is meant to follow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/ui/anim_ui_move.h"
#include "game/ui/bouncy_ui.h"
#include "game/ui/button_pressed.h"
#include "game/ui/fade_in_out_ui.h"
#include "game/ui/flying_number.h"
#include "game/ui/light_rotation.h"
#include "game/ui/moving_up_down.h"
#include "game/ui/scroll_down_ui.h"
#include "tests/engine/ui_test_support.h"

namespace rf {
namespace {

// Runs small UI animation components through real engine frames and compares position, scale,
// alpha or rotation with values worked out for known moments. Elements start inactive, so a test
// can fill in a component's fields before activation starts its motion. Setting the time scale to
// 0 tells the time bases apart: motion on unscaled time carries on, motion on scaled time holds
// still. Several tests also disable and re-enable an element halfway, to check where it stops,
// where it restarts and that no second tween is left running.
constexpr float kMotionDt = 1.0f / 60;

// GoogleTest builds a new fixture object for each test, so the engine member is new each time and
// already exists when SetUp runs. SetUp resets the game-wide state before it makes the canvas, so
// the canvas is created in the clean state.
class UiMotion : public ::testing::Test {
protected:
    void SetUp() override {
        GameWideState::ResetAll();
        Debug::SetConsole(false);
        canvas = uitest::MakeCanvas();
    }
    /// Runs whole frames covering `seconds` of unscaled time.
    void Seconds(float seconds) { engine.Run(static_cast<int>(std::lround(seconds / kMotionDt)), kMotionDt); }

    /// An inactive element under the canvas, so components can be set up before they wake.
    SceneObject* Element(const std::string& name, Vector2 pos = {0, 0}) {
        RectTransform* rt = uitest::MakeBox(name, canvas, pos, {200, 100});
        rt->gameObject()->SetActive(false);
        return rt->gameObject();
    }
    static float ScaleX(const SceneObject* o) { return o->transform()->LocalScale().x; }

    Engine engine;
    RectTransform* canvas = nullptr;
};

// ---- AnimUIMove -------------------------------------------------------------------------------

struct SlideRecord {
    // Each entry is the callback's name and the panel's rounded height at that moment, such as
    // "start@500", so one comparison checks which callbacks ran, in what order and where the panel
    // was.
    std::vector<std::string> calls;
};

class UiMotionSlide : public UiMotion {
protected:
    // The panel is placed at y 500, which is neither end of the slide, so a test can tell an
    // untouched panel from one that has jumped. With Linear ease the 1000 units take 0.5 s, which
    // puts the panel at -500 after 0.25 s. The panel is returned inactive; activating it is up to
    // the test.
    AnimUIMove* MakePanel(bool isNotAuto) {
        panel = Element("Panel", {500, 500});
        move = panel->AddComponent<AnimUIMove>();
        move->posFrom = {0, -1000};
        move->posTo = {0, 0};
        move->timeMove = 0.5f;
        move->ease = Ease::Linear;
        move->isNotAuto = isNotAuto;
        move->startAnim.AddListener([this] { record.calls.push_back("start@" + Pos()); });
        move->completeAnim.AddListener([this] { record.calls.push_back("complete@" + Pos()); });
        return move;
    }
    // Rounding keeps the recorded text stable: a height of -499.99 gives "-500", where a bare cast
    // would give "-499".
    std::string Pos() const {
        const Vector2 p = AsRect(panel->transform())->AnchoredPosition();
        return std::to_string(static_cast<int>(std::lround(p.y)));
    }
    float Y() const { return AsRect(panel->transform())->AnchoredPosition().y; }

    SceneObject* panel = nullptr;
    AnimUIMove* move = nullptr;
    SlideRecord record;
};

TEST_F(UiMotionSlide, SlidesInWhenEnabledOnUnscaledTimeWithItsCallbacks) {
    MakePanel(false);
    // With the time scale at 0, a slide that ran on scaled time would never leave -1000.
    Time::SetTimeScale(0);
    panel->SetActive(true);
    EXPECT_EQ(record.calls, std::vector<std::string>{"start@500"}) << "startAnim runs before the jump to posFrom";
    // No frame has been stepped yet, so the jump to posFrom must happen during activation itself;
    // otherwise the panel could be drawn once at its old place.
    EXPECT_FLOAT_EQ(Y(), -1000);
    Seconds(0.25f);
    EXPECT_NEAR(Y(), -500, 1);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"start@500", "complete@0"}));
}

TEST_F(UiMotionSlide, NotAutoStaysWhereItIsUntilOpened) {
    MakePanel(true);
    panel->SetActive(true);
    // This is twice the slide's length, so a slide that had started by itself would be over and
    // the panel would be at 0.
    Seconds(1);
    EXPECT_FLOAT_EQ(Y(), 500);
    move->Open();
    EXPECT_FLOAT_EQ(Y(), -1000);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Y(), 0);
    move->Close();
    // Close starts from where the panel is, and without a frame nothing has moved yet. Half a
    // second later it has run back to posFrom.
    EXPECT_FLOAT_EQ(Y(), 0);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Y(), -1000);
    EXPECT_TRUE(panel->ActiveSelf()) << "a closed panel is not hidden";
    EXPECT_TRUE(record.calls.empty()) << "Open and Close run no callbacks";
}

// The first slide reaches -500 and is cut by the re-enable, whose start callback therefore records
// -500 before the panel jumps back to -1000. The second slide is cut at the same height by Open,
// which jumps back as well but records nothing.
TEST_F(UiMotionSlide, RestartsFromTheStartWhenEnabledAgainOrOpenedMidSlide) {
    MakePanel(false);
    panel->SetActive(true);
    Seconds(0.25f);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(Y(), -1000);
    Seconds(0.25f);
    EXPECT_NEAR(Y(), -500, 1);
    move->Open();
    EXPECT_FLOAT_EQ(Y(), -1000);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Y(), 0);
    // Kill returns how many tweens it ended, so 0 means that nothing is still attached to the
    // panel once the last slide is over.
    EXPECT_EQ(Tween::Kill(panel->transform()), 0) << "each restart replaced the slide before it";
    // Both slide-ins were cut short (by the re-enable, then by Open), and Open has no callbacks.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"start@500", "start@-500"}));
}

// ---- BouncyUI ---------------------------------------------------------------------------------

TEST_F(UiMotion, RepeatPulsesBetweenOneAndOnePointTwoOnUnscaledTime) {
    SceneObject* o = Element("Btn");
    o->AddComponent<BouncyUI>()->repeat = true;
    // A scale of 3 lies outside the pulse's range, so the check after activation can only pass if
    // enabling sets the scale itself.
    o->transform()->SetLocalScale(Vector3(3));
    Time::SetTimeScale(0);
    o->SetActive(true);
    EXPECT_FLOAT_EQ(ScaleX(o), 1) << "enabling starts from the resting scale";
    const struct {
        float at;
        float scale;
    } samples[] = {{0.5f, 1.1f}, {1.0f, 1.2f}, {1.5f, 1.1f}, {2.0f, 1.0f}, {3.0f, 1.2f}};
    float now = 0;
    for (const auto& s : samples) {
        // The table holds times since activation, while Seconds takes a step, so the difference is
        // run: from the sample at 2.0 s to the one at 3.0 s that is 1 s, or 60 frames. The samples
        // describe a cycle of 2 s, one up and one down.
        Seconds(s.at - now);
        now = s.at;
        EXPECT_NEAR(ScaleX(o), s.scale, 1e-3) << "at " << s.at << " s";
    }
}

TEST_F(UiMotion, DisablingStopsTheBounceWhereItIsAndEnablingStartsFromOne) {
    SceneObject* o = Element("Btn");
    BouncyUI* b = o->AddComponent<BouncyUI>();
    b->repeat = false;
    o->SetActive(true);
    Seconds(0.2f);
    const float reached = ScaleX(o);
    ASSERT_GT(reached, 1.05f);
    b->SetEnabled(false);
    // The whole bounce lasts 1 s and 0.2 s of it has passed, so a tween that was still alive would
    // have finished within this wait and brought the scale back to 1.
    Seconds(1);
    EXPECT_FLOAT_EQ(ScaleX(o), reached) << "no jump to the end, no way back";
    b->SetEnabled(true);
    EXPECT_FLOAT_EQ(ScaleX(o), 1);
}

// The single bounce takes 0.5 s up and 0.5 s down, twice as fast as the repeating pulse, and
// unlike the pulse it follows the time scale. The last half second lies beyond its end and shows
// that it does not start over.
TEST_F(UiMotion, SingleBounceGoesUpAndBackOnScaledTime) {
    SceneObject* o = Element("Btn");
    o->AddComponent<BouncyUI>()->repeat = false;
    Time::SetTimeScale(0);
    o->SetActive(true);
    Seconds(1);
    EXPECT_FLOAT_EQ(ScaleX(o), 1) << "a paused game holds the single bounce";
    Time::SetTimeScale(1);
    Seconds(0.5f);
    EXPECT_NEAR(ScaleX(o), 1.2f, 1e-4);
    Seconds(0.5f);
    EXPECT_NEAR(ScaleX(o), 1.0f, 1e-4);
    Seconds(0.5f);
    EXPECT_FALSE(Tween::IsTweening(o->transform()));
}

// ---- ButtonPressed through the event system ---------------------------------------------------

TEST_F(UiMotion, PressingABouncingButtonSwellsItAndStopsThePulseUntilRelease) {
    SceneObject* o = Element("BtnFullPower", {0, 0});
    o->AddComponent<ButtonPressed>();
    BouncyUI* b = o->AddComponent<BouncyUI>();
    o->SetActive(true);
    uitest::PointerPlayer pointer{engine};
    // The button sits at the canvas centre, and the pointer needs that point in screen pixels.
    const Vector2 at = uitest::Px(*canvas, {0, 0});
    pointer.Frame(at, false);
    Seconds(0.5f);
    // After half a second the repeating pulse is at 1.1. The tolerance is wide because the pointer
    // frame adds time of its own; a frame of 1/60 s moves the scale by about 0.003.
    ASSERT_NEAR(ScaleX(o), 1.1f, 0.01f);

    pointer.Frame(at, true);
    EXPECT_FLOAT_EQ(ScaleX(o), ButtonPressed::kPressedScale);
    EXPECT_FALSE(b->Enabled());
    // The scale is compared exactly after 30 held frames, so a pulse that kept running underneath
    // would show at once.
    for (int i = 0; i < 30; ++i) pointer.Frame(at, true);
    EXPECT_FLOAT_EQ(ScaleX(o), ButtonPressed::kPressedScale) << "the pulse stays stopped while held";

    pointer.Frame(at, false);
    // Release enables the bounce again, and it is that enabling which puts the scale back to 1, so
    // the swell needs no way back of its own.
    EXPECT_TRUE(b->Enabled());
    EXPECT_NEAR(ScaleX(o), 1.0f, 0.01f) << "release restarts the pulse from 1";
    Seconds(0.5f);
    EXPECT_NEAR(ScaleX(o), 1.1f, 0.01f);
}

// ---- FadeInOutUI ------------------------------------------------------------------------------

TEST_F(UiMotion, FadeInRisesFromTheCurrentAlphaOnUnscaledTimeAndStopsOnDisable) {
    SceneObject* o = Element("TxtTap");
    Text* text = o->AddComponent<Text>();
    // The alpha starts at 0 and the red at 1, so the fade has its full range to cover and a change
    // to the colour itself would be noticed.
    text->color = Color(1, 0, 0, 0);
    o->AddComponent<FadeInOutUI>();
    Time::SetTimeScale(0);
    o->SetActive(true);
    Seconds(0.25f);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(text->color.r, 1) << "only the alpha moves";
    o->SetActive(false);
    // This wait is as long as a full fade from 0, so an alpha still at 0.5 shows that deactivation
    // stopped the tween.
    Seconds(0.5f);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-3);
    o->SetActive(true);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(text->color.a, 1);
}

// ---- FlyingNumber -----------------------------------------------------------------------------

TEST_F(UiMotion, FlyingNumberRisesFadesAndRemovesItself) {
    for (const bool withIcon : {true, false}) {
        SCOPED_TRACE(withIcon ? "with icon" : "without icon");
        // The mark limits the later log search to this pass, so a message from the pass with the
        // icon cannot fail the one without.
        const uint64_t logMark = Debug::NextSeq();
        SceneObject* o = Element("FlyingNumber", {0, 100});
        FlyingNumber* f = o->AddComponent<FlyingNumber>();
        f->yOffset = 300;
        f->flyingSpeed = 1;
        f->myColor = o->AddComponent<Text>();
        Image* icon = nullptr;
        if (withIcon) {
            SceneObject* iconObj = SceneObject::CreateWith<RectTransform>("Icon", o->transform());
            icon = iconObj->AddComponent<Image>();
            f->icon = icon;
        }
        // The object destroys itself during the test. This reference turns false when that
        // happens, whereas the raw pointer must not be used after the last wait.
        Ref<SceneObject> alive(o);
        const float y0 = o->transform()->LocalPosition().y;
        o->SetActive(true);

        // The waits add up from activation: 0.2 s finds the alpha at half, 0.5 s finds it at 0,
        // and 1.0 s finds the rise complete.
        Seconds(0.2f);
        EXPECT_NEAR(f->myColor->color.a, 0.5f, 1e-3);
        if (icon) {
            EXPECT_NEAR(icon->color.a, 0.5f, 1e-3);
        }
        Seconds(0.3f);
        EXPECT_FLOAT_EQ(f->myColor->color.a, 0);
        if (icon) {
            EXPECT_FLOAT_EQ(icon->color.a, 0);
        }
        // Halfway through the one-second rise the number is 150 of its 300 units up, so it goes on
        // rising after it has become invisible.
        EXPECT_NEAR(o->transform()->LocalPosition().y, y0 + 150, 0.5f);
        Seconds(0.5f);
        EXPECT_NEAR(o->transform()->LocalPosition().y, y0 + 300, 1e-3);
        EXPECT_FALSE(Debug::Contains("FlyingNumber", logMark)) << "no icon is not an error";

        // This brings the total to 2.9 s, and the next wait to 3.1 s, so the removal is caught
        // between the two without relying on the exact frame.
        Seconds(1.9f);
        EXPECT_TRUE(alive);
        Seconds(0.2f);
        EXPECT_FALSE(alive) << "it lives 3 s";
    }
}

// ---- LightRotation ----------------------------------------------------------------------------

TEST_F(UiMotion, LightRayTurnsBySpeedPlusFrameTimeEachFrame) {
    const struct {
        int fps;
        int frames;
    } rates[] = {{30, 30}, {60, 60}};
    float turned[2] = {};
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = Element("Light");
        o->AddComponent<LightRotation>()->rotateSpeed = 2;
        o->SetActive(true);
        Time::SetTimeScale(0);
        const float dt = 1.0f / rates[i].fps;
        engine.Step(dt);  // Start; the first turn comes with the first per-frame call
        const float before = o->transform()->EulerAngles().z;
        engine.Run(rates[i].frames, dt);
        turned[i] = o->transform()->EulerAngles().z - before;
        // The turn per frame is the speed plus the frame time, not their product: 30 frames give
        // 30 * (2 + 1/30) = 61 degrees and 60 frames give 121. The time scale is 0, so the frame
        // time must be the unscaled one; otherwise the sums would be 60 and 120. Both turns stay
        // well below 360, so the angles can be subtracted without wrapping.
        EXPECT_NEAR(turned[i], rates[i].frames * (2 + dt), 1e-2) << rates[i].fps << " fps";
        Destroy(o);
        engine.Step(dt);
    }
    EXPECT_GT(turned[1], turned[0]) << "one second at a higher frame rate turns further";
}

// ---- MovingUpDown -----------------------------------------------------------------------------

TEST_F(UiMotion, BobsToItsHeightAndBackOnScaledTimeWithoutPilingUpTweens) {
    SceneObject* o = Element("Hand", {0, 0});
    o->AddComponent<MovingUpDown>()->movePos = 40;
    auto y = [o] { return o->transform()->LocalPosition().y; };
    o->SetActive(true);
    Seconds(0.25f);
    EXPECT_NEAR(y(), 20, 1e-3);
    Seconds(0.25f);
    EXPECT_NEAR(y(), 40, 1e-3);
    Seconds(0.5f);
    EXPECT_NEAR(y(), 0, 1e-3);
    Time::SetTimeScale(0);
    Seconds(0.25f);
    EXPECT_NEAR(y(), 0, 1e-3) << "a paused game holds the bob";
    Time::SetTimeScale(1);

    // The pause held the bob at the bottom of its cycle, so a quarter second lifts it to 20 before
    // it is hidden and shown again.
    Seconds(0.25f);
    o->SetActive(false);
    o->SetActive(true);  // from 20: the new bob runs between 20 and 40
    Seconds(0.5f);
    // The top is still 40. A bob that added its height to the present position would have reached
    // 60 here.
    EXPECT_NEAR(y(), 40, 1e-3);
    Seconds(0.5f);
    EXPECT_NEAR(y(), 20, 1e-3);
    // The bob repeats without end, so one tween is expected to be alive. A count of 2 would mean
    // that the one from before the hide was left running beside the new one.
    EXPECT_EQ(Tween::Kill(o->transform()), 1) << "one bob, however often the icon was shown";
}

// ---- ScrollDownUI -----------------------------------------------------------------------------

TEST_F(UiMotion, UnrollsFromZeroHeightWithOvershootOnUnscaledTime) {
    SceneObject* o = Element("PanelReward");
    o->AddComponent<ScrollDownUI>();
    // The height starts at 0.7 so that the check after activation shows it being set to 0, with
    // the width left at 1.
    o->transform()->SetLocalScale(Vector3(1, 0.7f, 1));
    Time::SetTimeScale(0);
    o->SetActive(true);
    EXPECT_EQ(o->transform()->LocalScale(), Vector3(1, 0, 1));
    float highest = 0;
    // These 30 frames cover 0.5 s. The largest height is kept along the way because the overshoot
    // is gone by the end, where the height must be exactly 1.
    for (int i = 0; i < 30; ++i) {
        engine.Step(kMotionDt);
        highest = std::max(highest, o->transform()->LocalScale().y);
    }
    EXPECT_GT(highest, 1.01f) << "OutBack overshoots before settling";
    EXPECT_FLOAT_EQ(o->transform()->LocalScale().y, 1);

    o->SetActive(false);
    o->SetActive(true);
    Seconds(0.1f);
    const float partway = o->transform()->LocalScale().y;
    o->SetActive(false);
    // The full unroll fits in this time, so a tween that survived the deactivation would have
    // carried the height on to 1.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(o->transform()->LocalScale().y, partway) << "disabling stops the unroll where it is";
}

}  // namespace
}  // namespace rf
