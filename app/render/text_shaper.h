// TextShaper: a text as lines of glyphs from the fonts of every script the game shows. DejaVu
// Sans draws Latin, Greek and Cyrillic; a character it lacks comes from a fallback face (the
// Chinese one) glyph by glyph, and a character no face has is left out and counted, never drawn
// as a box. Lines wrap at spaces and between Chinese or Japanese characters. FitText decides
// the size and the wrapping a label gets in its box. No GL: the renderer lays texts out with
// it and the automation driver measures them with it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/render/font_face.h"

namespace rf {

struct ShapedGlyph {
    const FontFace* face = nullptr;
    int faceIndex = 0;  // 0 the main face (regular or bold), 1.. the fallbacks
    int glyph = 0;
    float x = 0;  // pen position from the line's start, pixels
};

struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;  // advance of the whole line, pixels
};

struct ShapedText {
    std::vector<ShapedLine> lines;
    float width = 0;  // the widest line
    int lineHeight = 0;
    int ascent = 0;
    int missing = 0;  // characters no face has (left out)
    int Height() const { return lineHeight * static_cast<int>(lines.size()); }
};

/// The fallback faces every shaper tries after its main face. They are read when a text first
/// needs one, so a player who never sees a Chinese character never loads the Chinese font.
class FallbackFonts {
public:
    /// Adds a font file to try (read on first need) or a font already in memory (the page's
    /// download). False with `error` when the bytes are not a font.
    static void AddFile(const std::filesystem::path& file);
    static bool AddBytes(std::vector<uint8_t> bytes, const std::string& name, std::string& error);
    /// The desktop's files for the scripts DejaVu lacks: the Debian packages' paths, then what
    /// fontconfig names for Chinese. Added once; the first that reads is used.
    static void AddSystemFiles();
    /// The faces read so far, loading the files added if none is read yet.
    static std::vector<std::shared_ptr<FontFace>> Faces();
    /// Forgets every fallback (tests).
    static void Clear();
};

class TextShaper {
public:
    TextShaper(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold);

    /// Lays `text` out at `pixelSize`; wrapped at `wrapWidth` pixels when > 0 (and at line
    /// breaks always).
    ShapedText Shape(const std::string& text, int pixelSize, bool bold, int wrapWidth) const;

private:
    std::shared_ptr<FontFace> regular_;
    std::shared_ptr<FontFace> bold_;
};

/// How a label fits its box: the pixel size and wrapping it is drawn with, its size then, and
/// whether it still does not fit (drawn smaller than the least size, or spilling out).
struct TextFit {
    int pixelSize = 0;
    int wrapWidth = 0;  // 0: one line
    float width = 0;
    float height = 0;
    bool overflows = false;
    int missing = 0;
};

/// The smallest a label may shrink to: six tenths of its authored size, and never below what a
/// phone shows readably (20 canvas units, about 7 points on a phone's width) unless it was
/// authored smaller. In canvas units.
inline constexpr float kLeastTextScale = 0.6f;
inline constexpr float kLeastReadableSize = 22.0f;
inline float LeastTextSize(float authored) {
    if (authored * kLeastTextScale > kLeastReadableSize) return authored * kLeastTextScale;
    return authored < kLeastReadableSize ? authored : kLeastReadableSize;
}

/// Fits `text` at `pixelSize` into a box of `boxW` × `boxH` pixels:
/// - a box with room for two lines or more wraps first (at spaces, between Chinese characters),
///   then shrinks the block until it fits, down to the least size;
/// - a one-line box shrinks the line down to the least size first, then wraps;
/// - what fits at no size from the authored one down to the least size overflows.
/// `leastPixelSize` is the least size in pixels (LeastTextSize in canvas units, scaled).
TextFit FitText(const TextShaper& shaper, const std::string& text, float pixelSize, bool bold, float boxW, float boxH,
                float leastPixelSize);

}  // namespace rf
