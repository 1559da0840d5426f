// Light: a directional light shining along its object's forward (+z), or an ambient light
// that lifts every surface evenly. Colour times intensity is what a front-end applies.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

enum class LightType { Directional = 0, Ambient = 1 };

class Light : public Component {
    RF_COMPONENT(Light)
public:
    static void Describe(Description<Light>& d);

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;

    /// World direction the light travels in (directional lights).
    Vector3 Direction() const;
};

}  // namespace rf
