// The UI pass: canvases in drawing order, each object's graphics in hierarchy order.
#include "app/render/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fmt/format.h>

#include "app/render/icon_painter.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/fx/ui_particle.h"
#include "engine/ui/accessibility.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace rf {
namespace {

// The vertex's attribute slots, as the setup feeds them and the shader text names them.
enum : GLuint { kSlotPos, kSlotLocal, kSlotHalf, kSlotRadius, kSlotShape, kSlotColor, kSlotUv, kSlotFill, kSlotCount };
constexpr std::array<ShaderConstant, kSlotCount> kSlots{{
    {"SLOT_POS", kSlotPos},
    {"SLOT_LOCAL", kSlotLocal},
    {"SLOT_HALF", kSlotHalf},
    {"SLOT_RADIUS", kSlotRadius},
    {"SLOT_SHAPE", kSlotShape},
    {"SLOT_COLOR", kSlotColor},
    {"SLOT_UV", kSlotUv},
    {"SLOT_FILL", kSlotFill},
}};
static_assert(RunsFromZero(kSlots));

// The shapes under the names the fragment shader tests SHAPE against: one row a UiShape.
constexpr std::array<ShaderConstant, static_cast<std::size_t>(UiShape::Count)> kShapeNames{{
    {"SHAPE_ROUND_RECT", static_cast<int>(UiShape::RoundRect)},
    {"SHAPE_BUTTON", static_cast<int>(UiShape::Button)},
    {"SHAPE_FRAME", static_cast<int>(UiShape::Frame)},
    {"SHAPE_ELLIPSE", static_cast<int>(UiShape::Ellipse)},
    {"SHAPE_TEXTURE", static_cast<int>(UiShape::Texture)},
    {"SHAPE_SHADOW", static_cast<int>(UiShape::Shadow)},
    {"SHAPE_DOT", static_cast<int>(UiShape::Dot)},
    {"SHAPE_GLYPH", static_cast<int>(UiShape::Glyph)},
    {"SHAPE_FLAT", static_cast<int>(UiShape::Flat)},
}};
static_assert(RunsFromZero(kShapeNames), "a UiShape without its row (or out of order) in kShapeNames");

// The fill methods under the names the shader tests a vertex's method against.
constexpr std::array<ShaderConstant, 4> kFillNames{{
    {"FILL_NONE", static_cast<int>(FillMethod::None)},
    {"FILL_HORIZONTAL", static_cast<int>(FillMethod::Horizontal)},
    {"FILL_VERTICAL", static_cast<int>(FillMethod::Vertical)},
    {"FILL_RADIAL360", static_cast<int>(FillMethod::Radial360)},
}};
static_assert(RunsFromZero(kFillNames) && kFillNames.back().value == static_cast<int>(FillMethod::Radial360),
              "a FillMethod without its row in kFillNames");

const char* kVertex = R"(
layout(location = SLOT_POS) in vec2 aPos;
layout(location = SLOT_LOCAL) in vec2 aLocal;
layout(location = SLOT_HALF) in vec2 aHalf;
layout(location = SLOT_RADIUS) in float aRadius;
layout(location = SLOT_SHAPE) in float aShape;
layout(location = SLOT_COLOR) in vec4 aColor;
layout(location = SLOT_UV) in vec2 aUv;
layout(location = SLOT_FILL) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
flat out float vRadius;
flat out int vShape;
flat out vec4 vColor;
out vec2 vUv;
flat out vec4 vFill;
// A pie fill's sector as two directions, counter-clockwise from the first to the second:
// worked out once per corner, so a pixel tests its side of two edges instead of its angle.
flat out vec4 vSector;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vLocal = aLocal; vHalf = aHalf; vRadius = aRadius; vShape = int(aShape + 0.5);
    vColor = aColor; vUv = aUv; vFill = aFill;
    vec2 starts[4] = vec2[4](vec2(0.0, -1.0), vec2(1.0, 0.0), vec2(0.0, 1.0), vec2(-1.0, 0.0));
    vec2 s = starts[clamp(int(aFill.z + 0.5), 0, 3)];
    float sweep = clamp(aFill.y, 0.0, 1.0) * 6.28318530718;
    float a1 = atan(s.y, s.x) + (aFill.w > 0.5 ? -sweep : sweep);
    vec2 e = vec2(cos(a1), sin(a1));
    vSector = aFill.w > 0.5 ? vec4(e, s) : vec4(s, e);
}
)";

// Compiled once per shape, after lines defining SHAPE (a UiShape) and FILL (1 when the quad
// is partly filled) and the names of kShaderNames: the software renderer pays for every
// branch, taken or not.
const char* kFragment = R"(
in vec2 vLocal;
flat in vec2 vHalf;
flat in float vRadius;
flat in vec4 vColor;
in vec2 vUv;
flat in vec4 vFill;
flat in vec4 vSector;
uniform sampler2D uTex;
out vec4 fragColor;
float RoundBox(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#if FILL
bool Filled() {
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == FILL_NONE || amount >= 1.0) return true;
    if (amount <= 0.0) return false;
    vec2 t = (vLocal + vHalf) / max(2.0 * vHalf, vec2(1e-4));
    if (method == FILL_HORIZONTAL) return (origin == 0 ? t.x : 1.0 - t.x) <= amount;
    if (method == FILL_VERTICAL) return (origin == 0 ? t.y : 1.0 - t.y) <= amount;
    // Past the first edge and before the second; a sector over half the turn is what lies
    // outside the smaller one between them the other way round.
    bool afterFirst = vSector.x * vLocal.y - vSector.y * vLocal.x >= 0.0;
    bool beforeSecond = vLocal.x * vSector.w - vLocal.y * vSector.z >= 0.0;
    return amount <= 0.5 ? afterFirst && beforeSecond : afterFirst || beforeSecond;
}
#endif
void main() {
#if FILL
    if (!Filled()) discard;
#endif
    vec4 c = vColor;
#if SHAPE == SHAPE_ROUND_RECT || SHAPE == SHAPE_BUTTON || SHAPE == SHAPE_FRAME || SHAPE == SHAPE_SHADOW
    float r = min(vRadius, min(vHalf.x, vHalf.y));
#endif
#if SHAPE == SHAPE_ROUND_RECT || SHAPE == SHAPE_BUTTON || SHAPE == SHAPE_FRAME
    float cover = clamp(0.5 - RoundBox(vLocal, vHalf, r), 0.0, 1.0);
#endif
#if SHAPE == SHAPE_BUTTON
    // A button: a darker lip along the bottom and a light band on top.
    float lip = max(4.0, vHalf.y * 0.16);
    if (vLocal.y < -vHalf.y + lip) c.rgb *= 0.74;
    else if (vLocal.y > vHalf.y * 0.25) c.rgb = mix(c.rgb, vec3(1.0), 0.12);
#elif SHAPE == SHAPE_FRAME
    float t = max(3.0, min(vHalf.x, vHalf.y) * 0.14);
    float inner = RoundBox(vLocal, vHalf - vec2(t), max(r - t, 0.0));
    cover *= clamp(0.5 + inner, 0.0, 1.0);
#elif SHAPE == SHAPE_ELLIPSE
    float e = (length(vLocal / max(vHalf, vec2(1e-4))) - 1.0) * min(vHalf.x, vHalf.y);
    float cover = clamp(0.5 - e, 0.0, 1.0);
#elif SHAPE == SHAPE_TEXTURE
    c *= texture(uTex, vUv);
    float cover = 1.0;
#elif SHAPE == SHAPE_SHADOW
    float blur = max(vUv.x, 1.0);
    float sd = RoundBox(vLocal, vHalf - vec2(blur), max(r, blur));
    float cover = 1.0 - smoothstep(-blur, blur, sd);
#elif SHAPE == SHAPE_DOT
    float q = length(vLocal / max(vHalf, vec2(1e-4)));
    float cover = clamp(1.0 - q, 0.0, 1.0);
    cover = cover * cover * (3.0 - 2.0 * cover);
#elif SHAPE == SHAPE_GLYPH
    float cover = texture(uTex, vUv).r;
#endif
#if SHAPE == SHAPE_FLAT
    fragColor = c;
#else
    fragColor = vec4(c.rgb, c.a * cover);
    if (fragColor.a <= 0.002) discard;
#endif
}
)";

