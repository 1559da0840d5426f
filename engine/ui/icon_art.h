// IconArt: an icon of the UI (Image::icon, or a sprite that is a picture) as a few flat shapes
// in a unit square, x right and y down. The game describes its icons and registers a drawer
// here; the front-ends' renderer rasterises what it answers, names no icon itself and paints
// a neutral badge for an id nobody draws.
//
// - Shapes are painted in order over a dark outline around those with `outline` set.
// - `holes` are punched out of the finished picture afterwards (a frame's open middle).
// - `sprite`: the drawing may stand for an Image's sprite, drawn in place of the sprite's
//   plain shape (a frame around an item); other drawings are only icons.
// - The drawer runs once per id and must answer the same every time (renderers keep the result).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/types.h"

namespace rf {

struct IconShape {
    enum class Kind { Circle, Box, Capsule, Triangle, Ring };
    Kind kind = Kind::Circle;
    Vector2 a{0}, b{0}, c{0};  // centre / end points / corners; a box's half size is b
    float r = 0;               // radius (circle, capsule, ring, box corner, triangle rounding)
    float angle = 0;           // box rotation, radians
    float thick = 0;           // ring thickness
    Vector3 color{1};
    bool outline = true;  // takes part in the outline pass
};

struct IconArt {
    std::vector<IconShape> shapes;
    std::vector<IconShape> holes;
    bool sprite = false;

    IconArt& Circle(Vector2 c, float r, Vector3 col, bool outline = true);
    IconArt& Ring(Vector2 c, float r, float thick, Vector3 col, bool outline = true);
    IconArt& Box(Vector2 c, Vector2 half, float corner, Vector3 col, float angleDeg = 0, bool outline = true);
    IconArt& Capsule(Vector2 a, Vector2 b, float r, Vector3 col, bool outline = true);
    IconArt& Tri(Vector2 a, Vector2 b, Vector2 c, Vector3 col, float round = 0, bool outline = true);
    /// Five points around `c`, reaching `r`.
    IconArt& Star(Vector2 c, float r, Vector3 col, bool outline = true);
};

/// Fills `out` with the drawing of `id` and answers true, or answers false for an id it has
/// no drawing of.
using IconDrawer = std::function<bool(std::string_view id, IconArt& out)>;

class IconArtLibrary {
public:
    /// The game's drawer (replacing any before it); empty: none.
    static void SetDrawer(IconDrawer drawer) { drawer_ = std::move(drawer); }
    /// The drawing of `id`, or false when there is none.
    static bool Draw(std::string_view id, IconArt& out);

private:
    static inline IconDrawer drawer_;
};

}  // namespace rf
