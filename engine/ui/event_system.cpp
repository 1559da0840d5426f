// Pointer hit testing over the canvases and delivery of the pointer notifications.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace rf {

Vector2 PointerEventData::LocalPositionIn(const RectTransform& rect) const { return rect.ScreenToLocal(position); }

// ---- canvases -------------------------------------------------------------------------------

uint64_t EventSystem::RegisterCanvas(Canvas* c) {
    UnregisterCanvas(c);
    canvases_.emplace_back(c);
    return nextSeq_++;
}

void EventSystem::UnregisterCanvas(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return r.Get() == c || !r.Get(); });
}

const std::vector<Canvas*>& EventSystem::CanvasesInDrawOrder() {
    std::vector<Canvas*>& out = order_;
    out.clear();
    for (const auto& r : canvases_)
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled() && c->IsRootCanvas() && c->rectTransform())
            out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->EnableSequence() < b->EnableSequence();
    });
    return out;
}

void EventSystem::UpdateLayouts() {
    // The setters of a rect lay out its subtree at once; what they cannot see is an object
    // moved to another parent, a canvas new to the drawing order and a new screen size or
    // scale. A canvas new to the order or fitted to a new screen walks its whole tree again;
    // under a canvas where objects moved, only the moved objects' subtrees are laid out; a
    // change in the 3D world, or under another canvas, lays out nothing here.
    const std::vector<Canvas*>& order = CanvasesInDrawOrder();
    for (Canvas* c : order) {
        const bool fitted = c->ApplyScreen();
        const bool isNew = std::find(laidOut_.begin(), laidOut_.end(), c) == laidOut_.end();
        if (fitted || isNew)
            c->UpdateLayout();
        else if (c->HierarchyChangedSinceLayout())
            c->UpdateMovedLayouts();
    }
    if (laidOut_ != order) laidOut_ = order;
}

// ---- hit testing ----------------------------------------------------------------------------
//
// One walk per canvas from the top of the drawing order down, carrying a 2D affine map from
// each rect's local space to screen pixels. UI rotates only about z, so the 2D part of the
// transform is exact for it; this keeps the test to a few multiplications per element.

namespace {

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty

    Affine Then(const Affine& l) const {  // this * l
        return {a * l.a + c * l.b, b * l.a + d * l.b,        a * l.c + c * l.d,
                b * l.c + d * l.d, a * l.tx + c * l.ty + tx, b * l.tx + d * l.ty + ty};
    }
};

Affine LocalAffine(const RectTransform& rt) {
    const Vector3 p = rt.LocalPosition();
    const Vector3 s = rt.LocalScale();
    const Quaternion q = rt.LocalRotation();
    if (q.w == 1.0f) return {s.x, 0, 0, s.y, p.x, p.y};
    const glm::mat3 r = glm::mat3_cast(q);
    return {r[0][0] * s.x, r[0][1] * s.x, r[1][0] * s.y, r[1][1] * s.y, p.x, p.y};
}

// An object a finger presses, clicks, drags or drops on: its touch is at least a finger's.
bool IsControl(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        const Component* p = c.get();
        if (dynamic_cast<const IPointerClickHandler*>(p) || dynamic_cast<const IPointerDownHandler*>(p) ||
            dynamic_cast<const IBeginDragHandler*>(p) || dynamic_cast<const IDropHandler*>(p))
            return true;
    }
    return false;
}

float MinTouchPixels() { return EventSystem::kMinTouchPoints * Screen::PixelsPerPoint(); }

// A control the object belongs to: itself or the nearest ancestor that is one (a button's label).
bool BelongsToControl(const SceneObject* o) {
    for (; o; o = o->ParentObject())
        if (IsControl(*o)) return true;
    return false;
}

struct HitWalk {
    Vector2 point;
    bool all;
    bool grow;  // controls take a finger's touch, not only their drawing
    std::vector<SceneObject*>* out;

