// Pointer notifications: who receives what, in which order, for clicks, drags and drops, and
// which object the hit test finds under the pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_support.h"

namespace rf {
namespace {

std::vector<std::string>* gLog = nullptr;
void Note(const Component& c, const std::string& what) {
    if (gLog) gLog->push_back(c.Name() + ":" + what);
}

// Behaves like a merge item: lifts itself to the top of the canvas while dragged, follows the
// pointer, gets out of the way of hits (as told) and goes back to parentAfterDrag at the end.
enum class GetOutOfTheWay { RaycastTargetOff, CanvasGroup, Not };

class UiTestItem : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    RF_COMPONENT(UiTestItem)
public:
    static void Describe(Description<UiTestItem>& d) { d.Ref("parentAfterDrag", &UiTestItem::parentAfterDrag); }
    Ref<Transform> parentAfterDrag;
    GetOutOfTheWay how = GetOutOfTheWay::RaycastTargetOff;

    void OnPointerDown(const PointerEventData&) override { Note(*this, "down"); }
    void OnPointerUp(const PointerEventData&) override { Note(*this, "up"); }
    void OnBeginDrag(const PointerEventData&) override {
        Note(*this, "beginDrag");
        parentAfterDrag = transform()->Parent();
        Transform* root = transform();
        while (root->Parent()) root = root->Parent();
        transform()->SetParent(root, true);
        transform()->SetAsLastSibling();
        SetHits(false);
    }
    void OnDrag(const PointerEventData& e) override {
        Note(*this, "drag");
        transform()->SetPosition(Vector3(e.position, 0));
    }
    void OnEndDrag(const PointerEventData&) override {
        Note(*this, "endDrag");
        transform()->SetParent(parentAfterDrag.Get(), true);
        AsRect(transform())->SetAnchoredPosition({0, 0});
        SetHits(true);
    }

private:
    void SetHits(bool on) {
        if (how == GetOutOfTheWay::RaycastTargetOff) GetComponent<Image>()->raycastTarget = on;
        if (how == GetOutOfTheWay::CanvasGroup) {
            CanvasGroup* g = GetComponent<CanvasGroup>();
            if (!g) g = gameObject()->AddComponent<CanvasGroup>();
            g->blocksRaycasts = on;
        }
    }
};
RF_COMPONENT_IMPL(UiTestItem)

// Behaves like a board slot: an item dropped on it moves here when the slot is empty.
class UiTestSlot : public Component, public IDropHandler {
    RF_COMPONENT(UiTestSlot)
public:
    static void Describe(Description<UiTestSlot>&) {}
    void OnDrop(const PointerEventData& e) override {
        SceneObject* dragged = e.pointerDrag.Get();
        SceneObject* under = e.pointerCurrentRaycast.Get();
        Note(*this, "drop<-" + (dragged ? dragged->Name() : "?") + "@" + (under ? under->Name() : "?"));
        bool occupied = false;
        for (const auto& ch : gameObject()->Children())
            if (ch->GetComponent<UiTestItem>()) occupied = true;
        if (!occupied && dragged) dragged->GetComponent<UiTestItem>()->parentAfterDrag = transform();
    }
};
RF_COMPONENT_IMPL(UiTestSlot)

class UiTestPressable : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
    RF_COMPONENT(UiTestPressable)
public:
    static void Describe(Description<UiTestPressable>&) {}
    void OnPointerDown(const PointerEventData&) override { Note(*this, "down"); }
    void OnPointerUp(const PointerEventData&) override { Note(*this, "up"); }
    void OnPointerClick(const PointerEventData&) override { Note(*this, "click"); }
};
RF_COMPONENT_IMPL(UiTestPressable)

// A scrolling panel: takes drags, but no presses.
class UiTestDragPanel : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    RF_COMPONENT(UiTestDragPanel)
public:
    static void Describe(Description<UiTestDragPanel>&) {}
    void OnBeginDrag(const PointerEventData&) override { Note(*this, "beginDrag"); }
    void OnDrag(const PointerEventData&) override { Note(*this, "drag"); }
    void OnEndDrag(const PointerEventData&) override { Note(*this, "endDrag"); }
};
RF_COMPONENT_IMPL(UiTestDragPanel)

