// TextCache: the UI's texts as glyphs in one atlas texture. Glyphs of DejaVu Sans (regular and
// bold, with a fallback face for the scripts it lacks: text_shaper.h) are rasterised with stb_truetype the first time a
// text needs them, at the pixel size it is drawn at, and packed into shelves of a single-channel atlas; a text's layout
// (lines wrapped and centred, each glyph's quad and atlas rect) is kept while the text shows. All texts of a frame then
// draw from the same texture, in one batch. Layouts not used for a while are dropped; an atlas that fills up is cleared
// (and grown once) between frames.
//
// The fonts come from files (the packaged DejaVu fonts by default) or from bytes in memory:
// a front-end that has them elsewhere calls TextCache::UseFonts (or UseFontFiles) once before
// it makes its renderer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/font_face.h"
#include "app/render/gl_api.h"
#include "app/render/text_shaper.h"

namespace rf {

/// One glyph of a laid-out text: its box in pixels from the text's top left (y down) and its
/// rect in the atlas (pixels).
struct GlyphQuad {
    float x = 0, y = 0, w = 0, h = 0;
    int ax = 0, ay = 0;  // atlas rect: top left; same size as the box
};

struct TextLayout {
    int width = 0;  // pixels: the widest line
    int height = 0;
    std::vector<GlyphQuad> glyphs;
    uint64_t lastUsed = 0;
    uint64_t generation = 0;  // the atlas generation the rects belong to
    int missing = 0;          // characters no font has, left out
};

/// A text rendered into a texture of its own (white, alpha coverage): for surfaces that are
/// not drawn by the UI pass (poster titles in the 3D pass).
struct TextTexture {
    GLuint texture = 0;
    int width = 0;  // pixels
    int height = 0;
    uint64_t lastUsed = 0;
};

class TextCache {
public:
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    /// Frames a layout or texture may go unused before it is freed.
    static constexpr uint64_t kKeepFrames = 180;
    static constexpr int kFirstAtlasSize = 1024;
    static constexpr int kMaxAtlasSize = 2048;

    /// The fonts every TextCache made from now on uses, from bytes in memory (a front-end that
    /// fetched them) or from files. False with `error` set when one is not a font; the fonts
    /// in use stay as they were.
    static bool UseFonts(std::vector<uint8_t> regular, std::vector<uint8_t> bold, std::string& error);
    static bool UseFontFiles(const std::filesystem::path& regular, const std::filesystem::path& bold,
                             std::string& error);

    /// The fonts given to UseFonts, else the packaged DejaVu files (read once per process);
    /// false when they are missing. Needs no GL context.
    static bool SharedFaces(std::shared_ptr<FontFace>& regular, std::shared_ptr<FontFace>& bold);

    /// Takes the fonts given to UseFonts, else reads the packaged DejaVu files (once per
    /// process). Needs a current GL context.
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// False when the fonts are missing (logged once); texts are then not drawn.
    bool Ok() const { return ok_; }
    /// The layout of `text` at `pixelSize`, wrapped at `wrapWidth` pixels when > 0 (and at
    /// line breaks; lines centred). Null for an empty text or without fonts. Valid until the
    /// next call.
    const TextLayout* Layout(const std::string& text, int pixelSize, bool bold, int wrapWidth = 0);
    /// How `text` at `pixelSize` fits a box of `boxW` × `boxH` pixels (FitText), kept while the
    /// label shows. Zero pixel size without fonts.
    TextFit Fit(const std::string& text, float pixelSize, bool bold, float boxW, float boxH, float leastPixelSize);
    /// Width in pixels of one line of `text` without wrapping (0 when unavailable).
    int MeasureWidth(const std::string& text, int pixelSize, bool bold);

    GLuint AtlasTexture() const { return atlas_; }
    int AtlasSize() const { return atlasSize_; }
    /// Sends the glyphs added since the last call to the atlas texture; call before drawing.
    void Upload();

    /// `text` as a texture of its own (one line). Null for an empty text or without fonts.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold);

    /// Frees what went unused for kKeepFrames and clears a full atlas; call once per frame.
    void EndFrame();
    std::size_t Size() const { return layouts_.size(); }
    /// The shaper the layouts come from (null without fonts): what fitting a label measures with.
    const TextShaper* Shaper() const { return shaper_.get(); }
    /// Characters left out of the texts laid out so far because no font has them.
    uint64_t MissingGlyphs() const { return missing_; }
    /// Texture uploads so far: atlas updates and text textures (for the steady-state check).
    uint64_t CreatedCount() const { return created_; }

private:
    struct Glyph {
        int ax = -1, ay = -1;  // atlas position, or -1 when it has no pixels
        int w = 0, h = 0;
        int left = 0, top = 0;
        float advance = 0;
    };
    const Glyph* GlyphOf(const FontFace& face, bool bold, int faceIndex, int glyph, int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas(int size);

    bool ok_ = false;
    std::shared_ptr<FontFace> regular_;
    std::shared_ptr<FontFace> bold_;
    std::unique_ptr<TextShaper> shaper_;
    uint64_t missing_ = 0;
    uint64_t frame_ = 0;
    uint64_t created_ = 0;
    uint64_t generation_ = 0;
    bool overflowed_ = false;

    GLuint atlas_ = 0;
    int atlasSize_ = 0;
    std::vector<uint8_t> pixels_;  // the atlas as it is on the CPU
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // rows changed since the last upload
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<std::string, TextLayout> layouts_;
    std::unordered_map<std::string, TextTexture> textures_;
    struct KeptFit {
        TextFit fit;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, KeptFit> fits_;
};

/// Installs the engine's TextMeasure with the renderer's fonts and fitting (no GL needed): the
/// automation driver then answers whether a text overflows, with or without a renderer.
void InstallTextMeasure();

}  // namespace rf
