// TextCache: UI texts rendered by SDL2_ttf with DejaVu Sans into GL textures, one texture per
// distinct (text, pixel size, bold, wrap width). A texture is made when its text first shows
// and reused while it stays the same; textures not drawn for a while are freed, so counters
// that change every second do not pile up memory.
#pragma once

#include <cstdint>
#include <epoxy/gl.h>
#include <map>
#include <string>
#include <unordered_map>

struct _TTF_Font;

namespace rf {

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
    /// Frames a texture may go undrawn before it is freed.
    static constexpr uint64_t kKeepFrames = 180;

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// False when SDL2_ttf or the fonts are missing (logged once); texts are then not drawn.
    bool Ok() const { return ok_; }
    /// The texture of `text` (white, alpha coverage) at `pixelSize`, wrapped at `wrapWidth`
    /// pixels when > 0 (lines centred). Null for an empty text or when it cannot be made.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth = 0);
    /// Width in pixels of one line of `text` without wrapping (0 when unavailable).
    int MeasureWidth(const std::string& text, int pixelSize, bool bold);

    /// Frees textures unused for kKeepFrames; call once per frame.
    void EndFrame();
    std::size_t Size() const { return entries_.size(); }
    /// Textures made since the start (for the steady-state check).
    uint64_t CreatedCount() const { return created_; }

private:
    _TTF_Font* Font(int pixelSize, bool bold);

    bool ok_ = false;
    bool ownsTtf_ = false;
    uint64_t frame_ = 0;
    uint64_t created_ = 0;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> entries_;
};

}  // namespace rf
