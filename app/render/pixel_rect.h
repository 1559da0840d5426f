// PixelRect and the open region of a frame: where the 3D pass can still be seen once opaque UI
// is laid over it. The 3D pass is drawn once per open rect under a scissor: a software renderer
// pays for every pixel a triangle covers inside the scissor, seen or not, and only the scissor
// keeps it from rasterising what the UI will paint over; each extra rect costs the scene's vertex
// work again, so rects close together are drawn as one.
#pragma once

#include <vector>

namespace rf {

/// A rectangle of a target's pixels: columns [x0, x1) and rows [y0, y1), rows counted from the top.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

/// The common part of two rects (empty when they do not meet).
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

/// `screen` less every rect of `covered`, as disjoint rects: pieces are joined into their bounding
/// rect while that paints no more than `passCost` covered pixels anew (what drawing a piece on its
/// own would cost) and until at most `maxRects` are left. No pixel outside `covered` is ever left
/// out; an empty result means the covered rects hide the whole screen.
std::vector<PixelRect> OpenRects(const PixelRect& screen, const std::vector<PixelRect>& covered, long long passCost,
                                 int maxRects);

}  // namespace rf
