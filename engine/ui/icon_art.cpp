// The icon shapes' builders and the drawer registry.
#include "engine/ui/icon_art.h"

#include <cmath>

namespace rf {

IconArt& IconArt::Circle(Vector2 c, float r, Vector3 col, bool outline) {
    // The braces fill IconShape by position (kind, a, b, c, r, angle, thick, color, outline), so
    // reordering its fields would silently mix up the floats in these builders.
    shapes.push_back({IconShape::Kind::Circle, c, {}, {}, r, 0, 0, col, outline});
    return *this;
}

IconArt& IconArt::Ring(Vector2 c, float r, float thick, Vector3 col, bool outline) {
    shapes.push_back({IconShape::Kind::Ring, c, {}, {}, r, 0, thick, col, outline});
    return *this;
}

IconArt& IconArt::Box(Vector2 c, Vector2 half, float corner, Vector3 col, float angleDeg, bool outline) {
    // The half size travels in b and the corner radius in r; 90 degrees is stored as about 1.5708.
    shapes.push_back({IconShape::Kind::Box, c, half, {}, corner, angleDeg * 3.14159265f / 180.f, 0, col, outline});
    return *this;
}

IconArt& IconArt::Capsule(Vector2 a, Vector2 b, float r, Vector3 col, bool outline) {
    shapes.push_back({IconShape::Kind::Capsule, a, b, {}, r, 0, 0, col, outline});
    return *this;
}

IconArt& IconArt::Tri(Vector2 a, Vector2 b, Vector2 c, Vector3 col, float round, bool outline) {
    shapes.push_back({IconShape::Kind::Triangle, a, b, c, round, 0, 0, col, outline});
    return *this;
}

IconArt& IconArt::Star(Vector2 c, float r, Vector3 col, bool outline) {
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees, which is up since y points down, then steps 72: i = 1 gives -18,
        // the upper right point.
        float a0 = -1.5708f + i * 1.2566f;
        Vector2 tip = c + r * Vector2(std::cos(a0), std::sin(a0));
        // Notches lie 36 degrees either side of the tip, so neighbouring points share them.
        Vector2 l = c + r * 0.42f * Vector2(std::cos(a0 - 0.628f), std::sin(a0 - 0.628f));
        Vector2 rr = c + r * 0.42f * Vector2(std::cos(a0 + 0.628f), std::sin(a0 + 0.628f));
        Tri(tip, rr, l, col, 0, outline);
    }
    // Fills the pentagon the five triangles leave open between the notches.
    return Circle(c, r * 0.42f, col, outline);
}

// Without a drawer `out` stays untouched; calling an empty std::function would throw.
bool IconArtLibrary::Draw(std::string_view id, IconArt& out) { return drawer_ && drawer_(id, out); }

}  // namespace rf
