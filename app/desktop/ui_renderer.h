// UiRenderer: the UI pass. Walks every enabled root canvas in drawing order and draws its
// images (rounded panels, buttons, frames, circles, fills, icons), texts and UI particles in
// screen pixels, on top of the 3D pass. Quads are batched into one vertex buffer made once
// and grown when needed; icons and texts come from caches, so a steady frame creates nothing.
#pragma once

#include <epoxy/gl.h>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/desktop/gl_program.h"
#include "app/desktop/text_cache.h"
#include "engine/core/types.h"

namespace rf {

class SceneObject;
class Image;
class Text;
class UIParticle;

/// Shapes the UI shader draws.
enum class UiShape : int { RoundRect = 0, Button = 1, Frame = 2, Ellipse = 3, Texture = 4, Shadow = 5, Dot = 6 };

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
    static ScreenBox Axis(float left, float top, float width, float height);
};

struct UiQuad {
    ScreenBox box;
    UiShape shape = UiShape::RoundRect;
    Color color = Color::White();
    float radius = 0;    // corner radius in pixels (shadow: blur)
    GLuint texture = 0;  // UiShape::Texture
    int fillMethod = 0;  // FillMethod as int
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
    /// A text laid out inside `box` (wrapped to its width when it has spaces and is too wide,
    /// shrunk to fit otherwise). `alignment` as TextAnchor. A `backing` with alpha draws a
    /// rounded plate just behind the words (its alpha times the text's).
    void Label(const std::string& text, const ScreenBox& box, float pixelSize, bool bold, Color color,
               int alignment = 4, bool shadow = true, Color backing = Color::Clear());
    /// Submits the frame's quads.
    void End();

    TextCache& Texts() { return texts_; }
    const TextCache& Texts() const { return texts_; }
    GLuint IconTexture(const std::string& id);
    std::size_t IconCount() const { return icons_.size(); }
    uint64_t BufferAllocations() const { return bufferAllocations_; }

private:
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
    struct Batch {
        GLuint texture;
        int program;  // index into programs_
        int first;
        int count;
    };

    void DrawObject(SceneObject& obj);
    void DrawImage(Image& img);
    void DrawText(Text& text);
    void DrawUiParticles(UIParticle& up);

    // One program per shape, plain and partly filled: see kFragment.
    static constexpr int kShapes = 7;
    GlProgram programs_[kShapes * 2];
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint white_ = 0;
    std::size_t capacity_ = 0;  // vertices the buffer holds
    uint64_t bufferAllocations_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    int width_ = 1;
    int height_ = 1;
    TextCache texts_;
    std::unordered_map<std::string, GLuint> icons_;
    std::unordered_set<std::string> reportedIcons_;
};

}  // namespace rf