std::vector<std::string> Times(const std::string& entry, int n) { return std::vector<std::string>(n, entry); }
std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class UiEventsFixture : public ::testing::Test {
protected:
    UiEventsFixture() {
        Screen::SetSize(1080, 1920);
        gLog = &log;
        canvas = uitest::MakeCanvas();
    }
    ~UiEventsFixture() override { gLog = nullptr; }

    Vector2 Px(Vector2 units) const { return uitest::Px(*canvas, units); }

    Engine engine;
    std::vector<std::string> log;
    RectTransform* canvas = nullptr;
    uitest::PointerPlayer pointer{engine};
};

// ---- drag and drop on a board --------------------------------------------------------------

struct DropCase {
    const char* name;
    void (*setup)(RectTransform* slotB, RectTransform* canvas);
    Vector2 dropAt;                     // canvas units
    std::vector<std::string> dropPart;  // what follows the item's own down, begin and steps
    const char* parentAfter;
    GetOutOfTheWay how = GetOutOfTheWay::RaycastTargetOff;
    bool cancelled = false;  // the touch is cancelled over dropAt instead of released
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class UiDragDrop : public UiEventsFixture, public ::testing::WithParamInterface<DropCase> {
protected:
    UiDragDrop() {
        slotA = uitest::MakeBox("SlotA", canvas, {-200, 0}, {150, 150});
        slotA->gameObject()->AddComponent<UiTestSlot>();
        slotB = uitest::MakeBox("SlotB", canvas, {200, 0}, {150, 150});
        slotB->gameObject()->AddComponent<UiTestSlot>();
        item = uitest::MakeBox("Item", slotA, {0, 0}, {120, 120});
        item->gameObject()->AddComponent<UiTestItem>();
    }
    RectTransform* slotA = nullptr;
    RectTransform* slotB = nullptr;
    RectTransform* item = nullptr;
};

TEST_P(UiDragDrop, GivesExactlyTheExpectedNotificationsInOrder) {
    const DropCase& c = GetParam();
    if (c.setup) c.setup(slotB, canvas);
    item->gameObject()->GetComponent<UiTestItem>()->how = c.how;
    engine.Step(1.0f / 60);
    log.clear();

    pointer.DragTo(Px({-200, 0}), Px(c.dropAt), 4);
    if (c.cancelled)
        pointer.Cancel();
    else
        pointer.Frame(Px(c.dropAt), false);

    EXPECT_EQ(log, Cat({{"Item:down", "Item:beginDrag"}, Times("Item:drag", 4), c.dropPart}));
    EXPECT_EQ(item->Parent()->gameObject()->Name(), c.parentAfter);
    EXPECT_TRUE(item->gameObject()->GetComponent<Image>()->raycastTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Board, UiDragDrop,
    ::testing::Values(
        DropCase{"EmptySlot", nullptr, {200, 0}, {"Item:up", "SlotB:drop<-Item@SlotB", "Item:endDrag"}, "SlotB"},
        DropCase{"OccupiedSlotResidentPassesTheDropToItsSlot",
                 [](RectTransform* slotB, RectTransform*) {
                     uitest::MakeBox("Resident", slotB, {0, 0}, {120, 120})->gameObject()->AddComponent<UiTestItem>();
                 },
                 {200, 0},
                 {"Item:up", "SlotB:drop<-Item@Resident", "Item:endDrag"},
                 "SlotA"},
        DropCase{"ChildOfTheSlotPassesTheDropUp",
                 [](RectTransform* slotB, RectTransform*) {
                     uitest::MakeBox("Badge", slotB, {60, 60}, {40, 40});
                 },
                 {255, 55},
                 {"Item:up", "SlotB:drop<-Item@Badge", "Item:endDrag"},
                 "SlotB"},
        DropCase{"NothingUnderThePointer", nullptr, {0, 600}, {"Item:up", "Item:endDrag"}, "SlotA"},
        DropCase{"ImageThatTakesNoDrops",
                 [](RectTransform*, RectTransform* canvas) {
                     uitest::MakeBox("Decor", canvas, {0, 600}, {100, 100});
                 },
                 {0, 600},
                 {"Item:up", "Item:endDrag"},
                 "SlotA"},
        DropCase{"ItemOutOfTheWayThroughACanvasGroup",
                 nullptr,
                 {200, 0},
                 {"Item:up", "SlotB:drop<-Item@SlotB", "Item:endDrag"},
                 "SlotB",
                 GetOutOfTheWay::CanvasGroup},
        DropCase{"ItemThatKeepsCatchingHitsCoversTheSlot",
                 nullptr,
                 {200, 0},
                 {"Item:up", "Item:endDrag"},
                 "SlotA",
                 GetOutOfTheWay::Not},
        DropCase{"CancelledOverAnEmptySlotAbandonsTheDrop",
                 nullptr,
                 {200, 0},
                 {"Item:up", "Item:endDrag"},
                 "SlotA",
                 GetOutOfTheWay::RaycastTargetOff,
                 true}),
    [](const ::testing::TestParamInfo<DropCase>& i) { return std::string(i.param.name); });

class UiDragDropMore : public UiEventsFixture {
protected:
    UiDragDropMore() {
        slotA = uitest::MakeBox("SlotA", canvas, {-200, 0}, {150, 150});
        item = uitest::MakeBox("Item", slotA, {0, 0}, {120, 120});
        item->gameObject()->AddComponent<UiTestItem>();
        engine.Step(1.0f / 60);
    }
    RectTransform* slotA = nullptr;
    RectTransform* item = nullptr;
};

TEST_F(UiDragDropMore, DraggedItemFollowsThePointerInScreenPixels) {
    pointer.Frame(Px({-200, 0}), true);
    pointer.Frame(Px({0, 300}), true);
    const Rect r = item->ScreenRect();
    EXPECT_NEAR(r.Center().x, Px({0, 300}).x, 1e-3);
    EXPECT_NEAR(r.Center().y, Px({0, 300}).y, 1e-3);
    EXPECT_TRUE(engine.GetSystem<EventSystem>().Pointer().dragging);
    EXPECT_EQ(item->Parent(), canvas);
    EXPECT_EQ(canvas->GetChild(canvas->ChildCount() - 1), item) << "lifted to the top of the drawing order";
    pointer.Frame(Px({0, 300}), false);
    EXPECT_EQ(item->Parent(), slotA);
}

TEST_F(UiDragDropMore, DragStartsOnlyPastTheThreshold) {
    pointer.Frame(Px({-200, 0}), true);
    pointer.Frame(Px({-200, 0}) + Vector2(9, 0), true);
    EXPECT_EQ(log, (std::vector<std::string>{"Item:down"}));
    pointer.Frame(Px({-200, 0}) + Vector2(10, 0), true);
    EXPECT_EQ(log, (std::vector<std::string>{"Item:down", "Item:beginDrag", "Item:drag"}));
    pointer.Frame(Px({-200, 0}) + Vector2(10, 0), true);  // no movement: no step
    EXPECT_EQ(log.size(), 3u);
    pointer.Frame(Px({-200, 0}) + Vector2(10, 0), false);
}

TEST_F(UiDragDropMore, DestroyedDragObjectEndsTheDragSilently) {
    pointer.Frame(Px({-200, 0}), true);
    pointer.Frame(Px({0, 0}), true);
    Destroy(item->gameObject());
    pointer.Frame(Px({100, 0}), true);
    log.clear();
    pointer.Frame(Px({200, 0}), false);
    EXPECT_TRUE(log.empty()) << (log.empty() ? "" : log.front());
    EXPECT_FALSE(engine.GetSystem<EventSystem>().Pointer().dragging);
}

// ---- clicks --------------------------------------------------------------------------------

class UiClicks : public UiEventsFixture {
protected:
    UiClicks() {
        panel = uitest::MakeBox("Panel", canvas, {0, 0}, {800, 800});
        panel->gameObject()->AddComponent<UiTestDragPanel>();
        btn = uitest::MakeBox("Btn", panel, {0, 0}, {200, 100});
        btn->gameObject()->AddComponent<UiTestPressable>();
        other = uitest::MakeBox("Other", canvas, {0, -600}, {200, 100});
        other->gameObject()->AddComponent<UiTestPressable>();
        label = uitest::MakeBox("Label", btn, {0, 0}, {180, 80}, false);
        label->gameObject()->AddComponent<Text>()->raycastTarget = true;
        engine.Step(1.0f / 60);
        log.clear();
    }
    RectTransform* panel = nullptr;
    RectTransform* btn = nullptr;
    RectTransform* other = nullptr;
    RectTransform* label = nullptr;
};

struct PressCase {
    const char* name;
    std::vector<Vector2> path;  // press at the first point, held through the rest, released at the last
    std::vector<std::string> expected;
    bool cancelled = false;  // the last point is a cancel (of the press held at the point before)
};

TEST_F(UiClicks, PressSequencesGiveExactlyTheExpectedNotifications) {
    const std::vector<PressCase> cases = {
        {"click (on the button's label, which passes it up)", {{0, 0}, {0, 0}}, {"Btn:down", "Btn:up", "Btn:click"}},
        {"small wobble below the drag threshold still clicks",
         {{0, 0}, {4, 3}, {0, 0}},
         {"Btn:down", "Btn:up", "Btn:click"}},
        {"released on another control: no click for either", {{0, 0}, {0, -600}}, {"Btn:down", "Btn:up"}},
        {"dragging the panel from the button releases the button and cancels its click",
         {{0, 0}, {0, 30}, {0, 0}, {0, 0}},
         {"Btn:down", "Panel:beginDrag", "Btn:up", "Panel:drag", "Panel:drag", "Panel:endDrag"}},
        {"press on empty screen", {{0, 700}, {0, 0}}, {}},
        {"press on the panel itself: a drag without a press handler",
         {{300, 300}, {300, 250}, {300, 250}},
         {"Panel:beginDrag", "Panel:drag", "Panel:endDrag"}},
        {"a cancelled press: released without a click", {{0, 0}, {0, 0}}, {"Btn:down", "Btn:up"}, true},
        {"a drag of the panel cancelled: ended all the same",
         {{300, 300}, {300, 250}, {300, 250}},
         {"Panel:beginDrag", "Panel:drag", "Panel:endDrag"},
         true},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            if (c.cancelled && i + 1 == c.path.size())
                pointer.Cancel();
            else
                pointer.Frame(Px(c.path[i]), i + 1 < c.path.size());
        }
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(UiClicks, TapsShorterThanAFrameAllReachTheGameInOrder) {
    // Ten press-and-release pairs queued between two frames (a touchpad, synthetic clicks):
    // each frame takes one pair, so every tap is a click and none is lost.
    auto* b = btn->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    for (int i = 0; i < 10; ++i) {
        Input::SetPointer(Px({0, 0}), true);
        Input::SetPointer(Px({0, 0}), false);
    }
    int frames = 0, downFrames = 0;
    while (Input::PendingEvents() > 0 && frames < 100) {
        engine.Step(1.0f / 60);
        ++frames;
        if (Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0) && Input::GetMouseButton(0)) ++downFrames;
    }
    EXPECT_EQ(clicks, 10);
    EXPECT_EQ(frames, 10) << "one tap per frame";
    EXPECT_EQ(downFrames, 10) << "a tap inside one frame reads as pressed, held and released in it";
    std::vector<std::string> tenTaps;
    for (int i = 0; i < 10; ++i) tenTaps = Cat({tenTaps, {"Btn:down", "Btn:up", "Btn:click"}});
    EXPECT_EQ(log, tenTaps);

    // A tap on one control and then another, both between two frames, in that order.
    log.clear();
    Input::SetPointer(Px({0, 0}), true);
    Input::SetPointer(Px({0, 0}), false);
    Input::SetPointer(Px({0, -600}), true);
    Input::SetPointer(Px({0, -600}), false);
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_EQ(log,
              (std::vector<std::string>{"Btn:down", "Btn:up", "Btn:click", "Other:down", "Other:up", "Other:click"}));
}

TEST_F(UiClicks, DisabledHandlerIsSkippedAndTheParentReceives) {
    btn->gameObject()->GetComponent<UiTestPressable>()->SetEnabled(false);
    panel->gameObject()->AddComponent<UiTestPressable>();
    pointer.Click(Px({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"Panel:down", "Panel:up", "Panel:click"}));
}

TEST_F(UiClicks, EventDataCarriesPositionsAndObjects) {
    PointerEventData seen;
    auto* b = btn->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([&] { seen = engine.GetSystem<EventSystem>().Pointer(); });
    pointer.Frame(Px({10, 20}), true);
    pointer.Frame(Px({12, 20}), false);
    EXPECT_EQ(seen.pointerPress.Get(), btn->gameObject());
    EXPECT_EQ(seen.rawPointerPress.Get(), label->gameObject());
    EXPECT_EQ(seen.pointerCurrentRaycast.Get(), label->gameObject());
    EXPECT_EQ(seen.pointerDrag.Get(), panel->gameObject());
    EXPECT_FALSE(seen.dragging);
    EXPECT_EQ(seen.pressPosition, Px({10, 20}));
    EXPECT_EQ(seen.position, Px({12, 20}));
    EXPECT_NEAR(seen.delta.x, 2, 1e-4);
    EXPECT_NEAR(seen.canvasPosition.x, 12, 1e-3);
    EXPECT_NEAR(seen.canvasPosition.y, 20, 1e-3);
    const Vector2 inBtn = seen.LocalPositionIn(*btn);
    EXPECT_NEAR(inBtn.x, 12, 1e-3);
    EXPECT_NEAR(inBtn.y, 20, 1e-3);
}

// ---- hit order -----------------------------------------------------------------------------

struct HitCase {
    const char* name;
    void (*setup)(RectTransform* back, RectTransform* a, RectTransform* b, RectTransform* c, RectTransform* canvas);
    Vector2 at;
    const char* hit;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class UiHitOrder : public UiEventsFixture, public ::testing::WithParamInterface<HitCase> {
protected:
    UiHitOrder() {
        back = uitest::MakeBox("Back", canvas, {0, 0}, {1000, 1000});
        a = uitest::MakeBox("A", canvas, {0, 0}, {400, 400});
        c = uitest::MakeBox("C", a, {150, 0}, {200, 100});
        b = uitest::MakeBox("B", canvas, {200, 0}, {200, 200});
    }
    RectTransform *back = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

Image* ImageOf(RectTransform* r) { return r->gameObject()->GetComponent<Image>(); }

TEST_P(UiHitOrder, FindsTheTopmostTargetInDrawingOrder) {
    const HitCase& k = GetParam();
    if (k.setup) k.setup(back, a, b, c, canvas);
    EventSystem& es = engine.GetSystem<EventSystem>();
    es.UpdateLayouts();
    SceneObject* o = es.Raycast(Px(k.at));
    EXPECT_EQ(o ? o->Name() : "none", k.hit);
    // The event system sees the same object when the pointer is there (asked for between
    // presses, found at a press).
    pointer.Frame(Px(k.at), false);
    EXPECT_EQ(es.IsPointerOverUI(), std::string(k.hit) != "none");
    SceneObject* seen = es.Pointer().pointerCurrentRaycast.Get();
    EXPECT_EQ(seen ? seen->Name() : "none", k.hit);
    pointer.Frame(Px(k.at), true);
    seen = es.Pointer().pointerCurrentRaycast.Get();
    pointer.Frame(Px(k.at), false);
    EXPECT_EQ(seen ? seen->Name() : "none", k.hit);
}

using R = RectTransform*;
INSTANTIATE_TEST_SUITE_P(
    Canvas, UiHitOrder,
    ::testing::Values(
        HitCase{"LaterSiblingOverAnEarlierOneAndItsChildren", nullptr, {150, 0}, "B"},
        HitCase{"ChildOverItsParent", nullptr, {60, 0}, "C"},
        HitCase{"ParentWhereNoChildIs", nullptr, {-150, 0}, "A"},
        HitCase{"Background", nullptr, {450, 0}, "Back"},
        HitCase{"Nothing", nullptr, {0, 800}, "none"},
        HitCase{"EdgeIsInside", nullptr, {-500, 500}, "Back"},
        HitCase{"InactiveObjectSkipped", [](R, R, R b, R, R) { b->gameObject()->SetActive(false); }, {150, 0}, "C"},
        HitCase{"RaycastTargetOffSkipped", [](R, R, R b, R, R) { ImageOf(b)->raycastTarget = false; }, {150, 0}, "C"},
        HitCase{"DisabledImageSkipped", [](R, R, R b, R, R) { ImageOf(b)->SetEnabled(false); }, {150, 0}, "C"},
        HitCase{"InactiveParentHidesItsChildren",
                [](R, R a, R b, R, R) {
                    b->gameObject()->SetActive(false);
                    a->gameObject()->SetActive(false);
                },
                {150, 0}, "Back"},
        HitCase{"GroupThatDoesNotBlockRaycasts",
                [](R, R, R b, R, R) { b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {150, 0}, "C"},
        HitCase{"NonBlockingGroupOnAParentHidesItsChildren",
                [](R, R a, R b, R, R) {
                    b->gameObject()->SetActive(false);
                    a->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                },
                {60, 0}, "Back"},
        HitCase{"TransparentGroupStillBlocks", [](R, R, R b, R, R) { b->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; },
                {150, 0}, "B"},
        HitCase{"DisabledNonBlockingGroupHasNoEffect",
                [](R, R, R b, R, R) {
                    auto* g = b->gameObject()->AddComponent<CanvasGroup>();
                    g->blocksRaycasts = false;
                    g->SetEnabled(false);
                },
                {150, 0}, "B"},
        HitCase{"LabelWithoutRaycastTargetLetsTheHitThrough",
                [](R, R, R, R, R canvas) { uitest::MakeBox("Label", canvas, {150, 0}, {50, 50}, false)->gameObject()->AddComponent<Text>(); },
                {150, 0}, "B"},
        HitCase{"LabelWithRaycastTargetCatchesIt",
                [](R, R, R, R, R canvas) {
                    uitest::MakeBox("Label", canvas, {150, 0}, {50, 50}, false)->gameObject()->AddComponent<Text>()->raycastTarget = true;
                },
                {150, 0}, "Label"},
        HitCase{"MovedToFirstSiblingUnderEverything", [](R, R, R b, R, R) { b->SetAsFirstSibling(); }, {150, 0}, "C"},
        HitCase{"ScaledElementHitsAtItsScaledExtent", [](R, R, R b, R, R) { b->SetLocalScale({2, 2, 1}); }, {390, 0}, "B"},
        HitCase{"RotatedElementHitsInItsOwnFrame",
                [](R, R, R b, R, R) {
                    b->SetSizeDelta({400, 40});
                    b->SetLocalEulerAngles({0, 0, 90});
                },
                {200, 190}, "B"},
        HitCase{"HigherSortingOrderCanvasOnTop",
                [](R, R, R, R, R) { uitest::MakeBox("Blocker", uitest::MakeCanvas("Overlay", 1), {0, 0}, {1080, 1920}); },
                {150, 0}, "Blocker"},
        HitCase{"LowerSortingOrderCanvasBelow",
                [](R, R, R, R, R) { uitest::MakeBox("Blocker", uitest::MakeCanvas("Under", -1), {0, 0}, {1080, 1920}); },
                {150, 0}, "B"},
        HitCase{"CanvasSwitchedOff",
                [](R, R, R, R, R) {
                    RectTransform* o = uitest::MakeCanvas("Overlay", 1);
                    uitest::MakeBox("Blocker", o, {0, 0}, {1080, 1920});
                    o->gameObject()->GetComponent<Canvas>()->SetEnabled(false);
                },
                {150, 0}, "B"}),
    [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

class UiHitAll : public UiHitOrder {};

TEST_F(UiHitAll, RaycastAllListsEveryTargetTopmostFirst) {
    EventSystem& es = engine.GetSystem<EventSystem>();
    es.UpdateLayouts();
    std::vector<std::string> names;
    for (SceneObject* o : es.RaycastAll(Px({150, 0}))) names.push_back(o->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A", "Back"}));
}

}  // namespace
}  // namespace rf

namespace rf {
namespace {

// A control drawn smaller than a finger is touched within kMinTouchPoints around its centre, in
// points of the screen's pixel ratio; what only draws keeps its own rect.
struct TouchCase {
    const char* name;
    float pixelsPerPoint;
    float offset;  // pixels right of the small button's centre
    const char* hit;
};

class UiFingerTouch : public UiEventsFixture, public ::testing::WithParamInterface<TouchCase> {
protected:
    UiFingerTouch() {
        small = uitest::MakeBox("Small", canvas, {0, 0}, {20, 20});
        small->gameObject()->AddComponent<UiTestPressable>();
        picture = uitest::MakeBox("Picture", canvas, {0, 300}, {20, 20});
    }
    ~UiFingerTouch() override { Screen::SetPixelsPerPoint(1); }
    RectTransform* small = nullptr;
    RectTransform* picture = nullptr;
};

TEST_P(UiFingerTouch, ASmallControlTakesAFingersTouchAroundItsCentre) {
    const TouchCase& k = GetParam();
    Screen::SetPixelsPerPoint(k.pixelsPerPoint);
    EventSystem& es = engine.GetSystem<EventSystem>();
    es.UpdateLayouts();
    const Vector2 centre = Px({0, 0});
    SceneObject* o = es.Raycast(centre + Vector2(k.offset, 0));
    EXPECT_EQ(o ? o->Name() : "none", k.hit);
    const Rect touch = EventSystem::TouchRect(*small);
    EXPECT_FLOAT_EQ(touch.width, EventSystem::kMinTouchPoints * k.pixelsPerPoint);
    EXPECT_FLOAT_EQ(touch.x + touch.width / 2, centre.x) << "grown around its centre";
    EXPECT_FLOAT_EQ(EventSystem::TouchRect(*picture).width, 20) << "a picture is not a control";
    EXPECT_EQ(es.Raycast(Px({0, 300}) + Vector2(20, 0)), nullptr) << "nor touched beside its drawing";
}

INSTANTIATE_TEST_SUITE_P(Touch, UiFingerTouch,
                         ::testing::Values(TouchCase{"InsideTheDrawing", 1, 5, "Small"},
                                           TouchCase{"BesideTheDrawingWithinAFinger", 1, 20, "Small"},
                                           TouchCase{"PastAFinger", 1, 30, "none"},
                                           TouchCase{"WithinAFingerAtTwoPixelsAPoint", 2, 30, "Small"},
                                           TouchCase{"PastAFingerAtTwoPixelsAPoint", 2, 50, "none"}),
                         [](const ::testing::TestParamInfo<TouchCase>& i) { return std::string(i.param.name); });

// Two small controls side by side: the later one's grown touch reaches over the first one's
// drawing, but a finger on a drawing means what is drawn there.
TEST_F(UiEventsFixture, AFingerOnADrawingBeatsANeighboursGrownTouch) {
    uitest::MakeBox("First", canvas, {0, 0}, {20, 20})->gameObject()->AddComponent<UiTestPressable>();
    uitest::MakeBox("Next", canvas, {24, 0}, {20, 20})->gameObject()->AddComponent<UiTestPressable>();
    EventSystem& es = engine.GetSystem<EventSystem>();
    es.UpdateLayouts();
    const Vector2 first = Px({0, 0});
    for (const auto& [offset, hit] : {std::pair{5.0f, "First"}, {-20.0f, "First"}, {16.0f, "Next"}, {40.0f, "Next"}}) {
        SceneObject* o = es.Raycast(first + Vector2(offset, 0));
        EXPECT_EQ(o ? o->Name() : "none", hit) << offset << " px right of the first one's centre";
    }
}

}  // namespace
}  // namespace rf
