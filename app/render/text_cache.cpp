// The glyph atlas and text layout.
#include "app/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <mutex>

#include "engine/core/log.h"
#include "engine/ui/accessibility.h"
#include "engine/ui/text_measure.h"

namespace rf {
namespace {

constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 400;
constexpr int kPad = 1;  // empty pixels around each glyph, so linear filtering never reads a neighbour

struct SharedFonts {
    std::mutex mutex;
    std::shared_ptr<FontFace> regular;
    std::shared_ptr<FontFace> bold;
    bool triedFiles = false;
};

SharedFonts& Fonts() {
    static SharedFonts fonts;
    return fonts;
}

std::string LayoutKey(const std::string& text, int size, bool bold, int wrap) {
    std::string k = std::to_string(size);
    k += bold ? 'b' : 'r';
    k += std::to_string(wrap);
    k += '|';
    k += text;
    return k;
}

// Both faces or neither: a bad second font leaves the fonts in use as they were.
bool Install(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold) {
    if (!regular || !bold) return false;
    SharedFonts& f = Fonts();
    std::lock_guard lock(f.mutex);
    f.regular = std::move(regular);
    f.bold = std::move(bold);
    return true;
}

}  // namespace

bool TextCache::UseFonts(std::vector<uint8_t> regular, std::vector<uint8_t> bold, std::string& error) {
    auto r = FontFace::FromBytes(std::move(regular), "the regular font", error);
    return r && Install(r, FontFace::FromBytes(std::move(bold), "the bold font", error));
}

bool TextCache::UseFontFiles(const std::filesystem::path& regular, const std::filesystem::path& bold,
                             std::string& error) {
    auto r = FontFace::FromFile(regular, error);
    return r && Install(r, FontFace::FromFile(bold, error));
}

bool TextCache::SharedFaces(std::shared_ptr<FontFace>& regular, std::shared_ptr<FontFace>& bold) {
    SharedFonts& f = Fonts();
    std::lock_guard lock(f.mutex);
    if (!f.regular && !f.triedFiles) {
        // Read once per process: a missing font is reported once, not for every renderer.
        f.triedFiles = true;
        std::string error;
        auto r = FontFace::FromFile(kRegularFont, error);
        auto b = r ? FontFace::FromFile(kBoldFont, error) : nullptr;
        if (r && b) {
            f.regular = std::move(r);
            f.bold = std::move(b);
        } else {
            Debug::Error("texts are not drawn: {} (the Debian package fonts-dejavu-core)", error);
        }
    }
    regular = f.regular;
    bold = f.bold;
    return regular && bold;
}

void InstallTextMeasure() {
    TextMeasure::Install([](const std::string& text, float fontSize, bool bold, float w, float h) {
        // The shaper is made on the first measure, from the fonts the renderer draws with.
        static std::mutex mutex;
        static std::unique_ptr<TextShaper> shaper;
        std::lock_guard lock(mutex);
        if (!shaper) {
            std::shared_ptr<FontFace> r, b;
            if (!TextCache::SharedFaces(r, b)) return TextFitInfo{};
#ifndef __EMSCRIPTEN__
            FallbackFonts::AddSystemFiles();
#endif
            shaper = std::make_unique<TextShaper>(r, b);
        }
        // The least size is the authored one's: `fontSize` has the player's text size in it.
        const TextFit fit =
            FitText(*shaper, text, fontSize, bold, w, h, LeastTextSize(fontSize / Accessibility::TextScale()));
        TextFitInfo info;
        info.overflows = fit.overflows;
        info.missingGlyphs = fit.missing;
        info.scale = fontSize > 0 ? static_cast<float>(fit.pixelSize) / fontSize : 1.0f;
        return info;
    });
}

TextCache::TextCache() {
    SharedFaces(regular_, bold_);
    ok_ = regular_ && bold_;
#ifndef __EMSCRIPTEN__
    FallbackFonts::AddSystemFiles();  // read only when a text first needs one
#endif
    if (ok_) shaper_ = std::make_unique<TextShaper>(regular_, bold_);
    glGenTextures(1, &atlas_);
    ResetAtlas(kFirstAtlasSize);
}

TextCache::~TextCache() {
    for (auto& [k, t] : textures_)
        if (t.texture) glDeleteTextures(1, &t.texture);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

void TextCache::ResetAtlas(int size) {
    atlasSize_ = size;
    pixels_.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    glyphs_.clear();
    layouts_.clear();
    ++generation_;
    shelfX_ = kPad;
    shelfY_ = kPad;
    shelfH_ = 0;
    dirtyTop_ = dirtyBottom_ = 0;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++created_;
}

bool TextCache::Place(int w, int h, int& x, int& y) {
    if (w + 2 * kPad > atlasSize_ || h + 2 * kPad > atlasSize_) return false;
    if (shelfX_ + w + kPad > atlasSize_) {  // the shelf is full: start the next one below it
        shelfY_ += shelfH_ + kPad;
        shelfX_ = kPad;
        shelfH_ = 0;
    }
    if (shelfY_ + h + kPad > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

const TextCache::Glyph* TextCache::GlyphOf(const FontFace& face, bool bold, int faceIndex, int glyph, int pixelSize) {
    const uint64_t key = (static_cast<uint64_t>(bold) << 62) | (static_cast<uint64_t>(faceIndex & 0x3F) << 56) |
                         (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint32_t>(glyph);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    GlyphBitmap bitmap = face.Rasterise(glyph, pixelSize);
    Glyph g;
    g.advance = face.Advance(glyph, pixelSize);
    g.left = bitmap.left;
    g.top = bitmap.top;
    if (bitmap.width > 0 && bitmap.height > 0) {
        int x = 0, y = 0;
        if (!Place(bitmap.width, bitmap.height, x, y)) {
            overflowed_ = true;  // cleared (and grown) after this frame; the glyph shows from the next
            return nullptr;
        }
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.coverage.data() + static_cast<size_t>(row) * bitmap.width, bitmap.width,
                        pixels_.data() + static_cast<size_t>(y + row) * atlasSize_ + x);
        g.ax = x;
        g.ay = y;
        g.w = bitmap.width;
        g.h = bitmap.height;
        if (dirtyBottom_ <= dirtyTop_) {
            dirtyTop_ = y;
            dirtyBottom_ = y + bitmap.height;
        } else {
            dirtyTop_ = std::min(dirtyTop_, y);
            dirtyBottom_ = std::max(dirtyBottom_, y + bitmap.height);
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

const TextLayout* TextCache::Layout(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
    if (!ok_ || text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    wrapWidth = std::max(wrapWidth, 0);
    const std::string key = LayoutKey(text, pixelSize, bold, wrapWidth);
    auto it = layouts_.find(key);
    if (it != layouts_.end() && it->second.generation == generation_) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    const ShapedText shaped = shaper_->Shape(text, pixelSize, bold, wrapWidth);
    missing_ += shaped.missing;

    TextLayout layout;
    layout.generation = generation_;
    layout.lastUsed = frame_;
    layout.missing = shaped.missing;
    std::vector<int> lineWidths;
    for (const ShapedLine& line : shaped.lines) {
        float right = 0;
        for (const ShapedGlyph& sg : line.glyphs)
            if (const Glyph* g = GlyphOf(*sg.face, bold, sg.faceIndex, sg.glyph, pixelSize); g && g->w > 0)
                right = std::max(right, std::round(sg.x) + static_cast<float>(g->left + g->w));
        lineWidths.push_back(static_cast<int>(std::ceil(std::max(line.width, right))));
    }
    layout.width = lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
    layout.height = shaped.Height();
    for (size_t l = 0; l < shaped.lines.size(); ++l) {
        // Wrapped lines are centred in the block, as the UI's wrapped labels are.
        const float indent = wrapWidth > 0 ? static_cast<float>((layout.width - lineWidths[l]) / 2) : 0.0f;
        const float baseline = static_cast<float>(static_cast<int>(l) * shaped.lineHeight + shaped.ascent);
        for (const ShapedGlyph& sg : shaped.lines[l].glyphs) {
            const Glyph* g = GlyphOf(*sg.face, bold, sg.faceIndex, sg.glyph, pixelSize);
            if (g && g->ax >= 0) {
                GlyphQuad q;
                q.x = std::round(indent + sg.x) + static_cast<float>(g->left);
                q.y = baseline - static_cast<float>(g->top);
                q.w = static_cast<float>(g->w);
                q.h = static_cast<float>(g->h);
                q.ax = g->ax;
                q.ay = g->ay;
                layout.glyphs.push_back(q);
            }
        }
    }
    auto [pos, inserted] = layouts_.insert_or_assign(key, std::move(layout));
    return &pos->second;
}

TextFit TextCache::Fit(const std::string& text, float pixelSize, bool bold, float boxW, float boxH,
                       float leastPixelSize) {
    if (!ok_ || text.empty()) return {};
    std::string key =
        fmt::format("{:.1f}{}{:.0f}x{:.0f}l{:.0f}|", pixelSize, bold ? 'b' : 'r', boxW, boxH, leastPixelSize);
    key += text;
    auto it = fits_.find(key);
    if (it != fits_.end()) {
        it->second.lastUsed = frame_;
        return it->second.fit;
    }
    TextFit fit = FitText(*shaper_, text, std::clamp(pixelSize, float{kMinPixelSize}, float{kMaxPixelSize}), bold,
                          std::round(boxW), std::round(boxH), leastPixelSize);
    fits_[key] = {fit, frame_};
    return fit;
}

int TextCache::MeasureWidth(const std::string& text, int pixelSize, bool bold) {
    const TextLayout* l = Layout(text, pixelSize, bold, 0);
    return l ? l->width : 0;
}

void TextCache::Upload() {
    if (dirtyBottom_ <= dirtyTop_) return;
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, atlasSize_, dirtyBottom_ - dirtyTop_, GL_RED, GL_UNSIGNED_BYTE,
                    pixels_.data() + static_cast<size_t>(dirtyTop_) * atlasSize_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    dirtyTop_ = dirtyBottom_ = 0;
    ++created_;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold) {
    if (!ok_ || text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const std::string key = LayoutKey(text, pixelSize, bold, -1);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = frame_;
    const TextLayout* layout = Layout(text, pixelSize, bold, 0);
    if (layout && layout->width > 0 && layout->height > 0 && !overflowed_) {
        const int w = layout->width, h = layout->height;
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
        for (const GlyphQuad& q : layout->glyphs) {
            for (int row = 0; row < static_cast<int>(q.h); ++row)
                for (int col = 0; col < static_cast<int>(q.w); ++col) {
                    const int x = static_cast<int>(q.x) + col, y = static_cast<int>(q.y) + row;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    uint8_t& a = rgba[(static_cast<size_t>(y) * w + x) * 4 + 3];
                    a = std::max(a, pixels_[static_cast<size_t>(q.ay + row) * atlasSize_ + q.ax + col]);
                }
        }
        glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        entry.width = w;
        entry.height = h;
        ++created_;
    } else if (overflowed_) {
        return nullptr;  // tried again once the atlas has room
    }
    // A text that cannot be rendered is remembered too, so it is not retried every frame.
    auto [pos, _] = textures_.emplace(key, entry);
    return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    if (overflowed_) {
        // Start again with only what the next frames show, in a bigger atlas while one fits.
        overflowed_ = false;
        ResetAtlas(std::min(atlasSize_ * 2, kMaxAtlasSize));
        return;
    }
    if (frame_ % 60 != 0) return;
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? layouts_.erase(it) : std::next(it);
    for (auto it = fits_.begin(); it != fits_.end();)
        it = frame_ - it->second.lastUsed > kKeepFrames ? fits_.erase(it) : std::next(it);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rf