// The part of a partly filled quad's box (fractions from its bottom left, y up) that holds
// everything the fill shows, with a pixel to spare; the shader still cuts the exact edge.
Vector4 FilledPart(const UiQuad& q, float w, float h) {
    const float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
    const float mx = 1.0f / std::max(w, 1.0f), my = 1.0f / std::max(h, 1.0f);
    if (q.fillMethod == FillMethod::Horizontal)
        return q.fillOrigin == 0 ? Vector4(0, 0, amount + mx, 1) : Vector4(1 - amount - mx, 0, 1, 1);
    if (q.fillMethod == FillMethod::Vertical)
        return q.fillOrigin == 0 ? Vector4(0, 0, 1, amount + my) : Vector4(0, 1 - amount - my, 1, 1);
    if (q.fillMethod != FillMethod::Radial360 || amount > 0.5f) return {0, 0, 1, 1};
    // A pie slice from the centre: the bounds of the centre, where the slice's two edges leave
    // the box, and the box corners inside the slice (the same angles as the shader's).
    const float hx = w * 0.5f, hy = h * 0.5f;
    constexpr float kTurn = 6.28318530718f;
    const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const Vector2 s = starts[std::clamp(q.fillOrigin, 0, 3)];
    const float a0 = std::atan2(s.y, s.x);
    const float sweep = amount * kTurn;
    auto inside = [&](float a) {
        float d = q.fillClockwise ? a0 - a : a - a0;
        d = std::fmod(d, kTurn);
        if (d < 0) d += kTurn;
        return d <= sweep;
    };
    auto edge = [&](float a) {
        const float c = std::cos(a), sn = std::sin(a);
        const float t =
            std::min(std::abs(c) > 1e-6f ? hx / std::abs(c) : 1e9f, std::abs(sn) > 1e-6f ? hy / std::abs(sn) : 1e9f);
        return Vector2(c * t, sn * t);
    };
    const float a1 = q.fillClockwise ? a0 - sweep : a0 + sweep;
    Vector2 lo(0, 0), hi(0, 0);
    auto grow = [&](Vector2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    };
    grow(edge(a0));
    grow(edge(a1));
    for (const Vector2 c : {Vector2(hx, hy), Vector2(-hx, hy), Vector2(-hx, -hy), Vector2(hx, -hy)})
        if (inside(std::atan2(c.y, c.x))) grow(c);
    return {(lo.x + hx) / w - mx, (lo.y + hy) / h - my, (hi.x + hx) / w + mx, (hi.y + hy) / h + my};
}

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The box of a rect transform on screen, from its laid-out corners.
ScreenBox BoxOf(const RectTransform& rt) {
    const auto corners = rt.ScreenCorners();  // bottom left, top left, top right, bottom right
    return {corners[0], corners[1], corners[3]};
}

// Screen pixels per canvas unit of this rect.
float PixelsPerUnit(const RectTransform& rt, const ScreenBox& box) {
    const Rect local = rt.LocalRect();
    if (local.width > 1e-3f) return box.Width() / local.width;
    if (local.height > 1e-3f) return box.Height() / local.height;
    if (Canvas* c = rt.RootCanvas()) return c->ScaleFactor();
    return 1;
}

}  // namespace

Vector2 ScreenBox::At(float x, float y) const {
    const float w = Width(), h = Height();
    const Vector2 ux = w > 1e-6f ? (br - bl) / w : Vector2(1, 0);
    const Vector2 uy = h > 1e-6f ? (tl - bl) / h : Vector2(0, -1);
    return bl + ux * x + uy * y;
}

ScreenBox ScreenBox::Sub(float x, float y, float w, float h) const { return {At(x, y), At(x, y + h), At(x + w, y)}; }

ScreenBox ScreenBox::Axis(float left, float top, float width, float height) {
    return {{left, top + height}, {left, top}, {left + width, top + height}};
}

UiRenderer::UiRenderer() {
    const std::string names = ShaderDefines(kSlots) + ShaderDefines(kShapeNames) + ShaderDefines(kFillNames);
    const std::string vertex = names + kVertex;
    for (int shape = 0; shape < kShapes; ++shape)
        for (int fill = 0; fill < 2; ++fill) {
            const std::string fragment =
                fmt::format("#define SHAPE {}\n#define FILL {}\n{}{}", shape, fill, names, kFragment);
            programs_[shape * 2 + fill].Build(fmt::format("ui shape {}", shape).c_str(), vertex.c_str(),
                                              fragment.c_str());
        }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    auto attr = [&](GLuint index, GLint size, std::size_t offset) { FloatAttribute(index, size, stride, offset); };
    attr(kSlotPos, 2, offsetof(Vertex, x));
    attr(kSlotLocal, 2, offsetof(Vertex, lx));
    attr(kSlotHalf, 2, offsetof(Vertex, hx));
    attr(kSlotRadius, 1, offsetof(Vertex, radius));
    attr(kSlotShape, 1, offsetof(Vertex, shape));
    attr(kSlotColor, 4, offsetof(Vertex, r));
    attr(kSlotUv, 2, offsetof(Vertex, u));
    attr(kSlotFill, 4, offsetof(Vertex, fm));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    vertices_.reserve(6 * 512);
}