    // True once a hit ends the search (only when not collecting all hits).
    bool Visit(SceneObject& o, const RectTransform& rt, const Affine& parent, Vector2 parentSize, bool root) {
        if (!o.ActiveSelf()) return false;
        if (const CanvasGroup* g = rt.AttachedGroup(); g && !g->blocksRaycasts && g->IsActiveAndEnabled()) return false;
        const Vector2 size = root ? rt.SizeDelta() : rt.SizeIn(parentSize);
        const Affine m = parent.Then(LocalAffine(rt));
        const auto& children = o.Children();
        for (std::size_t i = children.size(); i-- > 0;) {
            SceneObject& ch = *children[i];
            if (const RectTransform* crt = AsRect(ch.transform()))
                if (Visit(ch, *crt, m, size, false)) return true;
        }
        const Graphic* gr = rt.AttachedGraphic();
        if (!gr || !gr->CatchesPointer()) return false;
        const float det = m.a * m.d - m.b * m.c;
        if (det == 0.0f) return false;
        const float inv = 1.0f / det;
        const float px = point.x - m.tx, py = point.y - m.ty;
        const float lx = (m.d * px - m.c * py) * inv;
        const float ly = (m.a * py - m.b * px) * inv;
        const Vector2 pivot = rt.Pivot();
        float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, w = size.x, h = size.y;
        if (grow && IsControl(o)) {  // grown around the centre to a finger's touch, in local units
            const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
            const float minW = sx > 0 ? MinTouchPixels() / sx : w, minH = sy > 0 ? MinTouchPixels() / sy : h;
            if (w < minW) x0 -= (minW - w) / 2, w = minW;
            if (h < minH) y0 -= (minH - h) / 2, h = minH;
        }
        if (lx < x0 || lx > x0 + w || ly < y0 || ly > y0 + h) return false;
        out->push_back(&o);
        return !all;
    }
};

}  // namespace

void EventSystem::Collect(Vector2 p, bool all, std::vector<SceneObject*>& out) {
    const std::vector<Canvas*>& order = CanvasesInDrawOrder();
    const auto walk = [&](bool grow) {
        HitWalk w{p, all, grow, &out};
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            RectTransform* rt = (*it)->rectTransform();
            SceneObject* o = rt->gameObject();
            const bool root = o->ParentObject() == nullptr;
            Affine parent;
            if (!root) {  // a canvas below plain transforms: start from its parent's world matrix
                const Matrix4 m = rt->Parent()->LocalToWorldMatrix();
                parent = {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]};
            }
            if (w.Visit(*o, *rt, parent, {0, 0}, true)) return;
        }
    };
    if (!all) {
        // A finger inside a control's drawing means that control, even where a smaller
        // neighbour's grown touch reaches over it; only a finger beside every drawing takes
        // the grown touches.
        walk(false);
        if (!out.empty() && BelongsToControl(out.front())) return;
        out.clear();
    }
    walk(true);
}

Rect EventSystem::TouchRect(const RectTransform& rect) {
    Rect r = rect.ScreenRect();
    if (!rect.gameObject() || !IsControl(*rect.gameObject())) return r;
    const float min = MinTouchPixels();
    if (r.width < min) r.x -= (min - r.width) / 2, r.width = min;
    if (r.height < min) r.y -= (min - r.height) / 2, r.height = min;
    return r;
}

SceneObject* EventSystem::Raycast(Vector2 screenPixels) {
    hits_.clear();
    Collect(screenPixels, false, hits_);
    return hits_.empty() ? nullptr : hits_.front();
}

std::vector<SceneObject*> EventSystem::RaycastAll(Vector2 screenPixels) {
    std::vector<SceneObject*> hits;
    Collect(screenPixels, true, hits);
    return hits;
}

// ---- delivery -------------------------------------------------------------------------------

namespace {

template <class I>
bool Handles(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

template <class I>
SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->ParentObject())
        if (Handles<I>(*o)) return o;
    return nullptr;
}

SceneObject* FindDragHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->ParentObject())
        if (Handles<IBeginDragHandler>(*o) || Handles<IDragHandler>(*o) || Handles<IEndDragHandler>(*o)) return o;
    return nullptr;
}

// Runs `call` on every enabled component of `target` implementing I. The receivers are listed
// first: a handler may add, remove or disable components while the others wait.
template <class I, class F>
void Deliver(const Ref<SceneObject>& target, F&& call) {
    SceneObject* o = target.Get();
    if (!o) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : o->Components())
        if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) receivers.emplace_back(c.get());
    for (const auto& r : receivers) {
        Component* c = r.Get();
        if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<I*>(c));
    }
}

}  // namespace

void EventSystem::PointAt(Vector2 pos) {
    data_.delta = hadPosition_ ? pos - data_.position : Vector2(0, 0);
    data_.position = pos;
    hadPosition_ = true;
    data_.pointerCurrentRaycast = Raycast(pos);
    hitStale_ = false;
    UpdateCanvasPosition();
}

