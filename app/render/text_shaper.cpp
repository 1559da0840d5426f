// Shaping with fallback faces, line breaking and fitting a label to its box.
#include "app/render/text_shaper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/core/log.h"

namespace rf {
namespace {

struct Fallbacks {
    std::mutex mutex;
    std::vector<std::filesystem::path> files;
    std::vector<std::shared_ptr<FontFace>> faces;
    bool triedFiles = false;
    bool systemAdded = false;
};

Fallbacks& SharedFallbacks() {
    static Fallbacks f;
    return f;
}

// Chinese, Japanese and Korean characters: a line may break before and after each.
bool Ideographic(uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Punctuation that never starts a line (a break before it is not taken).
bool NoLineStart(uint32_t cp) {
    switch (cp) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300D:
        case 0x300F:
        case 0x300B:
        case 0x2026:
        case '!':
        case '?':
        case '.':
        case ',':
        case ':':
        case ';':
        case ')':
        case ']': return true;
        default: return false;
    }
}

bool Invisible(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x200B || cp == 0xFEFF; }

}  // namespace

void FallbackFonts::AddFile(const std::filesystem::path& file) {
    Fallbacks& f = SharedFallbacks();
    std::lock_guard lock(f.mutex);
    f.files.push_back(file);
}

bool FallbackFonts::AddBytes(std::vector<uint8_t> bytes, const std::string& name, std::string& error) {
    auto face = FontFace::FromBytes(std::move(bytes), name, error);
    if (!face) return false;
    Fallbacks& f = SharedFallbacks();
    std::lock_guard lock(f.mutex);
    f.faces.push_back(std::move(face));
    return true;
}

void FallbackFonts::AddSystemFiles() {
    Fallbacks& f = SharedFallbacks();
    {
        std::lock_guard lock(f.mutex);
        if (f.systemAdded) return;
        f.systemAdded = true;
    }
    // fonts-droid-fallback, then fonts-wqy-microhei and -zenhei: Debian's Chinese fonts.
    for (const char* path :
         {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
          "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"})
        AddFile(path);
#ifndef __EMSCRIPTEN__
    // Then whatever fontconfig picks for Chinese (a fixed command: no outside input reaches it).
    if (FILE* p = popen("fc-match -f '%{file}' ':lang=zh-cn' 2>/dev/null", "r")) {
        char buf[1024] = {};
        const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        const std::string file(buf, n);
        if (!file.empty() && file.find("DejaVu") == std::string::npos) AddFile(file);
    }
#endif
}

std::vector<std::shared_ptr<FontFace>> FallbackFonts::Faces() {
    Fallbacks& f = SharedFallbacks();
    std::lock_guard lock(f.mutex);
    if (f.faces.empty() && !f.triedFiles) {
        f.triedFiles = true;
        for (const auto& file : f.files) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            std::string error;
            if (auto face = FontFace::FromFile(file, error)) {
                f.faces.push_back(std::move(face));
                break;
            }
            Debug::Error("fallback font not used: {}", error);
        }
        if (f.faces.empty())
            Debug::Error(
                "no font for the characters DejaVu lacks: they are left out (the Debian package "
                "fonts-droid-fallback)");
    }
    return f.faces;
}

void FallbackFonts::Clear() {
    Fallbacks& f = SharedFallbacks();
    std::lock_guard lock(f.mutex);
    f.files.clear();
    f.faces.clear();
    f.triedFiles = false;
    f.systemAdded = false;
}

TextShaper::TextShaper(std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold)
    : regular_(std::move(regular)), bold_(std::move(bold)) {}

