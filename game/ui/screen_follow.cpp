// ScreenFollow: keeping a UI element over its 3D anchor.
#include "game/ui/screen_follow.h"

#include "engine/core/game_wide_state.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace rf {

namespace {
RF_GAME_WIDE_STATE("ScreenFollow", [] { ScreenFollow::layer = nullptr; });
}  // namespace

RF_COMPONENT_IMPL(ScreenFollow)

void ScreenFollow::Describe(Description<ScreenFollow>& d) {
    d.Ref("target", &ScreenFollow::target);
    d.Field("worldOffset", &ScreenFollow::worldOffset);
    d.Field("offset", &ScreenFollow::offset);
    // A follower without a target has nothing to carry over the layer.
    d.NeedsRef("target");
}

void ScreenFollow::Start() {
    RectTransform* t = target.Get();
    RectTransform* l = layer.Get();
    if (!t || !l) return;
    t->SetParent(l, false);
    moved_ = true;
    // Off screen the element only stops drawing: a bar that counts hits keeps counting them.
    CanvasGroup* hide = t->gameObject()->AddComponent<CanvasGroup>();
    hide->alpha = 0;
    hide->blocksRaycasts = false;
    hide->SetEnabled(false);
    hidden_ = hide;
    LateUpdate();
}

void ScreenFollow::OnEnable() {
    if (RectTransform* t = target.Get(); t && moved_) t->gameObject()->SetActive(true);
}

void ScreenFollow::OnDisable() {
    if (RectTransform* t = target.Get(); t && moved_) t->gameObject()->SetActive(false);
}

void ScreenFollow::OnDestroy() {
    if (RectTransform* t = target.Get(); t && moved_) Destroy(t->gameObject());
}

void ScreenFollow::LateUpdate() {
    RectTransform* t = target.Get();
    const RectTransform* l = layer.Get();
    const Camera* cam = Camera::Main();
    if (!t || !l || !moved_ || !cam) return;
    const Canvas* canvas = l->gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return;
    const Vector3 screen = cam->WorldToScreenPoint(transform()->Position() + worldOffset);
    const bool inFront = screen.z > 0;
    if (CanvasGroup* hide = hidden_.Get(); hide && hide->Enabled() == inFront) hide->SetEnabled(!inFront);
    if (!inFront) return;
    const Vector2 units = canvas->ScreenToCanvas({screen.x, screen.y});
    t->SetAnchoredPosition(units + offset);
}

}  // namespace rf
