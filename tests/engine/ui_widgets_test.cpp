// Buttons bound to code and to operations by name, interactable switches, image fill rules and
// what the automation driver sees when it inspects UI components.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_support.h"

namespace rf {
namespace {

// Target for button listeners: its count shows which operations ran and how often.
class UiTestCounter : public Component {
    RF_COMPONENT(UiTestCounter)
public:
    // The strings are the names that listeners look up at run time, so renaming one here breaks
    // the bindings made with it.
    static void Describe(Description<UiTestCounter>& d) {
        d.Field("count", &UiTestCounter::count);
        d.Op("Bump", &UiTestCounter::Bump);
        d.Op("Add", &UiTestCounter::Add);
    }
    int count = 0;
    void Bump() { ++count; }
    void Add(int n) { count += n; }
};
RF_COMPONENT_IMPL(UiTestCounter)

class UiButtons : public ::testing::Test {
public:
    // The button sits under the panel so that a group on the panel can govern it, and the counter
    // lives on the panel, so it stays reachable while the button is hidden. One frame is played
    // before the first click.
    UiButtons() {
        Screen::SetSize(1080, 1920);
        canvas = uitest::MakeCanvas();
        panel = uitest::MakeBox("Panel", canvas, {0, 0}, {600, 600});
        RectTransform* b = uitest::MakeBox("BtnFight", panel, {0, -100}, {300, 120});
        button = b->gameObject()->AddComponent<Button>();
        counter = panel->gameObject()->AddComponent<UiTestCounter>();
        engine.Step(1.0f / 60);
    }
    void ClickButton() {
        // The aim point is worked out at each click, so it follows the button's current rect.
        pointer.Click(button->transform() ? AsRect(button->transform())->ScreenRect().Center() : Vector2{});
    }

    // Declared before the pointer player, which holds a reference to it.
    Engine engine;
    uitest::PointerPlayer pointer{engine};
    RectTransform* canvas = nullptr;
    RectTransform* panel = nullptr;
    Button* button = nullptr;
    UiTestCounter* counter = nullptr;
};

// Bump makes the count 1, the lambda records that 1, then Add brings it to 11. A different order
// would change what the lambda saw, even with the same total.
TEST_F(UiButtons, ClickRunsActionsBoundByNameAndByCodeInOrder) {
    std::vector<int> seen;
    button->onClick.AddListener(counter, "Bump");
    button->onClick.AddListener([&] { seen.push_back(counter->count); });
    button->onClick.AddListener(counter, "Add", {Json(10)});
    ClickButton();
    EXPECT_EQ(counter->count, 11);
    EXPECT_EQ(seen, std::vector<int>{1});
}

// Each case switches the button off in one way, then tries both routes to its action: a pointer
// click and a direct Press. The count is not reset between cases, so it must stay 0 throughout.
TEST_F(UiButtons, NonInteractableButtonIgnoresClicks) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // fixture as an argument.
        void (*off)(UiButtons&);
    };
    const Case cases[] = {
        {"button not interactable", [](UiButtons& f) { f.button->interactable = false; }},
        {"button component disabled", [](UiButtons& f) { f.button->SetEnabled(false); }},
        {"canvas group above not interactable",
         [](UiButtons& f) { f.panel->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }},
        {"button hidden", [](UiButtons& f) { f.button->gameObject()->SetActive(false); }},
    };
    button->onClick.AddListener(counter, "Bump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.off(*this);
        ClickButton();
        button->Press();
        EXPECT_EQ(counter->count, 0);
        // Back on for the next case.
        button->interactable = true;
        button->SetEnabled(true);
        button->gameObject()->SetActive(true);
        if (auto* g = panel->gameObject()->GetComponent<CanvasGroup>()) Destroy(g);
        // Play a frame with everything restored and the group destroyed, so that one case does not
        // leak into the next.
        engine.Step(1.0f / 60);
    }
    // Shows that the listener was bound all along and that the blocked clicks were not saved up to
    // run later.
    ClickButton();
    EXPECT_EQ(counter->count, 1);
}

// The first three listeners fail for different reasons: an unknown operation, text where a number
// is expected, and a destroyed target. The working one comes last, so it is reached only if none
// of the failures stops the list.
TEST_F(UiButtons, ActionsThatCannotRunAreLoggedAndTheRestStillRun) {
    auto* doomed = SceneObject::Create("Doomed")->AddComponent<UiTestCounter>();
    button->onClick.AddListener(counter, "NoSuchOp");
    button->onClick.AddListener(counter, "Add", {Json("ten")});
    button->onClick.AddListener(doomed, "Bump");
    button->onClick.AddListener(counter, "Bump");
    Destroy(doomed->gameObject());
    engine.Step(1.0f / 60);
    // Taken after binding and destruction, so the messages found below must come from the click
    // itself.
    const uint64_t since = Debug::NextSeq();
    ClickButton();
    EXPECT_EQ(counter->count, 1);
    EXPECT_TRUE(Debug::Contains("NoSuchOp", since));
    EXPECT_TRUE(Debug::Contains("wrong type", since));
    EXPECT_TRUE(Debug::Contains("target is gone", since));
}