ShapedText TextShaper::Shape(const std::string& text, int pixelSize, bool bold, int wrapWidth) const {
    ShapedText out;
    const FontFace& main = bold ? *bold_ : *regular_;
    out.lineHeight = main.LineHeight(pixelSize);
    out.ascent = main.Ascent(pixelSize);
    std::vector<std::shared_ptr<FontFace>> fallbacks;
    bool fallbacksRead = false;

    struct Unit {  // one character resolved to a face
        uint32_t cp = 0;
        const FontFace* face = nullptr;
        int faceIndex = 0;
        int glyph = 0;
    };
    auto resolve = [&](uint32_t cp) {
        Unit u{cp, &main, 0, main.GlyphIndex(cp)};
        if (u.glyph != 0 || cp == ' ') return u;
        if (!fallbacksRead) {
            fallbacks = FallbackFonts::Faces();
            fallbacksRead = true;
        }
        for (std::size_t i = 0; i < fallbacks.size(); ++i)
            if (int g = fallbacks[i]->GlyphIndex(cp); g != 0)
                return Unit{cp, fallbacks[i].get(), static_cast<int>(i) + 1, g};
        u.face = nullptr;  // no face has it: left out rather than drawn as a box
        ++out.missing;
        return u;
    };
    // Places units [from, to) on one line from pen 0; kerning only between glyphs of one face.
    auto place = [&](const std::vector<Unit>& units, std::size_t from, std::size_t to) {
        ShapedLine line;
        float pen = 0;
        const Unit* prev = nullptr;
        for (std::size_t i = from; i < to; ++i) {
            const Unit& u = units[i];
            if (!u.face) continue;
            if (prev && prev->face == u.face) pen += u.face->Kerning(prev->glyph, u.glyph, pixelSize);
            line.glyphs.push_back({u.face, u.faceIndex, u.glyph, pen});
            pen += u.face->Advance(u.glyph, pixelSize);
            prev = &u;
        }
        line.width = pen;
        return line;
    };

    auto paragraph = [&](const std::vector<uint32_t>& cps) {
        std::vector<Unit> units;
        units.reserve(cps.size());
        for (uint32_t cp : cps) units.push_back(resolve(cp));
        if (wrapWidth <= 0) {
            out.lines.push_back(place(units, 0, units.size()));
            return;
        }
        // Greedy: take the longest run up to a break that fits; a run without a break that is
        // wider than the line keeps a line of its own.
        std::size_t start = 0;
        const std::size_t n = units.size();
        while (start < n) {
            while (start < n && units[start].cp == ' ') ++start;
            if (start >= n) break;
            std::size_t best = 0;  // end of the longest fitting run ending at a break
            for (std::size_t end = start + 1; end <= n; ++end) {
                const bool atEnd = end == n;
                bool canBreak = atEnd;
                if (!atEnd) {
                    const uint32_t before = units[end - 1].cp, after = units[end].cp;
                    canBreak = after == ' ' ||
                               ((Ideographic(before) || Ideographic(after)) && before != ' ' && !NoLineStart(after));
                }
                if (!canBreak) continue;
                std::size_t trimmed = end;
                while (trimmed > start && units[trimmed - 1].cp == ' ') --trimmed;
                const ShapedLine candidate = place(units, start, trimmed);
                if (candidate.width <= static_cast<float>(wrapWidth) || best == 0) {
                    best = end;
                    if (candidate.width > static_cast<float>(wrapWidth)) break;  // a lone long run
                } else {
                    break;
                }
            }
            std::size_t trimmed = best;
            while (trimmed > start && units[trimmed - 1].cp == ' ') --trimmed;
            out.lines.push_back(place(units, start, trimmed));
            start = best;
        }
        if (out.lines.empty()) out.lines.emplace_back();
    };

    std::vector<uint32_t> cps;
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') {
            paragraph(cps);
            cps.clear();
        } else if (!Invisible(cp)) {
            cps.push_back(cp);
        }
    }
    paragraph(cps);
    for (const ShapedLine& l : out.lines) out.width = std::max(out.width, l.width);
    return out;
}

namespace {

// A one-line label's box is often drawn a little lower than its line: only what spills well
// past it counts.
constexpr float kHeightSlack = 1.3f;

bool MayWrap(const std::string& text) {
    if (text.find(' ') != std::string::npos) return true;
    for (uint32_t cp : DecodeUtf8(text))
        if (Ideographic(cp)) return true;
    return false;
}

}  // namespace

TextFit FitText(const TextShaper& shaper, const std::string& text, float pixelSize, bool bold, float boxW, float boxH,
                float leastPixelSize) {
    TextFit fit;
    const int authored = std::max(4, static_cast<int>(std::lround(pixelSize)));
    const int least = std::clamp(static_cast<int>(std::floor(leastPixelSize)), 4, authored);
    auto fits = [&](const ShapedText& s) {
        return s.width <= boxW + 0.5f && static_cast<float>(s.Height()) <= boxH * kHeightSlack + 0.5f;
    };
    auto take = [&](const ShapedText& s, int px, int wrap, bool overflows) {
        fit.pixelSize = px;
        fit.wrapWidth = wrap;
        fit.width = s.width;
        fit.height = static_cast<float>(s.Height());
        fit.overflows = overflows;
        fit.missing = s.missing;
        return fit;
    };
    const bool hasBreaks = text.find('\n') != std::string::npos;
    const ShapedText natural = shaper.Shape(text, authored, bold, hasBreaks ? std::max(8, static_cast<int>(boxW)) : 0);
    if (boxW < 1 || boxH < 1 || fits(natural))
        return take(natural, authored, hasBreaks ? static_cast<int>(boxW) : 0, false);

    const bool wrappable = MayWrap(text) && boxW >= 8;
    const int wrap = static_cast<int>(boxW);
    const bool roomy = boxH >= 2.0f * static_cast<float>(natural.lineHeight);
    // Sizes tried from the authored one down to the least, about 5 % apart.
    std::vector<int> sizes;
    for (int px = authored; px > least; px = std::min(px - 1, static_cast<int>(static_cast<float>(px) * 0.95f)))
        sizes.push_back(px);
    sizes.push_back(least);

    auto tryWrapped = [&](TextFit& out) {
        if (!wrappable) return false;
        for (int px : sizes) {
            ShapedText s = shaper.Shape(text, px, bold, wrap);
            if (fits(s)) {
                out = take(s, px, wrap, false);
                return true;
            }
        }
        return false;
    };
    auto tryShrunk = [&](TextFit& out) {
        if (hasBreaks) return false;
        // The line's width scales with its size: the size that fits, if it is not below the least.
        const int px = static_cast<int>(std::floor(static_cast<float>(authored) * boxW / natural.width));
        if (px < least) return false;
        for (int p = px; p >= least; --p) {
            ShapedText s = shaper.Shape(text, p, bold, 0);
            if (fits(s)) {
                out = take(s, p, 0, false);
                return true;
            }
        }
        return false;
    };
    TextFit found;
    if (roomy ? (tryWrapped(found) || tryShrunk(found)) : (tryShrunk(found) || tryWrapped(found))) return found;
    // Nothing fits: the least size, wrapped where it may; the renderer scales it into the box.
    ShapedText last = shaper.Shape(text, least, bold, wrappable || hasBreaks ? wrap : 0);
    return take(last, least, wrappable || hasBreaks ? wrap : 0, true);
}

}  // namespace rf
