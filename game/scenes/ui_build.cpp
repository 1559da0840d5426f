// The scene UI builders: one place for how a panel, a label and a button are put together.
#include "game/scenes/ui_build.h"

namespace rf::scene_ui {

SceneObject* Box(const std::string& name, Transform* parent, const Place& p) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
    RectTransform* rt = AsRect(o->transform());
    rt->SetAnchors(p.anchor, p.anchor);
    rt->SetPivot(p.pivot);
    rt->SetSizeDelta(p.size);
    rt->SetAnchoredPosition(p.pos);
    return o;
}

SceneObject* Stretch(const std::string& name, Transform* parent) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
    RectTransform* rt = AsRect(o->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return o;
}

Image* AddImage(SceneObject* o, Color color, const std::string& sprite, float corner) {
    auto* img = o->AddComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    img->cornerRadius = corner;
    return img;
}

SceneObject* ImageBox(const std::string& name, Transform* parent, const Place& p, Color color,
                      const std::string& sprite, float corner) {
    SceneObject* o = Box(name, parent, p);
    AddImage(o, color, sprite, corner);
    return o;
}

Text* Label(const std::string& name, Transform* parent, const Place& p, const std::string& text, int fontSize,
            Color color, bool bold) {
    SceneObject* o = Box(name, parent, p);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    return t;
}

Button* ButtonBox(const std::string& name, Transform* parent, const Place& p, Color color, Component* target,
                  const std::string& op, std::vector<Json> args) {
    SceneObject* o = ImageBox(name, parent, p, color, "button", 24);
    auto* b = o->AddComponent<Button>();
    if (target) b->onClick.AddListener(target, op, std::move(args));
    return b;
}

SceneObject* Icon(const std::string& name, Transform* parent, const Place& p, const std::string& icon, Color color) {
    SceneObject* o = Box(name, parent, p);
    Image* img = AddImage(o, color, "");
    img->icon = icon;
    img->raycastTarget = false;
    return o;
}

std::unique_ptr<SceneObject> DetachedBox(const std::string& name, Vector2 size) {
    auto o = SceneObject::CreateDetachedWith<RectTransform>(name);
    AsRect(o->transform())->SetSizeDelta(size);
    return o;
}

}  // namespace rf::scene_ui
