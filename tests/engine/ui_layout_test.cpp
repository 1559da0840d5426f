// Canvas scaling and rect layout: scale factors for screens and match settings, anchored
// positions against local positions, screen rects and conversions, re-parenting and copying.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "tests/engine/ui_test_support.h"

namespace rf {
namespace {

void ExpectNear(Vector2 got, Vector2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

using R = RectTransform*;

struct ScaleCase {
    int w, h;
    Vector2 reference;
    float match;
    float scale;
};

TEST(UiCanvasScaler, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        {1080, 1920, {1080, 1920}, 0, 1},
        {540, 960, {1080, 1920}, 0, 0.5f},
        {540, 960, {1080, 1920}, 1, 0.5f},
        {1440, 3200, {1080, 1920}, 0, 1440.0f / 1080},
        {1440, 3200, {1080, 1920}, 1, 3200.0f / 1920},
        {1440, 3200, {1080, 1920}, 0.5f, std::sqrt((1440.0f / 1080) * (3200.0f / 1920))},
        {2160, 960, {1080, 1920}, 0.5f, 1},             // twice as wide, half as tall: the blend cancels
        {1440, 3200, {1080, 2400}, 0, 1440.0f / 1080},  // a stretched reference height
        {1080, 1918, {1080, 1920}, 1, 1918.0f / 1920},
        {1080, 1920, {1080, 1920}, 7, 1},   // match clamped
        {2160, 1920, {1080, 1920}, -3, 2},  // match clamped to 0: width rules
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " ref " << c.reference.x << "x" << c.reference.y
                                        << " match " << c.match);
        EXPECT_NEAR(
            CanvasScaler::ScaleFactorFor({static_cast<float>(c.w), static_cast<float>(c.h)}, c.reference, c.match),
            c.scale, 1e-4);
    }
}

class UiLayout : public ::testing::Test {
protected:
    UiLayout() { Screen::SetSize(1080, 1920); }
    ~UiLayout() override { Screen::SetSize(1080, 1920); }
    Engine engine;
};

TEST_F(UiLayout, CanvasFollowsTheScreenAndItsScaler) {
    RectTransform* canvas = uitest::MakeCanvas();
    Canvas* c = canvas->gameObject()->GetComponent<Canvas>();
    ExpectNear(c->Size(), {1080, 1920});
    Screen::SetSize(1440, 3200);
    canvas->gameObject()->GetComponent<CanvasScaler>()->referenceResolution = {1080, 2400};
    EXPECT_NEAR(c->ScaleFactor(), 1440.0f / 1080, 1e-5);
    ExpectNear(c->Size(), {1080, 2400}, 1e-2f);
    const Rect r = canvas->ScreenRect();
    ExpectNear(r.Min(), {0, 0}, 1e-2f);
    ExpectNear(r.Size(), {1440, 3200}, 1e-2f);
}

TEST_F(UiLayout, BadReferenceResolutionIsLoggedAndScalesByOne) {
    RectTransform* canvas = uitest::MakeCanvas();
    const uint64_t since = Debug::NextSeq();
    canvas->gameObject()->GetComponent<CanvasScaler>()->referenceResolution = {0, 1920};
    EXPECT_EQ(canvas->gameObject()->GetComponent<Canvas>()->ScaleFactor(), 1.0f);
    EXPECT_TRUE(Debug::Contains("reference resolution", since));
}

TEST_F(UiLayout, ScreenRectOfAnElementOnAHalfSizeScreen) {
    Screen::SetSize(540, 960);
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* box = uitest::MakeBox("Box", canvas, {100, 200}, {200, 100});
    const Rect r = box->ScreenRect();
    ExpectNear(r.Center(), {270 + 50, 480 - 100});
    ExpectNear(r.Size(), {100, 50});
    // Canvas rect in canvas units, y up.
    const Rect cr = box->CanvasRect();
    ExpectNear(cr.Center(), {100, 200});
    ExpectNear(cr.Size(), {200, 100});
    // Screen <-> canvas <-> local conversions agree.
    Canvas* c = canvas->gameObject()->GetComponent<Canvas>();
    ExpectNear(c->ScreenToCanvas(r.Center()), {100, 200});
    ExpectNear(c->CanvasToScreen({100, 200}), r.Center());
    ExpectNear(box->ScreenToLocal(r.Center()), {0, 0});
    ExpectNear(box->LocalToScreen({100, 50}), {r.x + r.width, r.y});
    EXPECT_TRUE(box->ContainsScreenPoint(r.Center()));
    EXPECT_FALSE(box->ContainsScreenPoint({r.x - 1, r.y}));
}

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vector2 local;  // expected localPosition.xy in a 1080 x 1920 canvas
    Vector2 size;   // expected rect size
};