// The listener points at a counter inside the template, so copying has to redirect it to the
// matching counter in the copy. Otherwise the click would raise the template's count.
TEST_F(UiButtons, CopiedButtonCallsTheCopiedTarget) {
    auto tpl = SceneObject::CreateDetachedWith<RectTransform>("Card");
    AsRect(tpl->transform())->SetSizeDelta({200, 200});
    tpl->AddComponent<Image>();
    auto* tplCounter = tpl->AddComponent<UiTestCounter>();
    tpl->AddComponent<Button>()->onClick.AddListener(tplCounter, "Bump");
    SceneObject* copy = Instantiate(*tpl, canvas, false);
    // The fixture's panel reaches up to y 300. At 500 the 200-unit card spans 400 to 600, so the
    // click cannot land on the panel.
    AsRect(copy->transform())->SetAnchoredPosition({0, 500});
    engine.Step(1.0f / 60);
    pointer.Click(AsRect(copy->transform())->ScreenRect().Center());
    EXPECT_EQ(copy->GetComponent<UiTestCounter>()->count, 1);
    EXPECT_EQ(tplCounter->count, 0);
}

// Press and release are played as separate frames so that the flag can be read between them.
TEST_F(UiButtons, PressedFlagFollowsThePointer) {
    const Vector2 at = AsRect(button->transform())->ScreenRect().Center();
    pointer.Frame(at, true);
    EXPECT_TRUE(button->IsPressed());
    pointer.Frame(at, false);
    EXPECT_FALSE(button->IsPressed());
}

// Calls the operation by name with no pointer input and no frame step, so the listeners must run
// within the call.
TEST_F(UiButtons, ButtonCanBePressedByNameLikeTheDriverDoes) {
    button->onClick.AddListener(counter, "Bump");
    EXPECT_TRUE(button->CallOp("Press").ok);
    EXPECT_EQ(counter->count, 1);
}

// Infinities clamp like other out-of-range values, but NaN has no nearest bound and is refused
// with a log message. The 0.25 set beforehand differs from both bounds, so keeping the old value
// cannot be mistaken for clamping.
TEST(UiImage, FillAmountIsKeptBetweenZeroAndOne) {
    Engine engine;
    Image* img = SceneObject::CreateWith<RectTransform>("Bar")->AddComponent<Image>();
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0},    {1.5f, 1},     {0, 0},
                                             {1, 1},       {INFINITY, 1}, {-INFINITY, 0}};
    for (auto [in, out] : cases) {
        img->SetFillAmount(in);
        EXPECT_EQ(img->FillAmount(), out) << in;
    }
    img->SetFillAmount(0.25f);
    const uint64_t since = Debug::NextSeq();
    img->SetFillAmount(NAN);
    EXPECT_EQ(img->FillAmount(), 0.25f);
    EXPECT_TRUE(Debug::Contains("NaN", since));
}

// Reads components through their described fields, so the JSON keys are part of what the driver
// depends on. The numbers within each position, size and image colour differ from one another,
// which would reveal swapped parts.
TEST(UiInspect, DriverSeesTheFieldsItReads) {
    Engine engine;
    Screen::SetSize(1080, 1920);
    RectTransform* canvas = uitest::MakeCanvas();
    RectTransform* box = uitest::MakeBox("Box", canvas, {12, 34}, {56, 78});
    SceneObject* o = box->gameObject();
    o->GetComponent<Image>()->color = Color(1, 0.5f, 0, 0.25f);
    o->GetComponent<Image>()->SetFillAmount(0.5f);
    RectTransform* label = uitest::MakeBox("Label", box, {0, 0}, {50, 20}, false);
    Text* text = label->gameObject()->AddComponent<Text>();
    text->text = "Lvl: 3";
    Button* b = o->AddComponent<Button>();
    b->interactable = false;

    const Json rt = box->Type().FieldsJson(*box);
    EXPECT_EQ(rt["anchoredPosition"], Json::array({12.0f, 34.0f}));
    EXPECT_EQ(rt["sizeDelta"], Json::array({56.0f, 78.0f}));
    EXPECT_TRUE(rt.contains("localPosition"));
    const Json img = o->GetComponent<Image>()->Type().FieldsJson(*o->GetComponent<Image>());
    EXPECT_EQ(img["fillAmount"], 0.5f);
    EXPECT_EQ(img["color"], Json::array({1.0f, 0.5f, 0.0f, 0.25f}));
    // Not set above, so this checks the default, as does the white text colour below.
    EXPECT_EQ(img["raycastTarget"], true);
    const Json tx = text->Type().FieldsJson(*text);
    EXPECT_EQ(tx["text"], "Lvl: 3");
    EXPECT_EQ(tx["color"], Json::array({1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(b->Type().FieldsJson(*b)["interactable"], false);
}

}  // namespace
}  // namespace rf
