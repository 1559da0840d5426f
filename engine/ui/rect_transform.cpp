// Rect layout inside the parent rect, and the mapping between local canvas units and screen
// pixels through the transform chain.
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace rf {

RF_COMPONENT_IMPL(RectTransform)

void RectTransform::Describe(Description<RectTransform>& d) {
    d.Passive();
    d.Field(
        "position", [](const RectTransform& t) { return t.Position(); },
        [](RectTransform& t, Vector3 v) { t.SetPosition(v); });
    d.Field(
        "localPosition", [](const RectTransform& t) { return t.LocalPosition(); },
        [](RectTransform& t, Vector3 v) { t.SetLocalPosition(v); });
    d.Field(
        "localScale", [](const RectTransform& t) { return t.LocalScale(); },
        [](RectTransform& t, Vector3 v) { t.SetLocalScale(v); });
    d.Field(
        "eulerAngles", [](const RectTransform& t) { return t.EulerAngles(); },
        [](RectTransform& t, Vector3 v) { t.SetEulerAngles(v); });
    d.Field("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition);
    d.Field("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta);
    d.Field("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin);
    d.Field("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax);
    d.Field("pivot", &RectTransform::Pivot, &RectTransform::SetPivot);
    d.Field("screenRect", [](const RectTransform& t) {
        const Rect r = t.ScreenRect();
        return Vector4(r.x, r.y, r.width, r.height);
    });
    d.Op("SetActive", 1,
         [](RectTransform& t, const std::vector<Json>& args) { return Transform::SetActiveOp(t, args); });
    d.HiddenRef(&RectTransform::graphic_);
    d.HiddenRef(&RectTransform::group_);
}

Graphic* RectTransform::AttachedGraphic() const { return graphic_.Get(); }
CanvasGroup* RectTransform::AttachedGroup() const { return group_.Get(); }
void RectTransform::AttachGraphic(Graphic* g) { graphic_ = g; }
void RectTransform::AttachGroup(CanvasGroup* g) { group_ = g; }

// ---- layout ---------------------------------------------------------------------------------

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    UpdateLayout();  // measure the current anchored position against the old anchors
    anchorMin_ = min;
    anchorMax_ = max;
    RelayoutSubtree();
}

void RectTransform::SetPivot(Vector2 v) {
    UpdateLayout();
    pivot_ = v;
    RelayoutSubtree();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    UpdateLayout();
    sizeDelta_ = v;
    RelayoutSubtree();
}

void RectTransform::SetSize(Vector2 size) {
    const Transform* p = Parent();
    const Vector2 parentSize = AsRect(p) ? ParentRect().Size() : Vector2(0, 0);
    SetSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

Vector2 RectTransform::AnchoredPosition() const {
    UpdateLayout();
    return Vector2(localPosition_) - ref_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    UpdateLayout();
    const Vector2 local = ref_ + v;
    localPosition_.x = local.x;
    localPosition_.y = local.y;
    lastLocal_ = local;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = AsRect(Parent());
    return p ? p->LocalRect() : Rect{};
}

Rect RectTransform::LocalRect() const {
    const RectTransform* p = AsRect(Parent());
    const Vector2 size = p ? SizeIn(p->LocalRect().Size()) : sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReferenceIn(const Rect& parent) const {
    const Vector2 lo = parent.Min() + parent.Size() * anchorMin_;
    const Vector2 hi = parent.Min() + parent.Size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

uint64_t RectTransform::ParentIdentity() const {
    const SceneObject* o = gameObject();
    const SceneObject* p = o ? o->ParentObject() : nullptr;
    return p ? p->Id() : 0;
}

void RectTransform::UpdateLayout() const { LayoutWithin(ParentRect(), ParentIdentity()); }

void RectTransform::LayoutWithin(const Rect& parent, uint64_t parentId) const {
    const Vector2 newRef = AnchorReferenceIn(parent);
    Vector2 local(localPosition_);
    if (parentId != refParent_) {
        // A new parent: keep the anchored position unless the move itself placed the rect.
        if (local == lastLocal_) local += newRef - ref_;
        refParent_ = parentId;
    } else if (newRef != ref_) {
        // Only shift when the reference moved: re-adding an unchanged offset would let
        // rounding creep into positions that nobody touched.
        local += newRef - ref_;
    }
    ref_ = newRef;
    lastLocal_ = local;
    auto* self = const_cast<RectTransform*>(this);
    self->localPosition_.x = local.x;
    self->localPosition_.y = local.y;
}

namespace {
void LayoutChildren(const RectTransform& parent, const Rect& parentRect) {
    const SceneObject* o = parent.gameObject();
    if (!o) return;
    const uint64_t id = o->Id();
    for (const auto& ch : o->Children()) {
        const RectTransform* r = AsRect(ch->transform());
        if (!r) continue;
        r->LayoutWithin(parentRect, id);
        const Vector2 size = r->SizeIn(parentRect.Size());
        const Vector2 pivot = r->Pivot();
        LayoutChildren(*r, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y});
    }
}

void LayoutChildrenPlacedAfter(const RectTransform& parent, const Rect& parentRect, uint64_t revision) {
    const SceneObject* o = parent.gameObject();
    if (!o) return;
    const uint64_t id = o->Id();
    for (const auto& ch : o->Children()) {
        if (ch->SubtreeRevision() <= revision) continue;  // nothing moved in there
        const RectTransform* r = AsRect(ch->transform());
        if (!r) continue;
        const Vector2 size = r->SizeIn(parentRect.Size());
        const Vector2 pivot = r->Pivot();
        const Rect own{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        if (ch->PlacedRevision() > revision) {
            r->LayoutWithin(parentRect, id);
            LayoutChildren(*r, own);
        } else {
            LayoutChildrenPlacedAfter(*r, own, revision);
        }
    }
}
}  // namespace

void RectTransform::UpdateChildLayouts() const { LayoutChildren(*this, LocalRect()); }

void RectTransform::UpdateChildLayoutsPlacedAfter(uint64_t revision) const {
    LayoutChildrenPlacedAfter(*this, LocalRect(), revision);
}

void RectTransform::RelayoutSubtree() {
    UpdateLayout();
    UpdateChildLayouts();
}

// ---- canvas and screen ----------------------------------------------------------------------

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = gameObject(); o; o = o->ParentObject())
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
// Brings the screen placement of the root canvas and the layout of every rect from it down to
// `self` up to date, so that a query right after a change sees the change.
void SyncChain(const RectTransform& self) {
    if (Canvas* c = self.RootCanvas()) c->ApplyScreen();
    std::vector<const RectTransform*> chain;
    for (const Transform* t = &self; t; t = t->Parent())
        if (const RectTransform* r = AsRect(t)) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->UpdateLayout();
}
}  // namespace

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    SyncChain(*this);
    const Rect r = LocalRect();
    const Matrix4 m = LocalToWorldMatrix();
    auto at = [&](float x, float y) { return Vector2(m * Vector4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Rect RectTransform::ScreenRect() const {
    const auto c = ScreenCorners();
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectTransform::CanvasRect() const {
    const Canvas* canvas = RootCanvas();
    const auto c = ScreenCorners();
    Vector2 lo{0, 0}, hi{0, 0};
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Vector2 p = canvas ? canvas->ScreenToCanvas(c[i]) : c[i];
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPixels) const {
    SyncChain(*this);
    return Vector2(glm::inverse(LocalToWorldMatrix()) * Vector4(screenPixels, 0, 1));
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    SyncChain(*this);
    return Vector2(LocalToWorldMatrix() * Vector4(local, 0, 1));
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPixels) const {
    return LocalRect().Contains(ScreenToLocal(screenPixels));
}

}  // namespace rf