TEST_F(UiLayout, AnchoredPositionIsThePivotOffsetFromTheAnchorReference) {
    RectTransform* canvas = uitest::MakeCanvas();
    const AnchorCase cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}, {100, 50}, {30, 40}, {100, 50}},
        {"bottom left corner, pivot at its corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {-530, -940},
         {100, 50}},
        {"top right corner, centred pivot", {1, 1}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {120, 60}, {480, 930}, {120, 60}},
        {"stretched full width at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-40, 200}, {0, 950}, {1040, 200}},
        {"stretched over the whole canvas", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = uitest::MakeBox(c.name, canvas, {0, 0}, {100, 100}, false);
        r->SetAnchors(c.anchorMin, c.anchorMax);
        r->SetPivot(c.pivot);
        r->SetSizeDelta(c.sizeDelta);
        r->SetAnchoredPosition(c.anchored);
        ExpectNear(Vector2(r->LocalPosition()), c.local);
        ExpectNear(r->LocalRect().Size(), c.size);
        ExpectNear(r->AnchoredPosition(), c.anchored);
        // Writing the local position (a position tween) moves the anchored position with it.
        r->SetLocalPosition(r->LocalPosition() + Vector3(5, -7, 0));
        ExpectNear(r->AnchoredPosition(), c.anchored + Vector2(5, -7));
    }
}

TEST_F(UiLayout, CornerAnchoredChildStaysInItsCornerWhenTheScreenGrows) {
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* top = uitest::MakeBox("Top", canvas, {0, 0}, {200, 100});
    top->SetAnchors({0.5f, 1}, {0.5f, 1});
    top->SetAnchoredPosition({0, -100});
    EXPECT_NEAR(top->ScreenRect().Center().y, 100, 1e-3);
    Screen::SetSize(1080, 2400);  // taller phone, match width: canvas becomes 1080 x 2400
    Engine::Current().Step(1.0f / 60);
    ExpectNear(top->AnchoredPosition(), {0, -100});
    EXPECT_NEAR(top->ScreenRect().Center().y, 100, 1e-3);
    EXPECT_NEAR(top->LocalPosition().y, 1200 - 100, 1e-3);
}

TEST_F(UiLayout, ParentSizeChangeKeepsChildrenOnTheirAnchors) {
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* panel = uitest::MakeBox("Panel", canvas, {0, 0}, {400, 400});
    RectTransform* corner = uitest::MakeBox("Corner", panel, {0, 0}, {50, 50});
    corner->SetAnchors({1, 0}, {1, 0});
    corner->SetAnchoredPosition({-25, 25});
    RectTransform* fill = uitest::MakeBox("Fill", panel, {0, 0}, {0, 0});
    fill->SetAnchors({0, 0}, {1, 1});
    fill->SetSizeDelta({-20, -20});
    panel->SetSizeDelta({600, 200});
    ExpectNear(corner->CanvasRect().Max(), {300, -100 + 50});
    ExpectNear(fill->CanvasRect().Size(), {580, 180});
}

