// The game's icon, rendered through the UI pass into a target of the icon's own size, so small
// sizes are drawn sharp at their size rather than scaled down from a large picture.
#include "app/desktop/app_icon.h"

#include <fmt/format.h>
#include <ostream>

#include "app/desktop/offscreen_renderer.h"
#include "app/render/frame_renderer.h"
#include "app/render/gl_program.h"
#include "app/render/icon_painter.h"
#include "app/render/png_writer.h"
#include "game/ui/icon_drawings.h"

namespace rf {
namespace {

// The tile leaves a margin as desktop icon themes do, so the icon lines up with its neighbours.
constexpr float kMargin = 1.0f / 16.0f;
constexpr float kCornerRadius = 0.22f;  // of the tile's side
constexpr float kRingInset = 0.07f;     // the gold ring behind the glove, inset from the tile
constexpr float kGloveInset = 0.09f;
const Color kTile = Color::Hex(0x2B3F7A);
const Color kTileEdge = Color::Hex(0x1B2850);
const Color kRing = Color::Hex(0xFFC83D);
const Color kRingInner = Color::Hex(0x3E5AA8);

// The glove painted at the pixel size it is shown at (the renderer's icon cache keeps one size).
GLuint GloveTexture(int size) {
    RegisterIconDrawings();  // also without a game running (the package's icons at build time)
    const IconImage image = IconPainter::Paint("glove", size);
    return SquareTexture(image.size, image.rgba);
}

}  // namespace

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

std::vector<uint8_t> RenderAppIcon(FrameRenderer& frame, int size) {
    UiRenderer& ui = frame.Ui();
    frame.BeginOffscreenDrawing(size, size);
    const float s = static_cast<float>(size);
    const float margin = s * kMargin, side = s - 2 * margin;
    auto inset = [&](float by) {
        const float d = side * by;
        return ScreenBox::Axis(margin + d, margin + d, side - 2 * d, side - 2 * d);
    };
    ui.Begin(size, size);
    UiQuad tile;
    tile.box = inset(0);
    tile.color = kTileEdge;
    tile.radius = side * kCornerRadius;
    ui.Quad(tile);
    tile.box = inset(0.03f);
    tile.color = kTile;
    tile.radius = side * (kCornerRadius - 0.03f);
    ui.Quad(tile);
    UiQuad ring;
    ring.shape = UiShape::Ellipse;
    ring.box = inset(kRingInset);
    ring.color = kRing;
    ui.Quad(ring);
    ring.box = inset(kRingInset + 0.035f);
    ring.color = kRingInner;
    ui.Quad(ring);
    const ScreenBox gloveBox = inset(kGloveInset);
    const GLuint glove = GloveTexture(std::max(8, static_cast<int>(gloveBox.Width() + 0.5f)));
    UiQuad g;
    g.box = gloveBox;
    g.shape = UiShape::Texture;
    g.texture = glove;
    ui.Quad(g);
    ui.End();
    std::vector<uint8_t> px = ReadFramebuffer(size, size, false);
    DeleteTexture(glove);
    frame.EndOffscreenDrawing();
    return px;
}

std::string WriteAppIcons(const std::filesystem::path& dir, const std::vector<int>& sizes) {
    std::string error;
    auto renderer = OffscreenRenderer::Open(error, false);
    if (!renderer) return error;
    for (int size : sizes) {
        if (size < 8 || size > 1024) return fmt::format("icon size {} is not between 8 and 1024", size);
        const std::vector<uint8_t> px = RenderAppIcon(renderer->Frame(), size);
        const std::filesystem::path file = dir / fmt::format("{0}x{0}", size) / "apps" / "ringforge.png";
        if (error = WritePng(file, size, size, px); !error.empty()) return error;
    }
    return "";
}

int RenderIconsCommand(const CliContext& ctx, const std::filesystem::path& dir) {
    if (std::string error = WriteAppIcons(dir, AppIconSizes()); !error.empty()) {
        *ctx.err << "ringforge: " << error << "\n";
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace rf
