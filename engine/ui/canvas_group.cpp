// Group alpha and interaction switches.
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace rf {

RF_COMPONENT_IMPL(CanvasGroup)

void CanvasGroup::Describe(Description<CanvasGroup>& d) {
    d.Passive();
    d.Field("alpha", &CanvasGroup::alpha);
    d.Field("interactable", &CanvasGroup::interactable);
    d.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

float CanvasGroup::CombinedAlpha(const SceneObject* obj) {
    float a = 1;
    for (const SceneObject* o = obj; o; o = o->ParentObject())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsActiveAndEnabled()) a *= std::isfinite(g->alpha) ? std::clamp(g->alpha, 0.0f, 1.0f) : 1.0f;
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->ParentObject())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->IsActiveAndEnabled() && !g->interactable) return false;
    return true;
}

void CanvasGroup::OnEnable() {
    if (RectTransform* rt = AsRect(transform()); rt && !rt->AttachedGroup()) rt->AttachGroup(this);
}

void CanvasGroup::OnDisable() {
    if (RectTransform* rt = AsRect(transform()); rt && rt->AttachedGroup() == this) {
        rt->AttachGroup(nullptr);
        // Another enabled group on the same object takes over.
        for (CanvasGroup* g : gameObject()->GetComponents<CanvasGroup>())
            if (g != this && g->IsActiveAndEnabled()) {
                rt->AttachGroup(g);
                break;
            }
    }
}

}  // namespace rf
