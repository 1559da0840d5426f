// RectTransform: a Transform that also lays out a rectangle inside its parent's rectangle
// (anchors, pivot, anchored position, size delta), and the conversions between canvas units and
// screen pixels that the event system, the renderer and the automation driver rely on.
#pragma once

#include <array>

#include "engine/core/transform.h"
#include "engine/core/types.h"

namespace rf {

class Canvas;
class CanvasGroup;
class Graphic;

/// An axis-aligned rectangle: (x, y) is its minimum corner. In screen pixels that is the top-left
/// corner (y grows downwards); in canvas units it is the bottom-left corner (y grows upwards).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included, so a point on the border of two touching rects hits both.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Layout rules:
// - The rect's size is (anchorMax - anchorMin) * parent size + sizeDelta; with both anchors at
//   one point the size is just sizeDelta.
// - anchoredPosition is the pivot's offset from the anchor reference point (the anchors' box,
//   interpolated at the pivot). It is not stored separately: localPosition.xy is the truth, so a
//   tween of localPosition and a tween of anchoredPosition move the same thing.
// - When the parent's rect changes size, children keep their anchoredPosition (corner-anchored
//   widgets stay in their corner). The layout is brought up to date by every query below, by
//   the size/anchor/pivot setters (for the whole subtree) and by the event system each frame.
// - Moved to another parent, a rect keeps its local position when that move set it (keeping the
//   world position); when the move left the local position alone (SetParent(p, false),
//   Instantiate under a parent) it keeps its anchoredPosition instead.
// - Under a Canvas the world space is screen pixels, origin top left, y down (the same space
//   as rf::Input), so Transform::Position() of a UI object is where it shows on the screen.
class RectTransform final : public Transform {
    RF_COMPONENT(RectTransform)
public:
    static void Describe(Description<RectTransform>& d);

    RectTransform() { isRect_ = true; }
    RectTransform(const RectTransform&) = default;

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    /// Both anchors at once (one point, or a stretch box).
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    /// Sets sizeDelta so that the rect has this size under its current anchors.
    void SetSize(Vector2 size);

    /// The rect in its own local space (canvas units, relative to the pivot, y up).
    Rect LocalRect() const;
    /// The rect in its root canvas's units (relative to the canvas centre, y up), ignoring
    /// rotation (the bounds of the rotated rect).
    Rect CanvasRect() const;
    /// The on-screen bounds in pixels (origin top left, y down): click at ScreenRect().Center().
    Rect ScreenRect() const;
    /// The four corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<Vector2, 4> ScreenCorners() const;
    /// Screen pixel -> this rect's local space (canvas units relative to the pivot) and back.
    Vector2 ScreenToLocal(Vector2 screenPixels) const;
    Vector2 LocalToScreen(Vector2 local) const;
    bool ContainsScreenPoint(Vector2 screenPixels) const;

    /// The outermost canvas above (or on) this object, or null.
    Canvas* RootCanvas() const;

    /// Brings localPosition in line with the parent's current rect (see the rules above).
    void UpdateLayout() const;
    /// UpdateLayout for every RectTransform below this one (parents first).
    void UpdateChildLayouts() const;
    /// UpdateChildLayouts for only the rects below this one that were given their place after
    /// `revision` (a SceneObject subtree revision), each with everything below it: the other
    /// rects' parents did not move, and a size change lays out its own subtree at once.
    void UpdateChildLayoutsPlacedAfter(uint64_t revision) const;

    // ---- used by the UI components on the same object --------------------------------------
    Graphic* AttachedGraphic() const;
    CanvasGroup* AttachedGroup() const;
    void AttachGraphic(Graphic* g);
    void AttachGroup(CanvasGroup* g);

    /// The parent's local rect when the parent is a RectTransform; a zero rect otherwise.
    Rect ParentRect() const;
    /// The size this rect would have inside a parent rect of `parentSize`.
    Vector2 SizeIn(Vector2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }
    /// The anchor reference point inside a parent rect.
    Vector2 AnchorReferenceIn(const Rect& parent) const;
    /// UpdateLayout with the parent's rect and id already known (the top-down layout pass).
    void LayoutWithin(const Rect& parent, uint64_t parentId) const;

private:
    void RelayoutSubtree();
    uint64_t ParentIdentity() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};

    // The layout last applied: the anchor reference point localPosition was measured against,
    // the parent it belonged to and the local position right after. Mutable because a query
    // brings them up to date, like a cache.
    mutable Vector2 ref_{0, 0};
    mutable uint64_t refParent_ = 0;
    mutable Vector2 lastLocal_{0, 0};

    Ref<Graphic> graphic_;
    Ref<CanvasGroup> group_;
};

/// The RectTransform of an object, or null when it has a plain Transform.
inline RectTransform* AsRect(Transform* t) { return t && t->IsRect() ? static_cast<RectTransform*>(t) : nullptr; }
inline const RectTransform* AsRect(const Transform* t) {
    return t && t->IsRect() ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace rf
