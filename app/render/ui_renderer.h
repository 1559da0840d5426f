// UiRenderer: the UI pass. Walks every enabled root canvas in drawing order and draws its
// images (rounded panels, buttons, frames, circles, fills, icons), texts and UI particles in
// screen pixels, on top of the 3D pass. Quads go into batches by program and texture: a quad
// joins an earlier batch of its kind when nothing drawn since overlaps it, so the frame's
// texts (one glyph atlas) and its panels draw in a few calls while what covers what stays as
// laid out. One vertex buffer is made once and grown when needed; icons and glyphs come from
// caches, so a steady frame creates nothing.
#pragma once

#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/render/gl_api.h"
#include "app/render/gl_program.h"
#include "app/render/pixel_rect.h"
#include "app/render/text_cache.h"
#include "engine/core/types.h"
#include "engine/ui/image.h"

namespace rf {

class SceneObject;
class Image;
class Text;
class UIParticle;

/// Shapes the UI shader draws.
enum class UiShape : int {
    RoundRect = 0,
    Button = 1,
    Frame = 2,
    Ellipse = 3,
    Texture = 4,
    Shadow = 5,
    Dot = 6,
    Glyph = 7,  // coverage from the text atlas's single channel
    Flat = 8,   // the colour as it is: the inside of a panel, where no edge or shading reaches
    Count       // not a shape: how many there are
};

/// A box on screen given by three corners (bottom left, top left, bottom right; pixels, y
/// down) so rotated and scaled rects draw as they are laid out.
struct ScreenBox {
    Vector2 bl{0, 0};
    Vector2 tl{0, 0};
    Vector2 br{0, 0};
    float Width() const { return glm::length(br - bl); }
    float Height() const { return glm::length(tl - bl); }
    /// A point given in box pixels from the bottom left (x right, y up).
    Vector2 At(float x, float y) const;
    /// The part of the box from (x, y) (box pixels, from the bottom left) of size (w, h).
    ScreenBox Sub(float x, float y, float w, float h) const;
    /// Laid out unturned and unmirrored: its sides along the screen's axes, x right and y up.
    bool Upright() const {
        return std::abs(bl.x - tl.x) < 1e-3f && std::abs(bl.y - br.y) < 1e-3f && br.x > bl.x && bl.y > tl.y;
    }
    static ScreenBox Axis(float left, float top, float width, float height);
};

struct UiQuad {
    ScreenBox box;
    UiShape shape = UiShape::RoundRect;
    Color color = Color::White();
    float radius = 0;        // corner radius in pixels (shadow: blur)
    GLuint texture = 0;      // UiShape::Texture and Glyph
    Vector4 uv{0, 0, 1, 1};  // the texture's part: left, top, right, bottom (0..1, top row first)
    /// The part of the box drawn, as fractions from its bottom left: x0, y0, x1, y1 (y up). The
    /// shape is still worked out over the whole box, so parts of one box draw it in pieces.
    Vector4 part{0, 0, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    /// The part drawn is the shape's colour as it is all over (a shadow's middle): the flat program
    /// draws it, while the quad stays its shape to what is stacked over it.
    bool plain = false;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Ok() const {
        for (const GlProgram& p : programs_)
            if (!p.Ok()) return false;
        return true;
    }
    /// Starts a frame of `width` × `height` pixels.
    void Begin(int width, int height);
    /// Draws the engine's canvases.
    void DrawCanvases();
    void Quad(const UiQuad& q);
    void Icon(const std::string& id, const ScreenBox& box, Color tint);
    /// `q` without the part of it inside `hole` (screen pixels, an upright box): what lies under
    /// an opaque panel is not shaded.
    void QuadAround(const UiQuad& q, float holeX0, float holeY0, float holeX1, float holeY1);
    /// A text laid out inside `box`: shrunk down to `leastPixelSize` (by default six tenths of
    /// its size) and wrapped where it may until it fits (text_shaper.h's FitText), and scaled
    /// into the box when nothing does. `alignment` as TextAnchor. A `backing` with alpha draws
    /// a rounded plate just behind the words (its alpha times the text's).
    void Label(const std::string& text, const ScreenBox& box, float pixelSize, bool bold, Color color,
               int alignment = 4, bool shadow = true, Color backing = Color::Clear(), float leastPixelSize = 0);
    /// The parts of a `targetWidth` × `targetHeight` target showing this frame's UI (scaled to it)
    /// where what lies under the UI can be seen: the target less what the opaque UI drawn so far
    /// paints over, as a few disjoint rects (pixel_rect.h); none when it covers everything.
    std::vector<PixelRect> OpenRegion(int targetWidth, int targetHeight) const;
    /// Submits the frame's quads. Quads that a later opaque quad paints over entirely are left
    /// out: on a GPU bound by the pixels it shades, hidden pixels cost as much as seen ones.
    void End();

    /// Draw calls and pixels covered by the quads drawn in the last frame submitted.
    int DrawCallsLastFrame() const { return drawCalls_; }
    double ShadedPixelsLastFrame() const { return shadedPixels_; }

    TextCache& Texts() { return texts_; }
    const TextCache& Texts() const { return texts_; }
    /// An icon's texture and its part of it (most share the icon atlas).
    struct IconRef {
        GLuint texture = 0;
        Vector4 uv{0, 0, 1, 1};
        int size = 0;       // texels across
        int clearHalf = 0;  // half the side of the square round its middle where it is see-through, texels
    };
    IconRef IconTexture(const std::string& id);
    /// The sprite names a picture of the icon drawings rather than one of the plain shapes.
    bool SpriteIsPicture(const std::string& sprite);
    std::size_t IconCount() const { return icons_.size(); }
    /// Texture uploads so far (glTexImage/glTexSubImage calls and mipmap rebuilds): glyph atlas
    /// updates, text textures, icons and the icon atlas's mipmaps.
    uint64_t TextureUploads() const { return texts_.CreatedCount() + iconUploads_; }
    uint64_t BufferAllocations() const { return bufferAllocations_; }

private:
    // Draws a large upright panel, button or frame as its edge (in its own shape) and its inside
    // (flat bands, or nothing inside a frame); false when `q` is not such a quad.
    bool SplitInside(const UiQuad& q);
    struct Vertex {
        float x, y;    // screen pixels
        float lx, ly;  // position inside the quad, pixels from its centre, y up
        float hx, hy;  // half size, pixels
        float radius;
        float shape;
        float r, g, b, a;
        float u, v;
        float fm, fa, fo, fc;  // fill method, amount, origin, clockwise
    };
    struct Bounds {
        float x0, y0, x1, y1;
        bool Overlaps(const Bounds& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        bool Contains(const Bounds& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
    };
    /// The part of an opaque quad every pixel of which it paints over, and when it was drawn.
    struct Occluder {
        Bounds inside;
        int order;
    };
    struct Batch {
        GLuint texture = 0;
        int program = 0;  // index into programs_
        bool blend = true;
        std::vector<Vertex> vertices;
        std::vector<Bounds> quads;  // each quad's screen bounds
        std::vector<int> orders;    // each quad's place in the frame's drawing order
        std::vector<float> areas;   // each quad's own area in pixels (a turned quad's is less than its bounds')
        Bounds all{0, 0, 0, 0};
        int first = 0;  // in the vertex buffer, once submitted
        int count = 0;
    };
    // How many batches back a quad may look for one of its kind.
    static constexpr int kBatchLookBack = 48;

    /// See-through layers drawn as one: where plain see-through quads lie one on another with
    /// nothing else drawn between them there, the top one draws their blend (`colour`) over
    /// `region` and the ones below leave it out.
    struct Merge {
        int top;    // the top layer's place in the drawing order
        int below;  // a layer leaving the region out (the top one, for its own colour there)
        Bounds region;
        Color colour;
    };
    // Finds this frame's merges (after hidden_ is known).
    void MergeLayers();
    // True for a quad's six vertices laid out as an unturned, unmirrored rect.
    static bool Upright(const Vertex* v);
    // Appends a quad (its six vertices, bounds, place in the drawing order and area) to the
    // frame's vertices, less the regions merged into a later layer and what opaque quads drawn
    // after it paint over (an upright quad is cut around them). With `recolour`, the quad's part
    // `q` in that colour instead (a merge's region).
    void EmitVisible(const Vertex* v, const Bounds& q, int order, float area, const Color* recolour = nullptr);
    /// A quad's four corners on screen (bl, tl, tr, br) with the fractions of its box they sit
    /// at (from its bottom left, y up), and the area they enclose in pixels.
    struct QuadCorners {
        Vector2 bl{0}, tl{0}, tr{0}, br{0};
        Vector2 fbl{0}, ftl{0}, ftr{0}, fbr{0};
        float area = 0;
    };
    // Quad's steps: the corners it draws (the filled part, or a slice's kite), the batch it
    // joins, the occluder it adds when opaque, its six vertices.
    static QuadCorners CornersOf(const UiQuad& q, const Vector4& part, bool partly, float w, float h);
    Batch& BatchFor(GLuint tex, int program, bool blend, const Bounds& bounds);
    void NoteWhatItHides(const UiQuad& q, const Bounds& bounds, bool whole, float w, float h);
    // The occluders of an opaque upright rect with corners rounded by `r` (pixels), drawn at `order`.
    void AddRoundedOccluders(const Bounds& box, float r, int order);
    static void EmitCorners(Batch& into, const UiQuad& q, const QuadCorners& c, float w, float h);
    // `q` drawing an icon: what lies under the icon's see-through middle (a frame's) is not drawn.
    void IconQuad(const UiQuad& q, const IconRef& icon);
    void DrawObject(SceneObject& obj);
    void DrawImage(Image& img);
    void DrawText(Text& text);
    void DrawUiParticles(UIParticle& up);

    // One program per shape, plain and partly filled: see kFragment.
    static constexpr int kShapes = static_cast<int>(UiShape::Count);
    GlProgram programs_[kShapes * 2];
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint white_ = 0;
    std::size_t capacity_ = 0;  // vertices the buffer holds
    uint64_t bufferAllocations_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;  // kept between frames so their storage is reused
    std::size_t batchCount_ = 0;
    std::vector<Occluder> occluders_;
    std::vector<Bounds> pieces_;  // EmitVisible's parts of one quad
    std::vector<Bounds> cut_;
    std::vector<Merge> merges_;
    std::vector<bool> hidden_;                // by place in the drawing order
    std::vector<std::pair<int, int>> where_;  // by place in the drawing order: batch and quad in it
    std::vector<int> stack_;
    int quadCount_ = 0;
    int drawCalls_ = 0;
    double shadedPixels_ = 0;
    int width_ = 1;
    int height_ = 1;
    TextCache texts_;
    std::unordered_map<std::string, IconRef> icons_;
    GLuint iconAtlas_ = 0;
    bool iconMipmapsStale_ = false;
    uint64_t iconUploads_ = 0;
    std::vector<GLuint> looseIcons_;  // icons that did not fit the atlas
    std::unordered_set<std::string> reportedIcons_;
    // Whether a sprite name is a picture drawn in place of the sprite's shape (IconArt::sprite).
    std::unordered_map<std::string, bool> spriteArt_;
};

}  // namespace rf
