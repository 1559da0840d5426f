// IconPainter: paints the UI's icons (no image files). An icon is the drawing the game
// registered for its id (engine/ui/icon_art.h), painted once into an RGBA image from
// signed-distance shapes with a dark outline; the renderer keeps it as a texture per id. An id
// nobody draws paints a neutral "?" badge (logged once per id by the renderer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rf {

struct IconImage {
    int size = 0;               // square, pixels
    std::vector<uint8_t> rgba;  // top row first, premultiplied: no
    bool known = true;          // false when the id was not recognised
};

class IconPainter {
public:
    static constexpr int kSize = 128;
    static IconImage Paint(const std::string& icon, int size = kSize);
    /// The drawing of `id` may stand for an Image's sprite (IconArt::sprite).
    static bool IsSprite(const std::string& id);
};

}  // namespace rf
