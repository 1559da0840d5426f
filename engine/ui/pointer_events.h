// The pointer notifications of the UI and the data each one carries. A component receives a
// notification by implementing the matching handler interface.
#pragma once

#include "engine/core/object.h"
#include "engine/core/types.h"

namespace rf {

class SceneObject;
class RectTransform;

struct PointerEventData {
    /// Screen pixels, origin top left, y down (as rf::Input).
    Vector2 position{0, 0};
    /// The position in canvas units (from the canvas centre, y up) of the canvas that holds
    /// the dragged object, else the pressed one, else the one under the pointer.
    Vector2 canvasPosition{0, 0};
    /// Movement since the last frame, in screen pixels.
    Vector2 delta{0, 0};
    /// Where the press began, in screen pixels.
    Vector2 pressPosition{0, 0};
    /// The object that took the press (its pointer-down handler, else its click handler).
    Ref<SceneObject> pointerPress;
    /// The object the press hit, before looking for handlers.
    Ref<SceneObject> rawPointerPress;
    /// The object being dragged (or that would be, once the pointer moves far enough).
    Ref<SceneObject> pointerDrag;
    /// The topmost object under the pointer this frame (a raycast target), or null.
    Ref<SceneObject> pointerCurrentRaycast;
    bool dragging = false;
    /// Still a click if released on the same click handler (false once a drag began).
    bool eligibleForClick = false;
    /// Set while the pointer-up and drag-end of a cancelled press are delivered: the gesture
    /// is abandoned (no click, no drop), and a dragged object goes back where it came from.
    bool cancelled = false;

    /// The position in `rect`'s local space (canvas units relative to its pivot).
    Vector2 LocalPositionIn(const RectTransform& rect) const;
};

// Each handler runs on every enabled component of the receiving object that implements it,
// in component order. See EventSystem for who receives what and when.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(const PointerEventData& eventData) = 0;
};

}  // namespace rf