void EventSystem::Tick() {
    UpdateLayouts();
    // Every press and release of the frame in the order they came, each where it happened.
    for (const PointerEdge& e : Input::PointerEdges()) {
        PointAt(e.position);
        if (e.down) {
            Press(data_.pointerCurrentRaycast.Get());
        } else if (pressing_) {
            Release(e.cancelled);
        }
    }
    const Vector2 pos = Input::MousePosition();
    if (!pressing_ && Input::PointerEdges().empty()) {
        // Nothing is pressed: no handler needs the object under the pointer until someone asks.
        data_.delta = hadPosition_ ? pos - data_.position : Vector2(0, 0);
        data_.position = pos;
        hadPosition_ = true;
        hitStale_ = true;
        return;
    }
    if (!Input::PointerEdges().empty() || pos != data_.position || hitStale_)
        PointAt(pos);
    else
        data_.delta = Vector2(0, 0);
    if (pressing_ && Input::PointerIsDown()) Move();
}

bool EventSystem::IsPointerOverUI() {
    if (hitStale_) {
        data_.pointerCurrentRaycast = Raycast(data_.position);
        hitStale_ = false;
    }
    return data_.pointerCurrentRaycast.Get() != nullptr;
}

void EventSystem::UpdateCanvasPosition() {
    const SceneObject* from = data_.pointerDrag.Get();
    if (!from || !data_.dragging) from = data_.rawPointerPress.Get();
    if (!from) from = data_.pointerCurrentRaycast.Get();
    const Canvas* canvas = nullptr;
    if (from)
        if (const RectTransform* rt = AsRect(from->transform())) canvas = rt->RootCanvas();
    if (!canvas) {
        const auto& order = order_;
        canvas = order.empty() ? nullptr : order.back();
    }
    data_.canvasPosition = canvas ? canvas->ScreenToCanvas(data_.position) : data_.position;
}

void EventSystem::Press(SceneObject* hit) {
    pressing_ = true;
    data_.pressPosition = data_.position;
    data_.rawPointerPress = hit;
    data_.dragging = false;
    data_.eligibleForClick = true;
    // Work out every receiver before the first handler runs: a pointer-down handler may
    // re-parent or hide the object, which must not change who gets the rest of this press.
    SceneObject* down = FindHandler<IPointerDownHandler>(hit);
    clickTarget_ = FindHandler<IPointerClickHandler>(hit);
    upTarget_ = FindHandler<IPointerUpHandler>(hit);
    data_.pointerPress = down ? down : clickTarget_.Get();
    data_.pointerDrag = FindDragHandler(hit);
    UpdateCanvasPosition();
    Deliver<IPointerDownHandler>(Ref<SceneObject>(down), [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Move() {
    if (!data_.dragging) {
        if (!data_.pointerDrag.Get()) return;
        const Vector2 moved = data_.position - data_.pressPosition;
        if (glm::dot(moved, moved) < pixelDragThreshold * pixelDragThreshold) return;
        data_.dragging = true;
        data_.eligibleForClick = false;
        UpdateCanvasPosition();
        Deliver<IBeginDragHandler>(data_.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        // The drag takes the press over: a pressed control other than the dragged object is
        // released now rather than left looking pressed until the pointer comes up.
        if (upTarget_.Get() && upTarget_.Get() != data_.pointerDrag.Get()) {
            Deliver<IPointerUpHandler>(upTarget_, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            upTarget_ = nullptr;
            data_.pointerPress = nullptr;
        }
        Deliver<IDragHandler>(data_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data_); });
        return;
    }
    if (data_.delta == Vector2(0, 0)) return;
    Deliver<IDragHandler>(data_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(bool cancelled) {
    data_.cancelled = cancelled;
    if (cancelled) data_.eligibleForClick = false;
    Deliver<IPointerUpHandler>(upTarget_, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    if (data_.eligibleForClick) {
        SceneObject* click = clickTarget_.Get();
        if (click && click == FindHandler<IPointerClickHandler>(data_.pointerCurrentRaycast.Get()))
            Deliver<IPointerClickHandler>(clickTarget_, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    if (data_.dragging && data_.pointerDrag.Get()) {
        // The object under the pointer was found before any handler of this frame ran; if a
        // handler destroyed or hid it since, the drop goes nowhere.
        SceneObject* under = data_.pointerCurrentRaycast.Get();
        if (!cancelled && under && under->ActiveInHierarchy()) {
            Ref<SceneObject> drop(FindHandler<IDropHandler>(under));
            Deliver<IDropHandler>(drop, [&](IDropHandler& h) { h.OnDrop(data_); });
        }
        Deliver<IEndDragHandler>(data_.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    }
    pressing_ = false;
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.cancelled = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
    upTarget_ = nullptr;
    clickTarget_ = nullptr;
}

}  // namespace rf