UiRenderer::~UiRenderer() {
    for (GLuint t : looseIcons_) glDeleteTextures(1, &t);
    if (iconAtlas_) glDeleteTextures(1, &iconAtlas_);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

namespace {
// Icons share one texture, each in a cell with an empty border: the frame's icons then draw
// in one call, and the border keeps the smaller mipmap levels from mixing in a neighbour.
constexpr int kIconPad = 8;
constexpr int kIconCell = IconPainter::kSize + 2 * kIconPad;
constexpr int kIconAtlasWidth = 1024;
constexpr int kIconAtlasHeight = 2048;
constexpr int kIconsPerRow = kIconAtlasWidth / kIconCell;
constexpr int kIconRows = kIconAtlasHeight / kIconCell;
}  // namespace

bool UiRenderer::SpriteIsPicture(const std::string& sprite) {
    if (sprite.empty()) return false;
    auto it = spriteArt_.find(sprite);
    if (it == spriteArt_.end()) it = spriteArt_.emplace(sprite, IconPainter::IsSprite(sprite)).first;
    return it->second;
}

UiRenderer::IconRef UiRenderer::IconTexture(const std::string& id) {
    auto it = icons_.find(id);
    if (it != icons_.end()) return it->second;
    IconImage img = IconPainter::Paint(id);
    if (!img.known && reportedIcons_.insert(id).second) Debug::LogWarning("no drawing for icon \"" + id + "\"");
    IconRef ref;
    ref.size = img.size;
    // The see-through square round the middle (a frame's inside): grown ring by ring while every
    // texel of the ring has no alpha at all.
    const auto clearRing = [&](int k) {
        const int c = img.size / 2, lo = c - k, hi = c + k - 1;
        const auto clear = [&](int x, int y) { return img.rgba[(static_cast<size_t>(y) * img.size + x) * 4 + 3] == 0; };
        for (int i = lo; i <= hi; ++i)
            if (!clear(i, lo) || !clear(i, hi) || !clear(lo, i) || !clear(hi, i)) return false;
        return true;
    };
    if (static_cast<int>(img.rgba.size()) == img.size * img.size * 4)
        while (ref.clearHalf < img.size / 2 && clearRing(ref.clearHalf + 1)) ++ref.clearHalf;
    const int cell = static_cast<int>(icons_.size()) - static_cast<int>(looseIcons_.size());
    if (img.size == IconPainter::kSize && cell < kIconsPerRow * kIconRows) {
        if (!iconAtlas_) {
            glGenTextures(1, &iconAtlas_);
            glBindTexture(GL_TEXTURE_2D, iconAtlas_);
            // Cells are written whole (the icon and its empty border) as icons arrive.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kIconAtlasWidth, kIconAtlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            // The nearest mipmap level, not a blend of two: icons are drawn at a steady size, where
            // the blend shows no difference and costs a software renderer twice the fetches.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        const int cx = (cell % kIconsPerRow) * kIconCell, cy = (cell / kIconsPerRow) * kIconCell;
        std::vector<uint8_t> padded(static_cast<size_t>(kIconCell) * kIconCell * 4, 0);
        for (int row = 0; row < img.size; ++row)
            std::copy_n(img.rgba.data() + static_cast<size_t>(row) * img.size * 4, img.size * 4,
                        padded.data() + (static_cast<size_t>(row + kIconPad) * kIconCell + kIconPad) * 4);
        glBindTexture(GL_TEXTURE_2D, iconAtlas_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, cx, cy, kIconCell, kIconCell, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
        ++iconUploads_;
        iconMipmapsStale_ = true;  // made again once, before the frame draws
        const float x = static_cast<float>(cx + kIconPad), y = static_cast<float>(cy + kIconPad);
        const float size = static_cast<float>(img.size);
        ref.texture = iconAtlas_;
        ref.uv = Vector4(x / kIconAtlasWidth, y / kIconAtlasHeight, (x + size) / kIconAtlasWidth,
                         (y + size) / kIconAtlasHeight);
    } else {
        // The atlas is full (or the drawing has another size): a texture of its own.
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.size, img.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        iconUploads_ += 2;  // the image and its mipmaps
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        looseIcons_.push_back(t);
        ref.texture = t;
    }
    icons_.emplace(id, ref);
    return ref;
}

void UiRenderer::Begin(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    vertices_.clear();
    batchCount_ = 0;
    occluders_.clear();
    quadCount_ = 0;
    drawCalls_ = 0;
    shadedPixels_ = 0;
}

std::vector<PixelRect> UiRenderer::OpenRegion(int targetWidth, int targetHeight) const {
    const int cols = std::max(targetWidth, 1), rows = std::max(targetHeight, 1);
    // UI pixels per target pixel: a target pixel is hidden when its centre, (i + 0.5) of them,
    // lies inside an occluder.
    const float sx = static_cast<float>(width_) / static_cast<float>(cols);
    const float sy = static_cast<float>(height_) / static_cast<float>(rows);
    const long long screen = static_cast<long long>(cols) * rows;
    std::vector<PixelRect> covered;
    for (const Occluder& o : occluders_) {
        const PixelRect r = Intersection(
            {static_cast<int>(std::ceil(o.inside.x0 / sx - 0.5f)), static_cast<int>(std::ceil(o.inside.y0 / sy - 0.5f)),
             static_cast<int>(std::floor(o.inside.x1 / sx - 0.5f)) + 1,
             static_cast<int>(std::floor(o.inside.y1 / sy - 0.5f)) + 1},
            {0, 0, cols, rows});
        // Small ones would only cut the region into slivers, each costing a pass of its own.
        if (r.Area() * 20 >= screen) covered.push_back(r);
    }
    // A pass of the 3D scene costs its vertex work again: about a fifth of a screen of pixels.
    constexpr int kMostPasses = 4;
    return OpenRects({0, 0, cols, rows}, covered, screen / 5, kMostPasses);
}

void UiRenderer::AddRoundedOccluders(const Bounds& box, float r, int order) {
    // A rect inset by 0.3 of the radius lies inside the rounded corners, a pixel to spare; pixel
    // centres half a pixel inside a straight edge are covered entirely, so between the corners the
    // shape also hides a band across its whole width and one down its whole height.
    const float inset = r > 0 ? 0.3f * r + 1.0f : 0.5f;
    const Bounds inside{box.x0 + inset, box.y0 + inset, box.x1 - inset, box.y1 - inset};
    if (inside.x1 > inside.x0 && inside.y1 > inside.y0) occluders_.push_back({inside, order});
    if (r <= 0.5f) return;
    for (const Bounds& band : {Bounds{box.x0 + 0.5f, box.y0 + r, box.x1 - 0.5f, box.y1 - r},
                               Bounds{box.x0 + r, box.y0 + 0.5f, box.x1 - r, box.y1 - 0.5f}})
        if (band.x1 > band.x0 && band.y1 > band.y0) occluders_.push_back({band, order});
}

bool UiRenderer::SplitInside(const UiQuad& q) {
    // Below this inside area (pixels) the extra quads cost more than the plainer pixels save.
    constexpr float kLeastInside = 1500;
    if (q.shape != UiShape::RoundRect && q.shape != UiShape::Button && q.shape != UiShape::Frame &&
        q.shape != UiShape::Shadow)
        return false;
    if (q.part != Vector4(0, 0, 1, 1) || q.plain || (q.fillMethod != FillMethod::None && q.fillAmount < 1.0f))
        return false;
    if (!q.box.Upright()) return false;
    const float w = q.box.Width(), h = q.box.Height(), hx = w * 0.5f, hy = h * 0.5f;
    const float r = std::max(0.0f, std::min(q.radius, std::min(hx, hy)));
    UiQuad flat = q;
    flat.shape = UiShape::Flat;
    flat.texture = 0;
    if (q.shape == UiShape::Shadow) {
        // Past twice its blur inside the box (and the rounding the radius has beyond the blur) a
        // shadow is its colour as it is, as the shader works it out: that part is drawn flat.
        const float blur = std::max(q.radius, 1.0f);
        const float inset = 2 * blur + 0.3f * std::max(std::max(r, blur) - blur, 0.0f) + 0.5f;
        if (w <= 2 * inset || h <= 2 * inset || (w - 2 * inset) * (h - 2 * inset) < kLeastInside) return false;
        QuadAround(q, q.box.bl.x + inset, q.box.tl.y + inset, q.box.br.x - inset, q.box.bl.y - inset);
        // Still a shadow's part to what is stacked over it (see MergeLayers), drawn by the flat program.
        UiQuad inside = q;
        inside.part = Vector4(inset / w, inset / h, 1 - inset / w, 1 - inset / h);
        inside.plain = true;
        Quad(inside);
        return true;
    }
    const auto onPixels = [](float v) { return std::abs(v - std::round(v)) < 0.01f; };
    if (q.shape == UiShape::RoundRect && r < 0.5f && onPixels(q.box.bl.x) && onPixels(q.box.bl.y) &&
        onPixels(q.box.br.x) && onPixels(q.box.tl.y)) {
        // A square-cornered rect on whole pixels covers its pixels entirely: all of it is flat.
        Quad(flat);
        return true;
    }
    // The inside: pixels the shader covers entirely (or, in a frame, not at all), a pixel to spare.
    float m = std::max(r, 0.5f) + 1.0f;
    if (q.shape == UiShape::Frame) {
        const float t = std::max(3.0f, std::min(hx, hy) * 0.14f);
        m = t + std::max(r - t, 0.0f) + 1.0f;
    }
    if ((w - 2 * m) * (h - 2 * m) < kLeastInside || w <= 2 * m || h <= 2 * m) return false;
    if (q.shape != UiShape::Frame && q.color.a >= 0.999f) {
        // The whole panel hides what was drawn before it, as an undivided one does in Quad.
        AddRoundedOccluders({q.box.bl.x, q.box.tl.y, q.box.br.x, q.box.bl.y}, r, quadCount_);
    }
    QuadAround(q, q.box.bl.x + m, q.box.tl.y + m, q.box.br.x - m, q.box.bl.y - m);
    if (q.shape == UiShape::Frame) return true;
    const float x0 = m / w, x1 = 1 - m / w, y0 = m / h, y1 = 1 - m / h;
    if (q.shape == UiShape::RoundRect) {
        flat.part = Vector4(x0, y0, x1, y1);
        Quad(flat);
        return true;
    }
    // A button's three bands, as the button shape shades them: the darker lip along the bottom,
    // the plain middle, the light band on top (fractions of the height from the bottom).
    const float lip = std::max(4.0f, hy * 0.16f) / h, band = 0.625f;
    const Color c = q.color;
    const Color lipColor(c.r * 0.74f, c.g * 0.74f, c.b * 0.74f, c.a);
    const Color topColor(c.r * 0.88f + 0.12f, c.g * 0.88f + 0.12f, c.b * 0.88f + 0.12f, c.a);
    const std::array<std::pair<Vector2, Color>, 3> bands{{{{y0, std::min(lip, y1)}, lipColor},
                                                          {{std::max(lip, y0), std::min(band, y1)}, c},
                                                          {{std::max(band, y0), y1}, topColor}}};
    for (const auto& [span, color] : bands) {
        flat.part = Vector4(x0, span.x, x1, span.y);
        flat.color = color;
        Quad(flat);  // an empty band draws nothing
    }
    return true;
}

// ---- one quad: its corners, its batch, what it hides, its vertices -----------------------------

void UiRenderer::Quad(const UiQuad& q) {
    if (q.color.a <= 0.001f) return;
    const float w = q.box.Width(), h = q.box.Height();
    if (w < 0.01f || h < 0.01f) return;
    if (SplitInside(q)) return;
    const bool textured = (q.shape == UiShape::Texture || q.shape == UiShape::Glyph) && q.texture;
    const GLuint tex = textured ? q.texture : white_;
    const bool partly = q.fillMethod != FillMethod::None && q.fillAmount < 1.0f;
    const int shape = q.plain ? static_cast<int>(UiShape::Flat) : std::clamp(static_cast<int>(q.shape), 0, kShapes - 1);
    const int program = shape * 2 + (partly ? 1 : 0);
    Vector4 part = q.part;
    if (partly) {
        // Only the filled part's extent is drawn: a bar half full shades half its box, a wheel's
        // eighth an eighth's corner of it rather than the whole square.
        const Vector4 f = FilledPart(q, w, h);
        part = Vector4(std::max(part.x, f.x), std::max(part.y, f.y), std::min(part.z, f.z), std::min(part.w, f.w));
    }
    if (part.z - part.x <= 1e-4f || part.w - part.y <= 1e-4f) return;
    const QuadCorners c = CornersOf(q, part, partly, w, h);
    const Bounds bounds{std::min({c.bl.x, c.tl.x, c.br.x, c.tr.x}), std::min({c.bl.y, c.tl.y, c.br.y, c.tr.y}),
                        std::max({c.bl.x, c.tl.x, c.br.x, c.tr.x}), std::max({c.bl.y, c.tl.y, c.br.y, c.tr.y})};
    // An opaque flat quad covers its pixels with its colour as it is: drawn without blending, the
    // renderer skips reading what lies under it.
    const bool blend = !(q.shape == UiShape::Flat && q.color.a >= 1.0f);
    Batch& into = BatchFor(tex, program, blend, bounds);
    into.quads.push_back(bounds);
    into.orders.push_back(quadCount_);
    into.areas.push_back(c.area);
    NoteWhatItHides(q, bounds, part == Vector4(0, 0, 1, 1) && !partly, w, h);
    ++quadCount_;
    into.all = {std::min(into.all.x0, bounds.x0), std::min(into.all.y0, bounds.y0), std::max(into.all.x1, bounds.x1),
                std::max(into.all.y1, bounds.y1)};
    EmitCorners(into, q, c, w, h);
}

UiRenderer::QuadCorners UiRenderer::CornersOf(const UiQuad& q, const Vector4& part, bool partly, float w, float h) {
    // The corners drawn, as fractions of the box from its bottom left (y up): the part's rect,
    // or for a disc's slice of at most a quarter turn a kite around the slice alone.
    QuadCorners c;
    c.fbl = Vector2(part.x, part.y);
    c.ftl = Vector2(part.x, part.w);
    c.ftr = Vector2(part.z, part.w);
    c.fbr = Vector2(part.z, part.y);
    c.area = w * h * (part.z - part.x) * (part.w - part.y);
    if (partly && q.shape == UiShape::Ellipse && q.fillMethod == FillMethod::Radial360 && q.fillAmount <= 0.25f &&
        w > 8 && h > 8) {
        const float hx = w * 0.5f, hy = h * 0.5f;
        const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        const Vector2 s = starts[std::clamp(q.fillOrigin, 0, 3)];
        const float sweep = std::max(q.fillAmount, 0.0f) * 6.28318530718f;
        const float a0 = std::atan2(s.y, s.x), mid = q.fillClockwise ? a0 - sweep * 0.5f : a0 + sweep * 0.5f;
        const float a1 = q.fillClockwise ? a0 - sweep : a0 + sweep;
        // Moved back along the bisector so that both straight edges lie a pixel outside the
        // slice's (a pixel on an edge is the shader's to keep or drop), and long enough to hold
        // the disc's rim from there.
        const float back = 1.0f / std::max(std::sin(std::max(sweep, 0.02f) * 0.5f), 1e-3f);
        const Vector2 bis(std::cos(mid), std::sin(mid));
        const Vector2 apex = -bis * back;
        const float reach = std::max(hx, hy) + 1.0f + back;
        const Vector2 p0 = apex + Vector2(std::cos(a0), std::sin(a0)) * reach;
        const Vector2 p1 = apex + Vector2(std::cos(a1), std::sin(a1)) * reach;
        const Vector2 pm = apex + bis * (reach / std::cos(sweep * 0.5f));
        auto frac = [&](Vector2 l) { return Vector2((l.x + hx) / w, (l.y + hy) / h); };
        c.fbl = frac(apex);
        c.ftl = frac(p0);
        c.ftr = frac(pm);
        c.fbr = frac(p1);
        const auto cross = [](Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; };
        c.area = 0.5f * std::abs(cross(p0 - apex, pm - apex) + cross(pm - apex, p1 - apex));
    }
    c.bl = q.box.At(c.fbl.x * w, c.fbl.y * h);
    c.tl = q.box.At(c.ftl.x * w, c.ftl.y * h);
    c.br = q.box.At(c.fbr.x * w, c.fbr.y * h);
    c.tr = q.box.At(c.ftr.x * w, c.ftr.y * h);
    return c;
}

UiRenderer::Batch& UiRenderer::BatchFor(GLuint tex, int program, bool blend, const Bounds& bounds) {
    // The latest batch of this kind that nothing drawn after it overlaps this quad; else a new one.
    const std::size_t stop = batchCount_ > kBatchLookBack ? batchCount_ - kBatchLookBack : 0;
    for (std::size_t i = batchCount_; i-- > stop;) {
        Batch& b = batches_[i];
        if (b.texture == tex && b.program == program && b.blend == blend) return b;
        if (!b.all.Overlaps(bounds)) continue;
        const bool covered =
            std::any_of(b.quads.begin(), b.quads.end(), [&](const Bounds& o) { return o.Overlaps(bounds); });
        if (covered) break;
    }
    if (batchCount_ == batches_.size()) batches_.emplace_back();
    Batch& into = batches_[batchCount_++];
    into.texture = tex;
    into.program = program;
    into.blend = blend;
    into.vertices.clear();
    into.quads.clear();
    into.orders.clear();
    into.areas.clear();
    into.all = bounds;
    return into;
}

void UiRenderer::NoteWhatItHides(const UiQuad& q, const Bounds& bounds, bool whole, float w, float h) {
    // An opaque upright panel or button hides whatever it covers inside its rounded corners
    // (a rect inset by 0.3 of the radius lies inside them) and its anti-aliased edge (pixel
    // centres within half a pixel of a straight edge are only partly covered).
    const bool upright = std::abs(q.box.bl.x - q.box.tl.x) < 1e-3f && std::abs(q.box.bl.y - q.box.br.y) < 1e-3f;
    if (!upright || !whole || q.color.a < 0.999f) return;
    if (q.shape == UiShape::RoundRect || q.shape == UiShape::Button || q.shape == UiShape::Flat) {
        AddRoundedOccluders(bounds, std::min(q.radius, 0.5f * std::min(w, h)), quadCount_);
    } else if (q.shape == UiShape::Ellipse) {
        // An opaque disc hides the rect inscribed in it, a pixel inside its anti-aliased edge.
        const float m = std::min(w, h) * 0.5f;
        if (m > 4) {
            const float k = (1.0f - 1.0f / m) * 0.70710678f;
            const float cx = (bounds.x0 + bounds.x1) * 0.5f, cy = (bounds.y0 + bounds.y1) * 0.5f;
            occluders_.push_back(
                {{cx - w * 0.5f * k, cy - h * 0.5f * k, cx + w * 0.5f * k, cy + h * 0.5f * k}, quadCount_});
        }
    }
}

void UiRenderer::EmitCorners(Batch& into, const UiQuad& q, const QuadCorners& c, float w, float h) {
    const float hx = w * 0.5f, hy = h * 0.5f;
    auto v = [&](Vector2 p, float lx, float ly, float u, float vv) {
        into.vertices.push_back({p.x, p.y, lx, ly, hx, hy, q.radius, static_cast<float>(q.shape), q.color.r, q.color.g,
                                 q.color.b, q.color.a, u, vv, static_cast<float>(q.fillMethod), q.fillAmount,
                                 static_cast<float>(q.fillOrigin), q.fillClockwise ? 1.0f : 0.0f});
    };
    // The shadow shape keeps its blur in the uv slot.
    const bool blur = q.shape == UiShape::Shadow;
    auto corner = [&](Vector2 p, Vector2 f) {
        const float u = blur ? q.radius : q.uv.x + (q.uv.z - q.uv.x) * f.x;
        const float vv = blur ? 0 : q.uv.w + (q.uv.y - q.uv.w) * f.y;
        v(p, -hx + f.x * w, -hy + f.y * h, u, vv);
    };
    corner(c.bl, c.fbl);
    corner(c.tl, c.ftl);
    corner(c.tr, c.ftr);
    corner(c.bl, c.fbl);
    corner(c.tr, c.ftr);
    corner(c.br, c.fbr);
}

void UiRenderer::QuadAround(const UiQuad& q, float holeX0, float holeY0, float holeX1, float holeY1) {
    const float w = q.box.Width(), h = q.box.Height();
    const bool upright = std::abs(q.box.bl.x - q.box.tl.x) < 1e-3f && std::abs(q.box.bl.y - q.box.br.y) < 1e-3f;
    if (!upright || w < 0.01f || h < 0.01f || holeX1 <= holeX0 || holeY1 <= holeY0) {
        Quad(q);
        return;
    }
    // The hole in fractions of the box (x right from its left, y up from its bottom).
    const float left = q.box.bl.x, bottom = q.box.bl.y;
    const float fx0 = std::clamp((holeX0 - left) / w, 0.0f, 1.0f), fx1 = std::clamp((holeX1 - left) / w, 0.0f, 1.0f);
    const float fy0 = std::clamp((bottom - holeY1) / h, 0.0f, 1.0f),
                fy1 = std::clamp((bottom - holeY0) / h, 0.0f, 1.0f);
    UiQuad strip = q;
    for (const Vector4& part :
         {Vector4(0, 0, 1, fy0), Vector4(0, fy1, 1, 1), Vector4(0, fy0, fx0, fy1), Vector4(fx1, fy0, 1, fy1)}) {
        strip.part = part;
        Quad(strip);  // an empty strip draws nothing
    }
}

void UiRenderer::IconQuad(const UiQuad& q, const IconRef& icon) {
    const float w = q.box.Width(), h = q.box.Height();
    if (!q.box.Upright() || icon.clearHalf <= 0 || icon.size <= 0 || w < 1 || h < 1) {
        Quad(q);
        return;
    }
    // A pixel there samples texels of the nearest mipmap level to its size (a level L texel spans
    // 2^L texels of the icon): kept two of those and one more from the see-through square's edge,
    // it samples nothing but no alpha, which the shader drops.
    const float texelsPerPixel = static_cast<float>(icon.size) / std::min(w, h);
    const int level = std::max(0, static_cast<int>(std::floor(std::log2(std::max(texelsPerPixel, 1e-3f)) + 0.5f)) + 1);
    const float margin = static_cast<float>(2 * (1 << std::min(level, 6)) + 1);
    const float half = (static_cast<float>(icon.clearHalf) - margin) / static_cast<float>(icon.size);
    // A hole under three fifths of the icon's side saves less than its four strips cost.
    if (half < 0.3f) {
        Quad(q);
        return;
    }
    const float cx = (q.box.bl.x + q.box.br.x) * 0.5f, cy = (q.box.bl.y + q.box.tl.y) * 0.5f;
    QuadAround(q, cx - half * w, cy - half * h, cx + half * w, cy + half * h);
}

void UiRenderer::Icon(const std::string& id, const ScreenBox& box, Color tint) {
    // Icons are square: fit the largest square into the box, centred.
    const float w = box.Width(), h = box.Height();
    const float s = std::min(w, h);
    UiQuad q;
    q.box = box.Sub((w - s) * 0.5f, (h - s) * 0.5f, s, s);
    q.shape = UiShape::Texture;
    const IconRef icon = IconTexture(id);
    q.texture = icon.texture;
    q.uv = icon.uv;
    q.color = tint;
    IconQuad(q, icon);
}

void UiRenderer::Label(const std::string& text, const ScreenBox& box, float pixelSize, bool bold, Color color,
                       int alignment, bool shadow, Color backing, float leastPixelSize) {
    if (text.empty() || color.a <= 0.001f || !texts_.Ok()) return;
    const float w = box.Width(), h = box.Height();
    // The size and wrapping that fit the box (shrunk down to the least size, then wrapped).
    const TextFit fit =
        texts_.Fit(text, pixelSize, bold, w, h, leastPixelSize > 0 ? leastPixelSize : pixelSize * kLeastTextScale);
    const TextLayout* t = texts_.Layout(text, fit.pixelSize, bold, fit.wrapWidth);
    if (!t || t->width <= 0 || t->height <= 0) return;
    float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    // Still too big for its box: scaled into it rather than spilling over neighbouring widgets.
    float k = 1;
    if (w >= 1 && tw > w) k = w / tw;
    if (fit.overflows && h >= 1 && th * k > h) k = h / th;
    tw *= k;
    th *= k;
    const int col = alignment % 3, row = alignment / 3;  // TextAnchor order: upper, middle, lower
    const float x = col == 0 ? 0 : col == 1 ? (w - tw) * 0.5f : w - tw;
    const float y = row == 0 ? h - th : row == 1 ? (h - th) * 0.5f : 0;
    if (backing.a * color.a > 0.001f) {
        const float pad = std::max(4.0f, th * 0.3f);
        UiQuad plate;
        plate.box = box.Sub(x - pad * 1.4f, y - pad * 0.6f, tw + pad * 2.8f, th + pad * 1.2f);
        plate.shape = UiShape::RoundRect;
        plate.color = backing.WithAlpha(backing.a * color.a);
        plate.radius = (th + pad * 1.2f) * 0.5f;
        Quad(plate);
    }
    // Each glyph's quad from the layout (y down from the text's top) into the box (y up).
    const float atlas = static_cast<float>(texts_.AtlasSize());
    // Glyphs drawn at their rasterised size on an upright box land on whole pixels, so the
    // atlas is sampled texel for texel instead of blurred across two pixels.
    const bool upright = box.Upright();
    auto glyphs = [&](float dx, float dy, Color c) {
        UiQuad q;
        q.shape = UiShape::Glyph;
        q.texture = texts_.AtlasTexture();
        q.color = c;
        Vector2 snap(0, 0);
        if (upright && k == 1) {
            const Vector2 origin = box.At(x + dx, y + dy + th);
            snap = glm::round(origin) - origin;
        }
        for (const GlyphQuad& g : t->glyphs) {
            q.box = box.Sub(x + dx + g.x * k, y + dy + th - (g.y + g.h) * k, g.w * k, g.h * k);
            q.box.bl += snap;
            q.box.tl += snap;
            q.box.br += snap;
            q.uv = Vector4(static_cast<float>(g.ax) / atlas, static_cast<float>(g.ay) / atlas,
                           (static_cast<float>(g.ax) + g.w) / atlas, (static_cast<float>(g.ay) + g.h) / atlas);
            Quad(q);
        }
    };
    if (shadow && Luminance(color) > 0.55f) {
        const float off = std::max(1.0f, th * 0.05f);
        glyphs(off * 0.4f, -off, Color(0.12f, 0.08f, 0.2f, 0.45f * color.a));
    }
    glyphs(0, 0, color);
}

void UiRenderer::DrawCanvases() {
    if (!Engine::HasCurrent()) return;
    EventSystem& events = Engine::Current().GetSystem<EventSystem>();
    events.UpdateLayouts();
    for (Canvas* canvas : events.CanvasesInDrawOrder())
        if (canvas && canvas->gameObject()) DrawObject(*canvas->gameObject());
}

void UiRenderer::DrawObject(SceneObject& obj) {
    if (!obj.ActiveInHierarchy()) return;
    for (const auto& c : obj.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<Image*>(c.get()))
            DrawImage(*img);
        else if (auto* text = dynamic_cast<Text*>(c.get()))
            DrawText(*text);
        else if (auto* up = dynamic_cast<UIParticle*>(c.get()))
            DrawUiParticles(*up);
    }
    for (const auto& child : obj.Children()) DrawObject(*child);
}

void UiRenderer::DrawImage(Image& img) {
    const RectTransform* rt = img.rectTransform();
    if (!rt) return;
    const ScreenBox box = BoxOf(*rt);
    const float ppu = PixelsPerUnit(*rt, box);
    Color color = img.color;
    color.a = img.DrawnAlpha();
    if (color.a <= 0.001f) return;
    // A button that cannot be pressed now (a spin running, a free turn not yet back) shows it.
    if (const Button* b = img.GetComponent<Button>(); b && !b->IsInteractable()) {
        color.r *= 0.5f;
        color.g *= 0.5f;
        color.b *= 0.5f;
    }

    UiQuad q;
    q.box = box;
    q.color = color;
    q.radius = img.cornerRadius * ppu;
    q.fillMethod = img.fillMethod;
    q.fillAmount = img.FillAmount();
    q.fillOrigin = img.fillOrigin;
    q.fillClockwise = img.fillClockwise;

    const std::string& sprite = img.sprite;
    const bool hasIcon = !img.icon.empty();
    const bool picture = SpriteIsPicture(sprite);
    if (picture) {
        q.shape = UiShape::Texture;
        const IconRef icon = IconTexture(sprite);
        q.texture = icon.texture;
        q.uv = icon.uv;
        IconQuad(q, icon);
    } else if (!sprite.empty() || !hasIcon) {
        if (sprite == "button" || sprite == "panel" || sprite == "card") {
            // A soft drop shadow lifts buttons and panels off what lies behind.
            UiQuad s = q;
            const float lift = std::max(3.0f, std::min(box.Width(), box.Height()) * 0.05f);
            s.box = box.Sub(-lift * 0.3f, -lift * 1.2f, box.Width() + lift * 0.6f, box.Height() + lift * 0.6f);
            s.shape = UiShape::Shadow;
            s.color = Color(0.1f, 0.05f, 0.2f, 0.28f * color.a);
            s.radius = lift;
            s.fillMethod = FillMethod::None;
            // Under an opaque panel only the rim of the shadow around it can be seen.
            const bool opaque = color.a >= 0.999f && (q.fillMethod == FillMethod::None || q.fillAmount >= 1.0f) &&
                                std::abs(box.bl.x - box.tl.x) < 1e-3f && std::abs(box.bl.y - box.br.y) < 1e-3f;
            const float r = std::min(q.radius, 0.5f * std::min(box.Width(), box.Height()));
            const float inset = 0.3f * r + 1.0f;
            if (opaque)
                QuadAround(s, box.tl.x + inset, box.tl.y + inset, box.br.x - inset, box.br.y - inset);
            else
                Quad(s);
        }
        if (sprite == "button")
            q.shape = UiShape::Button;
        else if (sprite == "frame" || sprite == "outline" || sprite == "border")
            q.shape = UiShape::Frame;
        else if (sprite == "circle" || sprite == "round" || sprite == "dot" || sprite == "ellipse")
            q.shape = UiShape::Ellipse;
        else if (sprite == "shadow") {
            q.shape = UiShape::Shadow;
            q.radius = std::max(q.radius, 6.0f);
        } else
            q.shape = UiShape::RoundRect;
        if (!hasIcon || sprite != "none") Quad(q);
    }
    if (hasIcon) {
        // An icon alone takes the image's colour; on a shape it keeps its own colours.
        const bool onShape = !sprite.empty() && !picture;
        const float inset = onShape ? 0.12f : 0.0f;
        const float w = box.Width(), h = box.Height();
        const ScreenBox inner = box.Sub(w * inset, h * inset, w * (1 - 2 * inset), h * (1 - 2 * inset));
        const float s = std::min(inner.Width(), inner.Height());
        UiQuad iq = q;
        iq.box = inner.Sub((inner.Width() - s) * 0.5f, (inner.Height() - s) * 0.5f, s, s);
        iq.shape = UiShape::Texture;
        const IconRef icon = IconTexture(img.icon);
        iq.texture = icon.texture;
        iq.uv = icon.uv;
        iq.color = onShape ? Color(1, 1, 1, color.a) : color;
        IconQuad(iq, icon);
    }
}

void UiRenderer::DrawText(Text& text) {
    const RectTransform* rt = text.rectTransform();
    if (!rt) return;
    // A label scaled to nothing (a popup closed by its scale) is not drawn at its natural size.
    const Matrix4 m = rt->LocalToWorldMatrix();
    if (glm::length(Vector3(m[0])) < 1e-4f || glm::length(Vector3(m[1])) < 1e-4f) return;
    const ScreenBox box = BoxOf(*rt);
    const float ppu = PixelsPerUnit(*rt, box);
    Color color = text.color;
    color.a = text.DrawnAlpha();
    // The player's text size; fitting brings a label that grows too big back into its box.
    const float size = static_cast<float>(text.fontSize);
    Label(text.text, box, size * Accessibility::TextScale() * ppu, text.bold, color, static_cast<int>(text.alignment),
          true, text.backing, LeastTextSize(size) * ppu);
}

void UiRenderer::DrawUiParticles(UIParticle& up) {
    const Transform* t = up.transform();
    if (!t) return;
    const Matrix4 uiToScreen = t->LocalToWorldMatrix();
    const Matrix4 screenToUi = glm::inverse(uiToScreen);
    const float unit = glm::length(Vector3(uiToScreen[0]));
    for (const auto& ref : up.particles) {
        const ParticleSystem* ps = ref.Get();
        if (!ps || !ps->IsActiveAndEnabled()) continue;
        const Matrix4 toScreen = uiToScreen * glm::scale(Matrix4(1), up.scale3D) * screenToUi * ps->SimulationToWorld();
        for (const Particle& p : ps->Particles()) {
            const Vector4 s = toScreen * Vector4(p.position, 1);
            const float half = std::max(0.5f, p.size * up.scale3D.x * unit * 0.5f);
            UiQuad q;
            q.box = ScreenBox::Axis(s.x - half, s.y - half, half * 2, half * 2);
            q.shape = UiShape::Dot;
            q.color = p.color;
            Quad(q);
        }
    }
}

namespace {
// Below these areas (pixels) a cut costs more in vertices and setup than it saves.
constexpr float kLeastCut = 6000, kLeastHole = 2500;
// Below this area two see-through layers are not worth drawing as one.
constexpr float kLeastMerge = 20000;

bool Near(float a, float c) { return std::abs(a - c) < 1e-3f; }

// `p` less `hole`, as up to four strips (above, below, left, right of it), appended to `out`.
template <typename B>
void Subtract(const B& p, const B& hole, std::vector<B>& out) {
    const B h{std::max(p.x0, hole.x0), std::max(p.y0, hole.y0), std::min(p.x1, hole.x1), std::min(p.y1, hole.y1)};
    if (h.x1 <= h.x0 || h.y1 <= h.y0) {
        out.push_back(p);
        return;
    }
    for (const B& strip :
         {B{p.x0, p.y0, p.x1, h.y0}, B{p.x0, h.y1, p.x1, p.y1}, B{p.x0, h.y0, h.x0, h.y1}, B{h.x1, h.y0, p.x1, h.y1}})
        if (strip.x1 > strip.x0 && strip.y1 > strip.y0) out.push_back(strip);
}
}  // namespace

bool UiRenderer::Upright(const Vertex* v) {
    // Corners in the order Quad writes them: bottom left, top left, top right, -, -, bottom right;
    // x growing to the right and y up the box, as laid out unturned and unmirrored.
    return Near(v[0].x, v[1].x) && Near(v[0].y, v[5].y) && Near(v[2].x, v[5].x) && Near(v[2].y, v[1].y) &&
           v[5].x > v[0].x + 1e-3f && v[1].y < v[0].y - 1e-3f;
}

void UiRenderer::EmitVisible(const Vertex* v, const Bounds& q, int order, float area, const Color* recolour) {
    pieces_.assign(1, q);
    // What a later see-through layer draws for this one (see MergeLayers) is left out first.
    if (!recolour)
        for (const Merge& m : merges_) {
            if (m.below != order) continue;
            cut_.clear();
            for (const Bounds& p : pieces_) Subtract(p, m.region, cut_);
            pieces_.swap(cut_);
        }
    // Then the parts under an opaque quad drawn later.
    if (Upright(v) && area >= kLeastCut) {
        for (const Occluder& o : occluders_) {
            if (o.order <= order || !o.inside.Overlaps(q)) continue;
            cut_.clear();
            for (const Bounds& p : pieces_) {
                const float w = std::min(p.x1, o.inside.x1) - std::max(p.x0, o.inside.x0);
                const float h = std::min(p.y1, o.inside.y1) - std::max(p.y0, o.inside.y0);
                if (w <= 0 || h <= 0 || w * h < kLeastHole || pieces_.size() + cut_.size() > 24)
                    cut_.push_back(p);
                else
                    Subtract(p, o.inside, cut_);
            }
            pieces_.swap(cut_);
        }
    }
    if (!recolour && pieces_.size() == 1 && pieces_[0].x0 == q.x0 && pieces_[0].y0 == q.y0 && pieces_[0].x1 == q.x1 &&
        pieces_[0].y1 == q.y1) {
        vertices_.insert(vertices_.end(), v, v + 6);
        shadedPixels_ += area;
        return;
    }
    // Every attribute is affine over the quad: a piece's corners are worked out from its corners.
    const float dx = v[5].x - v[0].x, dy = v[1].y - v[0].y;
    auto at = [&](float x, float y) {
        const float fx = (x - v[0].x) / dx, fy = (y - v[0].y) / dy;
        std::array<float, sizeof(Vertex) / sizeof(float)> a{}, o{}, ux{}, uy{};
        std::memcpy(o.data(), &v[0], sizeof(Vertex));
        std::memcpy(ux.data(), &v[5], sizeof(Vertex));
        std::memcpy(uy.data(), &v[1], sizeof(Vertex));
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = o[i] + (ux[i] - o[i]) * fx + (uy[i] - o[i]) * fy;
        Vertex out;
        std::memcpy(&out, a.data(), sizeof(Vertex));
        out.x = x;  // exact, so neighbouring pieces meet without a seam
        out.y = y;
        if (recolour) {
            out.r = recolour->r;
            out.g = recolour->g;
            out.b = recolour->b;
            out.a = recolour->a;
        }
        return out;
    };
    for (const Bounds& p : pieces_) {
        const Vertex bl = at(p.x0, p.y1), tl = at(p.x0, p.y0), tr = at(p.x1, p.y0), br = at(p.x1, p.y1);
        for (const Vertex& c : {bl, tl, tr, bl, tr, br}) vertices_.push_back(c);
        shadedPixels_ += (p.x1 - p.x0) * (p.y1 - p.y0);
    }
}

void UiRenderer::MergeLayers() {
    merges_.clear();
    const std::size_t n = static_cast<std::size_t>(quadCount_);
    where_.assign(n, {-1, -1});
    for (std::size_t i = 0; i < batchCount_; ++i)
        for (std::size_t k = 0; k < batches_[i].orders.size(); ++k)
            where_[static_cast<std::size_t>(batches_[i].orders[k])] = {static_cast<int>(i), static_cast<int>(k)};
    const auto vertsOf = [&](int order) {
        const auto [bi, k] = where_[static_cast<std::size_t>(order)];
        return &batches_[static_cast<std::size_t>(bi)].vertices[static_cast<std::size_t>(k) * 6];
    };
    const auto boundsOf = [&](int order) {
        const auto [bi, k] = where_[static_cast<std::size_t>(order)];
        return batches_[static_cast<std::size_t>(bi)].quads[static_cast<std::size_t>(k)];
    };
    // The part of a see-through quad where it is one plain colour: a flat quad all over, a
    // shadow where its blur has ended; none for other shapes or a quad partly filled.
    const auto plainPart = [&](int order, Bounds& region) {
        const Vertex* v = vertsOf(order);
        if (!Upright(v) || v[0].a >= 0.999f || (v[0].fm > 0.5f && v[0].fa < 1.0f)) return false;
        const int shape = static_cast<int>(v[0].shape + 0.5f);
        region = boundsOf(order);
        if (shape == static_cast<int>(UiShape::Flat)) return true;
        if (shape != static_cast<int>(UiShape::Shadow)) return false;
        // Where RoundBox(p, half - blur, max(r, blur)) <= -blur, as the shader works it out: the
        // box less twice the blur, its corners rounded by what the radius has beyond the blur
        // (a rect inset by 0.3 of a radius lies inside them), half a pixel to spare.
        const float blur = std::max(v[0].u, 1.0f), r = std::min(v[0].radius, std::min(v[0].hx, v[0].hy));
        const float inset = 2 * blur + 0.3f * std::max(std::max(r, blur) - blur, 0.0f) + 0.5f;
        const float cx = v[0].x - v[0].lx, cy = v[0].y + v[0].ly;  // the box's centre on screen
        const float kx = v[0].hx - inset, ky = v[0].hy - inset;
        const Bounds plain{cx - kx, cy - ky, cx + kx, cy + ky};
        region = {std::max(region.x0, plain.x0), std::max(region.y0, plain.y0), std::min(region.x1, plain.x1),
                  std::min(region.y1, plain.y1)};
        return region.x1 > region.x0 && region.y1 > region.y0;
    };
    const auto areaOf = [](const Bounds& b) { return std::max(0.0f, b.x1 - b.x0) * std::max(0.0f, b.y1 - b.y0); };
    for (int top = 0; top < quadCount_; ++top) {
        if (where_[static_cast<std::size_t>(top)].first < 0 || hidden_[static_cast<std::size_t>(top)]) continue;
        Bounds region;
        const Vertex* tv = vertsOf(top);
        if (static_cast<int>(tv[0].shape + 0.5f) != static_cast<int>(UiShape::Flat) || !plainPart(top, region) ||
            areaOf(region) < kLeastMerge)
            continue;
        // Down from the top layer: each see-through plain layer under all of the region joins
        // it; the first other quad drawn there ends the stack.
        stack_.clear();
        for (int below = top - 1; below >= 0; --below) {
            if (where_[static_cast<std::size_t>(below)].first < 0 || hidden_[static_cast<std::size_t>(below)]) continue;
            if (!boundsOf(below).Overlaps(region)) continue;
            const bool claimed = std::any_of(merges_.begin(), merges_.end(), [&](const Merge& m) {
                return (m.below == below || m.top == below) && m.region.Overlaps(region);
            });
            Bounds plain;
            if (claimed || !plainPart(below, plain)) break;
            const Bounds both{std::max(region.x0, plain.x0), std::max(region.y0, plain.y0),
                              std::min(region.x1, plain.x1), std::min(region.y1, plain.y1)};
            if (areaOf(both) < kLeastMerge) break;
            // Whatever lies between this layer and the stack above overlapped the larger region
            // and ended the walk, so nothing else is drawn in the smaller one.
            region = both;
            stack_.push_back(below);
        }
        if (stack_.empty()) continue;
        // The stack as one colour: each layer over what is under it, the result over the rest.
        Vector4 premultiplied(0);
        float alpha = 0;
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
            const Vertex& l = *vertsOf(*it);
            premultiplied = Vector4(l.r, l.g, l.b, 0) * l.a + premultiplied * (1 - l.a);
            alpha = l.a + alpha * (1 - l.a);
        }
        premultiplied = Vector4(tv[0].r, tv[0].g, tv[0].b, 0) * tv[0].a + premultiplied * (1 - tv[0].a);
        alpha = tv[0].a + alpha * (1 - tv[0].a);
        const Color colour(premultiplied.x / alpha, premultiplied.y / alpha, premultiplied.z / alpha, alpha);
        merges_.push_back({top, top, region, colour});
        for (int below : stack_) merges_.push_back({top, below, region, colour});
    }
}

void UiRenderer::End() {
    vertices_.clear();
    shadedPixels_ = 0;
    hidden_.assign(static_cast<std::size_t>(quadCount_), false);
    for (std::size_t i = 0; i < batchCount_; ++i) {
        const Batch& b = batches_[i];
        for (std::size_t k = 0; k < b.quads.size(); ++k) {
            const int order = b.orders[k];
            hidden_[static_cast<std::size_t>(order)] =
                std::any_of(occluders_.begin(), occluders_.end(),
                            [&](const Occluder& o) { return o.order > order && o.inside.Contains(b.quads[k]); });
        }
    }
    MergeLayers();
    for (std::size_t i = 0; i < batchCount_; ++i) {
        Batch& b = batches_[i];
        b.first = static_cast<int>(vertices_.size());
        for (std::size_t k = 0; k < b.quads.size(); ++k) {
            const int order = b.orders[k];
            if (hidden_[static_cast<std::size_t>(order)]) continue;
            const Vertex* v = &b.vertices[k * 6];
            EmitVisible(v, b.quads[k], order, b.areas[k]);
            // The layers merged into this one, drawn as one colour where they all lie.
            for (const Merge& m : merges_)
                if (m.top == order && m.below == order)
                    EmitVisible(v, m.region, order, (m.region.x1 - m.region.x0) * (m.region.y1 - m.region.y0),
                                &m.colour);
        }
        b.count = static_cast<int>(vertices_.size()) - b.first;
    }
    if (vertices_.empty() || !Ok()) {
        texts_.EndFrame();
        return;
    }
    texts_.Upload();
    if (iconMipmapsStale_) {
        glBindTexture(GL_TEXTURE_2D, iconAtlas_);
        glGenerateMipmap(GL_TEXTURE_2D);
        ++iconUploads_;
        iconMipmapsStale_ = false;
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (StreamToBuffer(GL_ARRAY_BUFFER, vertices_, capacity_, 6 * 1024)) ++bufferAllocations_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const Vector2 screen(static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    int current = -1;
    bool blending = true;
    for (std::size_t i = 0; i < batchCount_; ++i) {
        const Batch& b = batches_[i];
        if (b.count == 0) continue;
        if (b.blend != blending) {
            blending = b.blend;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (b.program != current) {
            current = b.program;
            GlProgram& p = programs_[current];
            p.Use();
            p.Set("uScreen", screen);
            p.Set("uTex", 0);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    texts_.EndFrame();
}

}  // namespace rf
