// Tweens: easing end points and midpoints, loops, time bases, delays, kills, targets that die,
// handles that outlive their tween, and the UI shortcuts against stand-in UI classes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"

namespace rf {
namespace {

// ---- easing table -----------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float mid;  // value at t = 0.5
};

// Midpoints worked out by hand from each family's formula.
constexpr EaseCase kEaseCases[] = {
    {Ease::Linear, 0.5f},       {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};
// Adding a curve raises kEaseCount, so the build breaks until the table has a row for it.
static_assert(std::size(kEaseCases) == kEaseCount, "every curve is in the table");

TEST(TweenEase, EveryCurveHitsItsEndsExactlyAndItsKnownMidpoint) {
    for (const EaseCase& c : kEaseCases) {
        SCOPED_TRACE(ToString(c.ease));
        // The ends are compared with EXPECT_EQ and no tolerance: a curve that lands a rounding
        // error away from 0 or 1 fails here.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        // Input outside 0..1 has to give the nearest end value, including for curves such as
        // OutBack that leave the range on their way.
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
        // The table holds rounded decimals, so the midpoint gets a tolerance. InQuad gives 0.5 *
        // 0.5 = 0.25, and OutQuad mirrors it as 1 - 0.25 = 0.75.
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.mid, 1e-5f);
        // Each name has to parse back to the same curve, so ToString and ParseEase must change
        // together.
        EXPECT_EQ(ParseEase(ToString(c.ease)), c.ease);
    }
    EXPECT_FALSE(ParseEase("OutWobble").has_value());
}

// ---- stand-ins for UI elements (anything with the right members works) -------------------------

struct FakeRect : Object {
    Vector2 pos{0, 0};
    Vector2 AnchoredPosition() const { return pos; }
    void SetAnchoredPosition(Vector2 p) { pos = p; }
};
struct FakeImage : Object {
    // Starts full so that a fill towards 0 has a distance to cover: halfway through a linear tween
    // it reads 0.5.
    float fill = 1;
    Color tint = Color::White();
    float FillAmount() const { return fill; }
    void SetFillAmount(float f) { fill = f; }
    Color GetColor() const { return tint; }
    void SetColor(Color c) { tint = c; }
};
struct FakeText : Object {
    // A plain public member without accessors, unlike the GetColor and SetColor pair of FakeImage.
    // Fade is called on both, so the shortcut has to accept either shape. Alpha starts at 0 to
    // leave room for a fade in.
    Color color{1, 0, 0, 0};
};

// gtest builds a new fixture for each test, so value and completions start at 0 every time. The
// tween callbacks capture this and write straight into these members.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        obj = SceneObject::Create("Thing");
    }
    // dt is the length of one frame, not of the whole run: Step(0.25f, 8) advances two seconds.
    void Step(float dt, int frames = 1) { engine.Run(frames, dt); }
    Transform* T() { return obj->transform(); }

    Engine engine;
    SceneObject* obj = nullptr;
    float value = 0;
    int completions = 0;

    // The start value is not passed in. The tween reads it through the getter, so a test sets
    // value beforehand to choose where the tween begins.
    Tween FloatTween(float end, float duration) {
        return Tween::To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, DefaultEasingIsOutQuadAndTheEndIsExact) {
    // Neither 0.1 nor 1/3 has an exact float form, so interpolating up to the end could miss by a
    // rounding error. The exact comparison below holds only if the end value itself is written.
    const Vector3 end(0.1f, 0.7f, 1.0f / 3.0f);
    Tween::LocalMove(T(), end, 1.0f).OnComplete([this] { ++completions; });
    Step(0.5f);
    EXPECT_NEAR(T()->LocalPosition().x, 0.075f, 1e-6f);  // OutQuad(0.5) = 0.75
    Step(0.5f);
    EXPECT_EQ(T()->LocalPosition(), end);
    EXPECT_EQ(completions, 1);
    // One more frame after the end shows that the completion action does not run a second time.
    Step(0.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, OvershootingCurvesStillEndExactlyOnTheEndValue) {
    for (Ease e : {Ease::OutElastic, Ease::OutBack, Ease::InOutBounce, Ease::InExpo}) {
        value = 0.3f;
        FloatTween(0.7f, 0.3f).SetEase(e);
        // Four frames of 0.1 s make 0.4 s, past the 0.3 s duration, so the tween is finished
        // whatever the rounding of the sums. It has to be, because the next curve writes to the
        // same value.
        Step(0.1f, 4);
        EXPECT_EQ(value, 0.7f) << ToString(e);
    }
}

struct LoopCase {
    const char* name;
    LoopType type;
    // Total number of plays, the first one included; -1 repeats without end.
    int loops;
    float elapsed;  // seconds, a multiple of 0.25
    float expected;
    // Expected state after elapsed: a finished tween has completed once and its handle is
    // inactive.
    bool done;
};

// Each play is a linear run from 0 to 1 in one second, so the value is the position within the
// play. At 1.25 s a yoyo is 0.25 into its way back and reads 0.75, while a restart reads 0.25.
TEST_F(TweenTest, LoopsRestartOrYoyoAndEndWhereTheLastPlayEnds) {
    const LoopCase cases[] = {
        {"yoyo going out", LoopType::Yoyo, 2, 0.25f, 0.25f, false},
        {"yoyo coming back", LoopType::Yoyo, 2, 1.25f, 0.75f, false},
        {"yoyo 2 ends at start", LoopType::Yoyo, 2, 2.0f, 0.0f, true},
        {"yoyo 3 ends at end", LoopType::Yoyo, 3, 3.0f, 1.0f, true},
        {"restart second play", LoopType::Restart, 2, 1.25f, 0.25f, false},
        {"restart ends at end", LoopType::Restart, 2, 2.0f, 1.0f, true},
        {"yoyo forever", LoopType::Yoyo, -1, 7.25f, 0.75f, false},
        {"restart forever", LoopType::Restart, -1, 7.25f, 0.25f, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that end with the tween still running, the endless ones among them, would otherwise
        // keep writing to value during the next row.
        Tween::KillAll();
        value = 0;
        completions = 0;
        Tween t =
            FloatTween(1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([this] { ++completions; });
        // The cast cuts off any fraction, which is why elapsed has to be a multiple of 0.25.
        Step(0.25f, static_cast<int>(c.elapsed / 0.25f));
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(completions, c.done ? 1 : 0);
        EXPECT_EQ(t.IsActive(), !c.done);
    }
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesWait) {
    Time::SetTimeScale(0);
    FakeImage image;
    // SetUpdate(true) puts the fill on unscaled time. The scale tween below lacks it and therefore
    // stands still while the time scale is 0.
    Tween::Fill(&image, 0.0f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    Tween::Scale(T(), 2.0f, 0.5f);
    Step(0.25f, 2);
    EXPECT_EQ(image.fill, 0.0f);
    EXPECT_EQ(T()->LocalScale(), Vector3(1));
    Time::SetTimeScale(1);
    // The scaled tween gained nothing from the first two frames, so it needs its full 0.5 s now.
    Step(0.25f, 2);
    EXPECT_EQ(T()->LocalScale(), Vector3(2));
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    value = 0;
    FloatTween(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(0.25f);
    EXPECT_EQ(value, 0);
    value = 6;    // someone else moves it during the delay
    Step(0.25f);  // delay over, start captured, no time left in this step
    EXPECT_EQ(value, 6);
    Step(0.5f);
    // Halfway from the captured 6 to 10 is 8. A start captured at creation would have given 5.
    EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweenTest, KillByTargetStopsWhereItIsWithoutCompleting) {
    SceneObject* other = SceneObject::Create("Other");
    Tween::LocalMoveY(T(), 4, 1).SetEase(Ease::Linear).OnComplete([this] { ++completions; });
    Tween::Scale(T(), 3.0f, 1).OnComplete([this] { ++completions; });
    Tween::LocalMoveY(other->transform(), 4, 1).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_TRUE(Tween::IsTweening(T()));
    // Kill returns how many tweens it ended: the move and the scale on this transform, but not the
    // move on the other one.
    EXPECT_EQ(Tween::Kill(T()), 2);
    EXPECT_FALSE(Tween::IsTweening(T()));
    EXPECT_TRUE(Tween::IsTweening(other->transform()));
    // Two more seconds would carry a surviving tween to its end. The killed move stays at 4 * 0.25
    // = 1, and the untouched one reaches 4.
    Step(0.25f, 8);
    EXPECT_FLOAT_EQ(T()->LocalPosition().y, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(other->transform()->LocalPosition().y, 4);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsTheAction) {
    Tween t = Tween::LocalMoveX(T(), 5, 1).OnComplete([this] { ++completions; });
    Step(0.25f);
    // No frame runs between this call and the checks, so the end value and the completion action
    // must both happen inside Kill.
    t.Kill(true);
    EXPECT_EQ(T()->LocalPosition().x, 5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
    Tween t = Tween::Scale(T(), 2.0f, 1).OnComplete([this] { ++completions; });
    // Held by a unique_ptr so that the target can be deleted in the middle of its tween.
    auto image = std::make_unique<FakeImage>();
    Tween::Fill(image.get(), 0, 1).OnComplete([this] { ++completions; });
    Step(0.25f);
    Destroy(obj);
    image.reset();
    Step(0.25f, 8);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    // Checks the manager as well as the handle: tweens whose target died must be dropped, not just
    // left idle.
    EXPECT_EQ(Tween::Manager().ActiveCount(), 0u);
}

TEST_F(TweenTest, AStaleHandleNeverTouchesTheTweenThatReusedItsSlot) {
    Tween old = FloatTween(1, 0.25f);
    Step(0.25f);  // completes; its slot is free again
    ASSERT_FALSE(old.IsActive());
    Tween fresh = Tween::LocalMoveX(T(), 8, 1).SetEase(Ease::Linear);
    old.Kill();
    // If the stale handle still reached the slot, the new tween would be killed, or wait five
    // seconds on another curve. Its x of 8 * 0.5 = 4 after half a second rules out both.
    old.SetEase(Ease::InBack).SetDelay(5);
    Step(0.5f);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FLOAT_EQ(T()->LocalPosition().x, 4);
}

TEST_F(TweenTest, CompletionCanChainTheNextTweenWhichStartsNextFrame) {
    // The shape of a single bounce: out with one curve, back with the default.
    Tween::Scale(T(), 1.2f, 0.5f).SetEase(Ease::OutBounce).OnComplete([this] {
        // Created while the first tween is completing. It takes no time from that frame, so the
        // scale still reads 1.2 after the first step.
        Tween::Scale(T(), 1.0f, 0.5f).OnComplete([this] { ++completions; });
    });
    Step(0.5f);
    EXPECT_FLOAT_EQ(T()->LocalScale().x, 1.2f);
    Step(0.25f);
    EXPECT_NEAR(T()->LocalScale().x, 1.2f - 0.2f * 0.75f, 1e-6f);
    Step(0.25f);
    EXPECT_EQ(T()->LocalScale(), Vector3(1));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AxisTweensLeaveTheOtherAxesToOtherWriters) {
    T()->SetPosition({19.4f, 0.7f, 0});
    Tween::MoveZ(T(), 2, 1).SetEase(Ease::Linear);
    // Changes x and y after the tween was made. MoveZ must write z alone and keep the current x
    // and y, not those it saw at creation.
    T()->SetPosition({1, 2, 0});  // a per-frame clamp elsewhere
    Step(0.5f);
    EXPECT_EQ(T()->Position(), Vector3(1, 2, 1));
}

TEST_F(TweenTest, FromAndRelativeSwapOrOffsetTheEnds) {
    T()->SetLocalPosition({0, 3, 0});
    // SetRelative makes the end an offset from the start: 3 + 1.5 = 4.5.
    Tween::LocalMoveY(T(), 1.5f, 1).SetEase(Ease::Linear).SetRelative();
    Step(1);
    EXPECT_FLOAT_EQ(T()->LocalPosition().y, 4.5f);
    T()->SetLocalScale(Vector3(1));
    // From swaps the ends, so the scale runs from 0 back to its current 1 and reads 0.25 after a
    // quarter of the time.
    Tween::ScaleY(T(), 0, 1).SetEase(Ease::Linear).From();
    Step(0.25f);
    EXPECT_FLOAT_EQ(T()->LocalScale().y, 0.25f);
    Step(0.75f);
    EXPECT_EQ(T()->LocalScale().y, 1);
}

TEST_F(TweenTest, UiShortcutsMoveAnchorsFillsColoursAndAlpha) {
    FakeRect rect;
    FakeImage image;
    FakeText text;
    image.tint = Color(0.2f, 0.4f, 0.6f, 1);
    Tween::AnchorPos(&rect, {100, -50}, 1).SetEase(Ease::Linear);
    Tween::Fill(&image, 0, 1).SetEase(Ease::Linear);
    Tween::Fade(&image, 0, 1).SetEase(Ease::Linear);
    Tween::Fade(&text, 1, 1).SetEase(Ease::Linear);
    // Made after the fade, so in the frame the fade ends it starts from the faded-in colour.
    Tween::ToColor(&text, Color(1, 1, 1, 0), 1).SetDelay(1).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(rect.pos, Vector2(50, -25));
    EXPECT_FLOAT_EQ(image.fill, 0.5f);
    EXPECT_EQ(image.tint, Color(0.2f, 0.4f, 0.6f, 0.5f));  // alpha only
    EXPECT_FLOAT_EQ(text.color.a, 0.5f);
    Step(0.5f);
    EXPECT_EQ(text.color, Color(1, 0, 0, 1));
    Step(0.5f);
    // Halfway from (1, 0, 0, 1) to (1, 1, 1, 0). A start read at creation, when alpha was 0, would
    // leave alpha at 0 here.
    EXPECT_EQ(text.color, Color(1, 0.5f, 0.5f, 0.5f));
    // The fade has already ended, so the colour tween is the only one left on the text.
    EXPECT_EQ(Tween::Kill(&text), 1);
}

TEST_F(TweenTest, MissingObjectIsLoggedAndGivesAnInertHandle) {
    // Marks the log position before the call, so a matching message from earlier cannot satisfy
    // the check.
    const uint64_t since = Debug::NextSeq();
    // The chained SetEase also shows that an inert handle accepts further calls.
    Tween t = Tween::Scale(nullptr, 2.0f, 1).SetEase(Ease::Linear);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Debug::Contains("nothing is tweened", since));
}

}  // namespace
}  // namespace rf
