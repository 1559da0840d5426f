// The open region of a frame: what the covered rects leave of the screen, as disjoint rects that
// never leave out an uncovered pixel, pieces joined when drawing them apart would cost more.
#include <gtest/gtest.h>

#include <vector>

#include "app/render/pixel_rect.h"

namespace rf {
namespace {

// Runs a table of covered rects on a 60 x 100 screen through OpenRects and checks each answer by
// its number of rects, then pixel by pixel. The pixel loop works out coverage from the covered
// list itself, so the right count with misplaced rects still fails.
struct OpenCase {
    const char* name;
    std::vector<PixelRect> covered;
    // In pixels, weighed against the covered area a join would draw: the middle band is 60 x 20 =
    // 1200, so 600 keeps two rects and 2000 gives one.
    long long passCost;
    // A hard cap, forcing joins even where they cost more than passCost.
    int maxRects;
    std::size_t rects;  // how many come back
};

TEST(PixelRectTest, OpenRectsCoverEveryUncoveredPixelOnceAndJoinCheapPieces) {
    const PixelRect screen{0, 0, 60, 100};
    const OpenCase cases[] = {
        {"nothing covered", {}, 600, 4, 1},
        {"all covered", {{0, 0, 60, 100}}, 600, 4, 0},
        {"a band across the bottom", {{0, 80, 60, 100}}, 600, 4, 1},
        {"a band across the middle, dearer to draw than a pass", {{0, 40, 60, 60}}, 600, 4, 2},
        {"a band across the middle, cheaper than a pass", {{0, 40, 60, 60}}, 2000, 4, 1},
        {"a window in the middle: a frame of four", {{10, 20, 50, 80}}, 100, 4, 4},
        {"a window in the middle, at most two: the first join takes it all", {{10, 20, 50, 80}}, 100, 2, 1},
        {"two windows side by side and a band", {{5, 10, 28, 50}, {32, 10, 55, 50}, {0, 90, 60, 100}}, 100, 8, 5},
        {"covered rects reaching off the screen", {{-10, -10, 70, 30}}, 600, 4, 1},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PixelRect> open = OpenRects(screen, c.covered, c.passCost, c.maxRects);
        EXPECT_EQ(open.size(), c.rects);
        EXPECT_LE(static_cast<int>(open.size()), c.maxRects);
        for (int y = screen.y0; y < screen.y1; ++y)
            for (int x = screen.x0; x < screen.x1; ++x) {
                // One pixel as a rect, its x1 and y1 exclusive.
                const PixelRect px{x, y, x + 1, y + 1};
                int in = 0;
                for (const PixelRect& r : open) in += Intersection(r, px).Empty() ? 0 : 1;
                bool covered = false;
                for (const PixelRect& r : c.covered) covered = covered || !Intersection(r, px).Empty();
                // ASSERT ends the whole test at the first bad pixel, so later cases do not run.
                ASSERT_LE(in, 1) << "drawn twice at " << x << ", " << y;
                // A covered pixel may lie in one rect or none, since a join takes in the covered
                // gap between its pieces.
                if (!covered) {
                    ASSERT_EQ(in, 1) << "left out at " << x << ", " << y;
                }
            }
    }
}

}  // namespace
}  // namespace rf