TEST_F(UiLayout, ReparentingKeepingWorldPositionKeepsTheScreenRect) {
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* slot = uitest::MakeBox("Slot", canvas, {-300, 200}, {150, 150});
    slot->SetAnchors({0, 0}, {0, 0});
    RectTransform* item = uitest::MakeBox("Item", slot, {10, 10}, {100, 100});
    const Rect before = item->ScreenRect();
    item->SetParent(canvas, true);
    ExpectNear(item->ScreenRect().Center(), before.Center());
    item->SetParent(slot, true);
    ExpectNear(item->ScreenRect().Center(), before.Center());
    ExpectNear(item->AnchoredPosition(), {10, 10});
    // Without keeping the world position, the anchored position carries over.
    RectTransform* other = uitest::MakeBox("Other", canvas, {300, 0}, {150, 150});
    other->SetAnchors({1, 1}, {1, 1});
    item->SetParent(other, false);
    ExpectNear(item->AnchoredPosition(), {10, 10});
}

TEST_F(UiLayout, CopyOfATemplateKeepsItsAnchoredPositionUnderItsNewParent) {
    auto tpl = SceneObject::CreateDetachedWith<RectTransform>("Tpl");
    RectTransform* t = AsRect(tpl->transform());
    t->SetAnchors({0, 1}, {0, 1});
    t->SetSizeDelta({80, 40});
    t->SetAnchoredPosition({50, -30});
    RectTransform* canvas = uitest::MakeCanvas();
    SceneObject* copy = Instantiate(*tpl, canvas, false);
    RectTransform* r = AsRect(copy->transform());
    ExpectNear(r->AnchoredPosition(), {50, -30});
    ExpectNear(r->ScreenRect().Center(), {50, 30});
}

TEST_F(UiLayout, SettingThePositionPutsTheElementAtThatScreenPixel) {
    Screen::SetSize(720, 1280);
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* panel = uitest::MakeBox("Panel", canvas, {100, -200}, {400, 400});
    panel->SetLocalScale({0.5f, 0.5f, 1});
    RectTransform* item = uitest::MakeBox("Item", panel, {0, 0}, {100, 100});
    item->SetPosition({123, 456, 0});
    ExpectNear(item->ScreenRect().Center(), {123, 456});
    ExpectNear(Vector2(item->Position()), {123, 456});
}

