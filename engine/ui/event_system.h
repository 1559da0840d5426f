// EventSystem: turns the primary pointer of rf::Input into UI notifications (pointer down, up,
// click, drag start, drag steps, drop, drag end) on the objects under it. Ticked by the engine
// in Phase::Input, right after the frame's input edges; reach it with
// Engine::Current().GetSystem<EventSystem>() (a Canvas creates it when enabled).
#pragma once

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/pointer_events.h"

namespace rf {

class Canvas;
class RectTransform;
struct Rect;

// Who is hit:
// - The topmost raycast target under the pointer: an active object with an enabled Image (or a
//   Text with raycastTarget on) whose rect contains the point. Topmost means drawn last:
//   canvases by sortingOrder, within a canvas children over their parent and a later sibling
//   over an earlier one. An object under a CanvasGroup with blocksRaycasts off is passed over.
// - A control (an object with a press, click, drag or drop handler) drawn smaller than a finger
//   is hit within kMinTouchPoints around its centre (Screen::PixelsPerPoint() pixels a point):
//   the touch a phone needs, whatever the drawing's size. TouchRect gives that area.
// Who receives what (H = the nearest object, from the hit object up its parents, with an
// enabled component implementing the handler):
// - pointer down: H(down) of the hit.         pointer up: H(up) of where the press began.
// - click: on release, when H(click) of the release hit is H(click) of the press hit and no
//   drag has begun.
// - drag start / steps / end: the nearest object from the press hit up that implements any
//   drag handler. The drag starts once the pointer is pixelDragThreshold pixels away from the
//   press; a step follows at once and then in every frame the pointer moves. When the drag
//   starts, a pressed object other than the dragged one gets its pointer up there and then.
// - drop: H(drop) of the object under the pointer at release.
// - a cancelled press (rf::Input's cancelled release): pointer up and drag end as above, with
//   eventData.cancelled set, and no click and no drop: the gesture is abandoned.
// Order in a release frame: pointer up, click, drop, drag end. A handler may move, re-parent,
// hide or destroy objects; a receiver that is gone or disabled by then is skipped.
class EventSystem : public EngineSystem {
public:
    static constexpr Phase kPhase = Phase::Input;

    float pixelDragThreshold = 10;
    /// The smallest touch a control takes, in points (CSS pixels in the page).
    static constexpr float kMinTouchPoints = 48;

    /// Where a finger touches the object of `rect` on the screen: its rect, grown around the
    /// centre to kMinTouchPoints on each side when the object is a control.
    static Rect TouchRect(const RectTransform& rect);

    void Tick() override;

    /// The pointer's state as the handlers see it. The object under the pointer
    /// (pointerCurrentRaycast) is found at every press and release and in frames where a press
    /// is held; between presses it is found only when IsPointerOverUI asks.
    const PointerEventData& Pointer() const { return data_; }
    /// True when the pointer is over a raycast target of some canvas.
    bool IsPointerOverUI();

    /// Lays out the enabled canvases that need it: those new to the drawing order, those the
    /// screen changed and those under which an object changed parent (the tick does this
    /// before hit testing, the renderer before drawing).
    void UpdateLayouts();
    /// The topmost raycast target at a screen pixel, from the current layout.
    SceneObject* Raycast(Vector2 screenPixels);
    /// Every raycast target at the pixel, topmost first.
    std::vector<SceneObject*> RaycastAll(Vector2 screenPixels);

    /// Enabled root canvases in drawing order (bottom first).
    /// The root canvases to draw, back to front. The list is rebuilt in place on each call
    /// (no allocation once it has grown); it stays valid until the next call.
    const std::vector<Canvas*>& CanvasesInDrawOrder();

    // ---- called by Canvas ------------------------------------------------------------------
    uint64_t RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);

private:
    void PointAt(Vector2 screenPixels);
    void Press(SceneObject* hit);
    void Move();
    void Release(bool cancelled);
    void UpdateCanvasPosition();
    void Collect(Vector2 p, bool all, std::vector<SceneObject*>& out);

    PointerEventData data_;
    bool pressing_ = false;
    bool hadPosition_ = false;
    bool hitStale_ = true;
    std::vector<Canvas*> laidOut_;  // the drawing order the last UpdateLayouts saw
    Ref<SceneObject> upTarget_;
    Ref<SceneObject> clickTarget_;

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> order_;
    std::vector<SceneObject*> hits_;  // scratch of Raycast, kept to avoid a per-frame allocation
    uint64_t nextSeq_ = 1;
};

}  // namespace rf
