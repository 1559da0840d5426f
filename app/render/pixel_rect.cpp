// The open region of a frame as a few disjoint rects (see pixel_rect.h).
#include "app/render/pixel_rect.h"

#include <algorithm>
#include <limits>

namespace rf {
namespace {

PixelRect Bounding(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// `r` less `hole`: the rows above and below it across all of `r`, then the parts beside it.
void Subtract(const PixelRect& r, const PixelRect& hole, std::vector<PixelRect>& out) {
    const PixelRect h = Intersection(r, hole);
    if (h.Empty()) {
        out.push_back(r);
        return;
    }
    for (const PixelRect& piece : {PixelRect{r.x0, r.y0, r.x1, h.y0}, PixelRect{r.x0, h.y1, r.x1, r.y1},
                                   PixelRect{r.x0, h.y0, h.x0, h.y1}, PixelRect{h.x1, h.y0, r.x1, h.y1}})
        if (!piece.Empty()) out.push_back(piece);
}

}  // namespace

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    const PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.Empty() ? PixelRect{} : r;
}

std::vector<PixelRect> OpenRects(const PixelRect& screen, const std::vector<PixelRect>& covered, long long passCost,
                                 int maxRects) {
    std::vector<PixelRect> open, next;
    if (screen.Empty()) return open;
    open.push_back(screen);
    for (const PixelRect& c : covered) {
        if (c.Empty()) continue;
        next.clear();
        for (const PixelRect& r : open) Subtract(r, c, next);
        open.swap(next);
    }
    if (open.size() <= 1) return open;
    // Most frames: little is covered, and one rect around all of it is the cheapest.
    PixelRect all = open.front();
    long long openArea = 0;
    for (const PixelRect& r : open) {
        all = Bounding(all, r);
        openArea += r.Area();
    }
    if (all.Area() - openArea <= passCost) return {all};
    // Join the pair whose bounding rect paints the fewest covered pixels anew; the other pieces
    // lose what that rect now draws, so the rects stay disjoint and nothing blends twice.
    constexpr int kMostJoins = 64;
    for (int joins = 0; open.size() > 1; ++joins) {
        if (joins == kMostJoins) return {all};
        long long bestWaste = std::numeric_limits<long long>::max();
        PixelRect best;
        for (std::size_t i = 0; i < open.size(); ++i)
            for (std::size_t j = i + 1; j < open.size(); ++j) {
                const PixelRect b = Bounding(open[i], open[j]);
                long long inside = 0;
                for (const PixelRect& r : open) inside += Intersection(r, b).Area();
                if (b.Area() - inside < bestWaste) {
                    bestWaste = b.Area() - inside;
                    best = b;
                }
            }
        if (bestWaste > passCost && static_cast<int>(open.size()) <= std::max(maxRects, 1)) break;
        next.assign(1, best);
        for (const PixelRect& r : open) Subtract(r, best, next);
        open.swap(next);
    }
    return open;
}

}  // namespace rf
