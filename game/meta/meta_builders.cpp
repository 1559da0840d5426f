// The loading screen, the notice banner and the header counters as scene objects.
#include "game/meta/meta_builders.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/load_scene.h"
#include "game/meta/noti_manager.h"
#include "game/meta/ui_base.h"

namespace rf {
namespace {

// Above every screen canvas: a notice must never hide behind a panel.
constexpr int kBannerSortingOrder = 1000;
constexpr int kLoadingSortingOrder = 100;

const Color kPanelColor = Color::Hex(0x2B2D5C);
const Color kBarBackColor = Color::Hex(0x151733);
const Color kBarColor = Color::Hex(0xFFC93C);
const Color kTitleColor = Color::Hex(0xFFFFFF);

RectTransform* MakeRootCanvas(const std::string& name, int sortingOrder) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
    o->AddComponent<CanvasScaler>();
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return AsRect(o->transform());
}

RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
    RectTransform* rt = AsRect(o->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

RectTransform* MakeStretched(const std::string& name, Transform* parent) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
    RectTransform* rt = AsRect(o->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

Text* AddText(SceneObject* o, std::string text, int fontSize, Color color, bool bold) {
    Text* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return t;
}

/// A counter: an icon box with its amount text, anchored to the header's top edge.
Text* MakeCounter(const std::string& name, const std::string& textName, const char* icon, Transform* header,
                  Vector2 pos) {
    RectTransform* box = MakeRect(name, header, pos, {300, 90});
    Image* back = box->gameObject()->AddComponent<Image>();
    back->sprite = "panel";
    back->color = Color(0, 0, 0, 0.45f);
    back->cornerRadius = 45;
    back->raycastTarget = false;
    RectTransform* iconRect = MakeRect("Icon", box, {-105, 0}, {70, 70});
    Image* iconImage = iconRect->gameObject()->AddComponent<Image>();
    iconImage->icon = icon;
    iconImage->raycastTarget = false;
    RectTransform* amount = MakeRect(textName, box, {35, 0}, {200, 80});
    Text* t = AddText(amount->gameObject(), "0", 46, Color::White(), true);
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

}  // namespace

NotiManager* BuildNotiBanner() {
    RectTransform* root = MakeRootCanvas("NotiBanner", kBannerSortingOrder);
    RectTransform* from = MakeRect("PosFrom", root, {0, -150}, {10, 10});
    RectTransform* to = MakeRect("PosTo", root, {0, 250}, {10, 10});
    RectTransform* txt = MakeRect("TxtDes", root, {0, -150}, {1000, 120});
    // Hidden until the first notice: the flight makes it opaque.
    Text* text = AddText(txt->gameObject(), "", 56, Color(1, 1, 1, 0), true);
    // A dark plate behind the words: the notice flies over the white ropes and the bright HUD.
    text->backing = Color::Hex(0x1B1530, 0.82f);
    NotiManager* noti = root->gameObject()->AddComponent<NotiManager>();
    noti->txtDes = text;
    noti->posFrom = from;
    noti->posTo = to;
    return noti;
}

LoadScene* BuildLoadingScreen(float loadSpeed) {
    RectTransform* root = MakeRootCanvas("LoadingCanvas", kLoadingSortingOrder);
    RectTransform* screen = MakeStretched("LoadingScreen", root);
    Image* panel = screen->gameObject()->AddComponent<Image>();
    panel->sprite = "panel";
    panel->color = kPanelColor;

    RectTransform* title = MakeRect("Title", screen, {0, 300}, {1000, 220});
    AddText(title->gameObject(), "RINGFORGE", 150, kTitleColor, true);

    RectTransform* frame = MakeRect("LoadingBarFrame", screen, {0, -600}, {800, 70});
    Image* back = frame->gameObject()->AddComponent<Image>();
    back->sprite = "frame";
    back->color = kBarBackColor;
    back->cornerRadius = 35;
    RectTransform* barRect = MakeStretched("LoadingBar", frame);
    barRect->SetSizeDelta({-16, -16});
    Image* bar = barRect->gameObject()->AddComponent<Image>();
    bar->sprite = "button";
    bar->color = kBarColor;
    bar->cornerRadius = 27;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->SetFillAmount(0);

    LoadScene* load = root->gameObject()->AddComponent<LoadScene>();
    load->loadingScene = screen->gameObject();
    load->filledLoadingBar = bar;
    load->loadSpeed = loadSpeed;
    return load;
}

UIBase* BuildCurrencyHeader(Transform* canvas) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>("CurrencyHeader", canvas);
    RectTransform* header = AsRect(o->transform());
    header->SetAnchors({0, 1}, {1, 1});
    header->SetPivot({0.5f, 1});
    header->SetSizeDelta({0, 160});
    header->SetAnchoredPosition({0, 0});

    UIBase* base = o->AddComponent<UIBase>();
    base->txtMoney = MakeCounter("MoneyCounter", "TxtMoney", "coin", header, {-180, 0});
    base->txtGem = MakeCounter("GemCounter", "TxtGem", "gem", header, {180, 0});

    if (Application::IsDevMode()) {
        RectTransform* hack = MakeRect("BtnHack", header, {440, 0}, {140, 90});
        Image* img = hack->gameObject()->AddComponent<Image>();
        img->sprite = "button";
        img->color = Color::Hex(0xD94B4B);
        img->cornerRadius = 20;
        hack->gameObject()->AddComponent<Button>()->onClick.AddListener(base, "BtnHack");
        RectTransform* label = MakeStretched("Label", hack);
        AddText(label->gameObject(), "HACK", 34, Color::White(), true);
    }
    return base;
}

}  // namespace rf
