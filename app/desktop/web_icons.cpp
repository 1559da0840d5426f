// The site's icons, rendered by the game's own icon code at each size (nothing scaled down).
#include "app/desktop/web_icons.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "app/desktop/app_icon.h"
#include "app/desktop/offscreen_renderer.h"
#include "app/render/png_writer.h"

namespace rf {
namespace {

constexpr int kWebSizes[] = {128, 192, 256, 512};
constexpr int kMaskableSize = 512;
// A mask may cut everything outside the central circle of 80% of the side: the icon's tile,
// ring and glove are drawn inside it, on a square of the tile's own edge colour.
constexpr float kMaskableSafe = 0.8f;

}  // namespace

std::string WriteWebIcons(const std::filesystem::path& dir) {
    std::string error;
    auto renderer = OffscreenRenderer::Open(error, false);
    if (!renderer) return error;
    for (int size : kWebSizes) {
        const std::vector<uint8_t> px = RenderAppIcon(renderer->Frame(), size);
        if (error = WritePng(dir / fmt::format("icon-{}.png", size), size, size, px); !error.empty()) return error;
    }
    const int inner = static_cast<int>(kMaskableSize * kMaskableSafe);
    const std::vector<uint8_t> icon = RenderAppIcon(renderer->Frame(), inner);
    // The full-bleed background: the colour of the tile's edge, read from the middle of its top side.
    const int edgeRow = inner / 16 + 2;
    const uint8_t* edge = &icon[(static_cast<std::size_t>(edgeRow) * inner + inner / 2) * 4];
    std::vector<uint8_t> out(static_cast<std::size_t>(kMaskableSize) * kMaskableSize * 4);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        out[i] = edge[0];
        out[i + 1] = edge[1];
        out[i + 2] = edge[2];
        out[i + 3] = 255;
    }
    const int at = (kMaskableSize - inner) / 2;
    for (int y = 0; y < inner; ++y)
        for (int x = 0; x < inner; ++x) {
            // The offscreen target holds colours multiplied by their alpha.
            const uint8_t* s = &icon[(static_cast<std::size_t>(y) * inner + x) * 4];
            uint8_t* d = &out[(static_cast<std::size_t>(y + at) * kMaskableSize + x + at) * 4];
            const int a = s[3];
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(std::min(255, s[c] + (d[c] * (255 - a) + 127) / 255));
        }
    return WritePng(dir / fmt::format("icon-maskable-{}.png", kMaskableSize), kMaskableSize, kMaskableSize, out);
}

int RenderWebIconsCommand(const CliContext& ctx, const std::filesystem::path& dir) {
    if (std::string error = WriteWebIcons(dir); !error.empty()) {
        *ctx.err << "ringforge: " << error << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace rf
