// Graphic: what Image and Text share: a colour with alpha, and whether the element catches
// pointer hits. A front-end draws every enabled graphic of an active object in hierarchy order.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class RectTransform;

// - Only an enabled graphic on an active object, with raycastTarget on, catches pointer hits;
//   its hit area is its whole rect (transparent parts and fill amount included).
// - One graphic per object: the pointer tests the first one enabled.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    /// Colour alpha times the alpha of the canvas groups above, for drawing.
    float DrawnAlpha() const;
    bool CatchesPointer() const { return raycastTarget && IsActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace rf
