// Small builders shared by the UI tests: a portrait canvas and UI elements placed on it, and
// a pointer that plays frames through the engine.
#pragma once

#include <string>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace rf::uitest {

inline RectTransform* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name);
    o->AddComponent<CanvasScaler>();
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return AsRect(o->transform());
}

/// A centre-anchored element at `pos` (canvas units) of `size`, with an Image unless told not.
inline RectTransform* MakeBox(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                              bool image = true) {
    SceneObject* o = SceneObject::CreateWith<RectTransform>(name, parent);
    RectTransform* rt = AsRect(o->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    if (image) o->AddComponent<Image>();
    return rt;
}

/// The screen pixel of a canvas point on the current screen (for a canvas in reference units).
inline Vector2 Px(const RectTransform& canvas, Vector2 units) {
    return canvas.gameObject()->GetComponent<Canvas>()->CanvasToScreen(units);
}

struct PointerPlayer {
    Engine& engine;
    void Frame(Vector2 px, bool down) {
        Input::SetPointer(px, down);
        engine.Step(1.0f / 60);
    }
    /// Press at `from` and move to `to` in `steps` frames, still held.
    void DragTo(Vector2 from, Vector2 to, int steps) {
        Frame(from, true);
        for (int i = 1; i <= steps; ++i) Frame(from + (to - from) * (static_cast<float>(i) / steps), true);
    }
    /// Press at `from`, move to `to` in `steps` frames, release there.
    void Drag(Vector2 from, Vector2 to, int steps) {
        DragTo(from, to, steps);
        Frame(to, false);
    }
    /// The held press is taken away (a cancelled touch).
    void Cancel() {
        Input::CancelPointer();
        engine.Step(1.0f / 60);
    }
    void Click(Vector2 at) {
        Frame(at, true);
        Frame(at, false);
    }
};

}  // namespace rf::uitest
