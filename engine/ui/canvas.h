// Canvas: the root of a screen-space overlay UI. It places its RectTransform over the whole
// screen in canvas units (screen pixels / scale factor) and says in which order canvases draw.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class RectTransform;

// - Put it on a root object created with SceneObject::CreateWith<RectTransform>; a Canvas on
//   a plain Transform is logged and ignores the screen.
// - The scale factor comes from a CanvasScaler on the same object (1 without one).
// - The canvas owns its RectTransform's placement: the screen centre, scale (s, -s, 1) so that
//   canvas units (y up) land on screen pixels (y down), and a size of screen / s.
// - Canvases draw in ascending sortingOrder; equal orders draw in the order they were enabled.
//   A Canvas below another canvas is part of that canvas and has no order of its own.
class Canvas : public Component {
    RF_COMPONENT(Canvas)
public:
    static void Describe(Description<Canvas>& d);

    int sortingOrder = 0;

    float ScaleFactor() const;
    /// The canvas size in canvas units (the screen divided by the scale factor).
    Vector2 Size() const;
    RectTransform* rectTransform() const;
    bool IsRootCanvas() const;
    /// Screen pixels (top left, y down) <-> canvas units (from the canvas centre, y up).
    Vector2 ScreenToCanvas(Vector2 screenPixels) const;
    Vector2 CanvasToScreen(Vector2 canvasUnits) const;

    /// Fits the root rect to the current screen; when that changed anything, lays out the
    /// whole hierarchy below again. Returns whether it changed.
    bool ApplyScreen();
    /// ApplyScreen, then a full layout pass over every rect below.
    void UpdateLayout();
    /// True when an object below this canvas changed parent since its last layout.
    bool HierarchyChangedSinceLayout() const;
    /// Lays out again only the rects below that were given their place (moved, placed) since
    /// the last layout, each with its subtree.
    void UpdateMovedLayouts();
    /// Full layout passes over this canvas's tree, and the rects laid out again on their own
    /// after a move (tests and benches see what a frame re-lays).
    uint64_t LayoutPassCount() const { return layoutPasses_; }
    uint64_t MovedLayoutCount() const { return movedLayouts_; }

    /// Order among canvases of equal sortingOrder (later enabled draws on top).
    uint64_t EnableSequence() const { return enableSeq_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t enableSeq_ = 0;
    uint64_t laidOutRevision_ = 0;  // its object's subtree revision at the last layout pass
    uint64_t layoutPasses_ = 0;
    uint64_t movedLayouts_ = 0;
    bool reportedPlainTransform_ = false;
};

}  // namespace rf
