// Canvas placement on the screen and registration with the event system.
#include "engine/ui/canvas.h"

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace rf {

// Fits a root canvas to the screen and converts between screen pixels, with y running down from
// the top left, and canvas units, with y running up from the centre. Enabling registers the canvas
// with the event system and applies the screen at once; UpdateLayout applies it again and then
// lays out the children. Both layout methods store the subtree revision they ended at, which
// HierarchyChangedSinceLayout compares with the current one.
RF_COMPONENT_IMPL(Canvas)

void Canvas::Describe(Description<Canvas>& d) {
    d.Passive();
    d.Field("sortingOrder", &Canvas::sortingOrder);
    d.Field("scaleFactor", [](const Canvas& c) { return c.ScaleFactor(); });
    d.Field("size", [](const Canvas& c) { return c.Size(); });
}

float Canvas::ScaleFactor() const {
    const CanvasScaler* s = GetComponent<CanvasScaler>();
    const float f = s ? s->ScaleFactor() : 1.0f;
    // Callers divide by this factor, so zero, negative and NaN values fall back to 1.
    return f > 0 ? f : 1.0f;
}

Vector2 Canvas::Size() const {
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

RectTransform* Canvas::rectTransform() const { return AsRect(transform()); }

bool Canvas::IsRootCanvas() const {
    // The walk starts at the parent, so the canvas does not count itself; any canvas further up
    // makes this one nested, and ApplyScreen then leaves its rectangle alone.
    for (const SceneObject* o = gameObject() ? gameObject()->ParentObject() : nullptr; o; o = o->ParentObject())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Vector2 Canvas::ScreenToCanvas(Vector2 px) const {
    const float s = ScaleFactor();
    // On a 1920x1080 screen at scale 2, the top right pixel position (1920, 0) becomes (480, 270).
    return {(px.x - Screen::Width() * 0.5f) / s, (Screen::Height() * 0.5f - px.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 u) const {
    const float s = ScaleFactor();
    return {Screen::Width() * 0.5f + u.x * s, Screen::Height() * 0.5f - u.y * s};
}

bool Canvas::ApplyScreen() {
    RectTransform* rt = rectTransform();
    if (!rt) {
        if (!reportedPlainTransform_) {
            reportedPlainTransform_ = true;
            Debug::LogError(
                fmt::format("canvas {} needs a RectTransform (create it with CreateWith<RectTransform>)", Name()),
                this);
        }
        return false;
    }
    if (!IsRootCanvas()) return false;
    const float s = ScaleFactor();
    const Vector3 pos(Screen::Width() * 0.5f, Screen::Height() * 0.5f, 0);
    // The negative y scale turns the canvas's upward y into the screen's downward y, matching
    // CanvasToScreen.
    const Vector3 scale(s, -s, 1);
    const Vector2 size = Size();
    const bool changed = rt->LocalPosition() != pos || rt->LocalScale() != scale || rt->SizeDelta() != size ||
                         rt->Pivot() != Vector2(0.5f) || rt->LocalRotation() != Quaternion(1, 0, 0, 0);
    if (!changed) return false;
    rt->SetLocalRotation(Quaternion(1, 0, 0, 0));
    rt->SetLocalScale(scale);
    // Pivot and size first: they relayout the children against the new canvas size.
    rt->SetPivot(Vector2(0.5f));
    rt->SetSizeDelta(size);
    rt->SetLocalPosition(pos);
    rt->UpdateLayout();
    return true;
}

void Canvas::UpdateLayout() {
    ApplyScreen();
    if (RectTransform* rt = rectTransform()) rt->UpdateChildLayouts();
    // Read after the layout, so revision changes made by the pass itself do not count as new ones.
    if (const SceneObject* o = gameObject()) laidOutRevision_ = o->SubtreeRevision();
    ++layoutPasses_;
}

void Canvas::UpdateMovedLayouts() {
    const SceneObject* o = gameObject();
    RectTransform* rt = rectTransform();
    if (!o || !rt) return;
    // The old revision must be passed before it is overwritten below, or changes since the last
    // layout would be missed.
    rt->UpdateChildLayoutsPlacedAfter(laidOutRevision_);
    laidOutRevision_ = o->SubtreeRevision();
    ++movedLayouts_;
}

bool Canvas::HierarchyChangedSinceLayout() const {
    const SceneObject* o = gameObject();
    return o && o->SubtreeRevision() != laidOutRevision_;
}

void Canvas::OnEnable() {
    if (!Engine::HasCurrent()) return;
    enableSeq_ = Engine::Current().GetSystem<EventSystem>().RegisterCanvas(this);
    ApplyScreen();
}

void Canvas::OnDisable() {
    if (!Engine::HasCurrent()) return;
    if (EventSystem* es = Engine::Current().FindSystem<EventSystem>()) es->UnregisterCanvas(this);
}

}  // namespace rf
