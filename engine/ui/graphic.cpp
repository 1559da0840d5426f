// Graphic registration with its RectTransform, which the pointer hit test reads.
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace rf {

RectTransform* Graphic::rectTransform() const { return AsRect(transform()); }

float Graphic::DrawnAlpha() const { return color.a * CanvasGroup::CombinedAlpha(gameObject()); }

void Graphic::OnEnable() {
    if (RectTransform* rt = rectTransform(); rt && !rt->AttachedGraphic()) rt->AttachGraphic(this);
}

void Graphic::OnDisable() {
    RectTransform* rt = rectTransform();
    if (!rt || rt->AttachedGraphic() != this) return;
    rt->AttachGraphic(nullptr);
    // An object switched off (or destroyed) disables its graphics one by one: none of them can
    // take over, and looking for one each time would make the end of N graphics cost N * N.
    if (!gameObject()->ActiveInHierarchy()) return;
    for (Graphic* g : gameObject()->GetComponents<Graphic>())
        if (g != this && g->IsActiveAndEnabled()) {
            rt->AttachGraphic(g);
            break;
        }
}

}  // namespace rf