TEST_F(UiLayout, RepeatedLayoutPassesDoNotMoveUntouchedElements) {
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* r = uitest::MakeBox("Odd", canvas, {0, 0}, {33.3f, 77.7f});
    r->SetAnchors({0.13f, 0.71f}, {0.29f, 0.93f});
    r->SetAnchoredPosition({0.1f, 1000.3f});
    const Vector3 before = r->LocalPosition();
    for (int i = 0; i < 200; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(r->LocalPosition(), before);
}

// What a frame lays out again: a whole canvas when it is new or the screen changed; under a
// canvas where objects moved, those objects' subtrees; an object made or moved in the 3D world,
// or a removal, lays out nothing.
enum class Relaid { Nothing, Moved, Whole };

struct RelayoutCase {
    const char* name;
    void (*change)(RectTransform* a, RectTransform* b, RectTransform* itemOfA);
    Relaid a, b;
};

TEST(UiRelayout, AFrameLaysOutOnlyWhatMovedAndWhereItMoved) {
    const RelayoutCase cases[] = {
        {"nothing changed", [](R, R, R) {}, Relaid::Nothing, Relaid::Nothing},
        {"a child added under A",
         [](R a, R, R) {
             uitest::MakeBox("New", a, {0, 0}, {10, 10});
         },
         Relaid::Moved, Relaid::Nothing},
        {"a grandchild added under B",
         [](R, R b, R) {
             uitest::MakeBox("New", AsRect(b->gameObject()->Children()[0]->transform()), {0, 0}, {5, 5});
         },
         Relaid::Nothing, Relaid::Moved},
        {"an object made in the world", [](R, R, R) { SceneObject::Create("Spark"); }, Relaid::Nothing,
         Relaid::Nothing},
        {"a world object given a parent in the world",
         [](R, R, R) {
             SceneObject::Create("Number")->transform()->SetParent(SceneObject::Create("Bag")->transform());
         },
         Relaid::Nothing, Relaid::Nothing},
        {"an object moved from A to B", [](R, R b, R item) { item->SetParent(b, false); }, Relaid::Moved,
         Relaid::Moved},
        {"an object destroyed under A", [](R, R, R item) { Destroy(item->gameObject()); }, Relaid::Moved,
         Relaid::Nothing},
        {"the screen resized", [](R, R, R) { Screen::SetSize(720, 1280); }, Relaid::Whole, Relaid::Whole},
        {"a canvas switched off and on",
         [](R a, R, R) {
             a->gameObject()->GetComponent<Canvas>()->SetEnabled(false);
             Engine::Current().Step(1.0f / 60);
             a->gameObject()->GetComponent<Canvas>()->SetEnabled(true);
         },
         Relaid::Whole, Relaid::Nothing},
    };
    for (const RelayoutCase& k : cases) {
        SCOPED_TRACE(k.name);
        Engine fresh;
        Screen::SetSize(1080, 1920);
        RectTransform* a = uitest::MakeCanvas("A", 0);
        RectTransform* b = uitest::MakeCanvas("B", 1);
        RectTransform* item = uitest::MakeBox("Item", a, {0, 0}, {100, 100});
        uitest::MakeBox("Panel", b, {0, 0}, {300, 300});
        fresh.Step(1.0f / 60);
        fresh.Step(1.0f / 60);
        const Canvas* canvases[] = {a->gameObject()->GetComponent<Canvas>(), b->gameObject()->GetComponent<Canvas>()};
        uint64_t whole[2], moved[2];
        for (int i = 0; i < 2; ++i)
            whole[i] = canvases[i]->LayoutPassCount(), moved[i] = canvases[i]->MovedLayoutCount();
        k.change(a, b, item);
        for (int frame = 0; frame < 3; ++frame) fresh.Step(1.0f / 60);  // a destroyed object goes at a frame's end
        const Relaid want[] = {k.a, k.b};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "canvas A" : "canvas B");
            EXPECT_EQ(canvases[i]->LayoutPassCount() - whole[i], want[i] == Relaid::Whole ? 1u : 0u);
            EXPECT_EQ(canvases[i]->MovedLayoutCount() - moved[i], want[i] == Relaid::Moved ? 1u : 0u);
        }
        Screen::SetSize(1080, 1920);
    }
}

// The hit test reads the rects as the frame's layout left them (no query brings them up to
// date first), so it sees whether the moved element was laid out under its new parent.
TEST_F(UiLayout, AnElementMovedToAnotherCanvasIsLaidOutOnItsAnchorsThere) {
    RectTransform* a = uitest::MakeCanvas("A", 0);
    RectTransform* b = uitest::MakeCanvas("B", 1);
    RectTransform* small = uitest::MakeBox("Small", a, {-200, 0}, {200, 200});
    RectTransform* wide = uitest::MakeBox("Wide", b, {0, 300}, {800, 400});
    RectTransform* badge = uitest::MakeBox("Badge", small, {0, 0}, {40, 40});
    badge->SetAnchors({1, 1}, {1, 1});
    badge->SetAnchoredPosition({-20, -20});
    EventSystem& es = engine.GetSystem<EventSystem>();
    // The badge's centre: 20 pixels in from its parent's top right corner (one unit a pixel).
    auto hitInCorner = [&](const RectTransform* parent) {
        const Rect r = parent->ScreenRect();
        SceneObject* hit = es.Raycast({r.Max().x - 20, r.Min().y + 20});
        return hit ? hit->Name() : "none";
    };
    engine.Step(1.0f / 60);
    EXPECT_EQ(hitInCorner(small), "Badge");
    badge->SetParent(wide, false);
    engine.Step(1.0f / 60);
    EXPECT_EQ(hitInCorner(wide), "Badge");
    EXPECT_EQ(hitInCorner(small), "Small");
    // Back again, after the first canvas was laid out without it and its last parent resized.
    wide->SetSizeDelta({600, 200});
    badge->SetParent(small, false);
    engine.Step(1.0f / 60);
    EXPECT_EQ(hitInCorner(small), "Badge");
    EXPECT_EQ(hitInCorner(wide), "Wide");
}

}  // namespace
}  // namespace rf
