// Text rendering through SDL2_ttf.
#include "app/desktop/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"

namespace rf {
namespace {

constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 400;

std::string Key(const std::string& text, int size, bool bold, int wrap) {
    std::string k = std::to_string(size);
    k += bold ? 'b' : 'r';
    k += std::to_string(wrap);
    k += '|';
    k += text;
    return k;
}

}  // namespace

TextCache::TextCache() {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            Debug::Error("texts are not drawn: SDL2_ttf does not start: {}", TTF_GetError());
            return;
        }
        ownsTtf_ = true;
    }
    std::error_code ec;
    if (!std::filesystem::exists(kRegularFont, ec) || !std::filesystem::exists(kBoldFont, ec)) {
        Debug::Error("texts are not drawn: the DejaVu fonts are missing ({}; Debian package fonts-dejavu-core)",
                     kRegularFont);
        return;
    }
    ok_ = true;
}

TextCache::~TextCache() {
    for (auto& [k, e] : entries_) glDeleteTextures(1, &e.texture);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ownsTtf_) TTF_Quit();
}

_TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, pixelSize);
    if (!f) Debug::Error("cannot open font at {} px: {}", pixelSize, TTF_GetError());
    fonts_.emplace(key, f);
    return f;
}

int TextCache::MeasureWidth(const std::string& text, int pixelSize, bool bold) {
    if (!ok_ || text.empty()) return 0;
    TTF_Font* f = Font(std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize), bold);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth) {
    if (!ok_ || text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (wrapWidth < 0) wrapWidth = 0;
    const std::string key = Key(text, pixelSize, bold, wrapWidth);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = frame_;
    TTF_Font* f = Font(pixelSize, bold);
    SDL_Surface* s = nullptr;
    if (f) {
        const SDL_Color white{255, 255, 255, 255};
        if (wrapWidth > 0) {
            TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
            s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth));
        } else {
            s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
        }
    }
    if (s) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
        if (rgba) {
            glGenTextures(1, &entry.texture);
            glBindTexture(GL_TEXTURE_2D, entry.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            entry.width = rgba->w;
            entry.height = rgba->h;
            SDL_FreeSurface(rgba);
            ++created_;
        }
    }
    // A text that cannot be rendered is remembered too, so it is not retried every frame.
    auto [pos, _] = entries_.emplace(key, entry);
    return pos->second.texture ? &pos->second : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rf
