// Material: how a surface looks to the flat-shaded renderer. A plain value: renderers hold
// their own copies, so changing one renderer's material never changes another's.
#pragma once

#include <string>

#include "engine/core/types.h"

namespace rf {

struct Material {
    std::string name;
    Color color = Color::White();
    /// Light the surface gives off by itself (black: none).
    Color emissiveColor = Color::Black();
    /// 0 glossy .. 1 matte.
    float roughness = 0.8f;
    /// Optional name of an image or decal the front-end lays over the colour (faces).
    std::string texture;

    friend bool operator==(const Material&, const Material&) = default;
};

}  // namespace rf
