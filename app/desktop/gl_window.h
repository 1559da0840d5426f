// GlWindow: the SDL video subsystem, one window and its OpenGL 3.3 core context (through
// libepoxy), either on the desktop or with SDL's offscreen driver (Mesa's software GL via
// EGL), which needs no display at all.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace rf {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool offscreen = false;
    bool vsync = true;
    const char* title = "Ringforge";
};

class GlWindow {
public:
    /// Opens the window and makes its context current; null with `error` set on failure.
    static std::unique_ptr<GlWindow> Open(const WindowOptions& options, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    SDL_Window* Sdl() const { return window_; }
    void* Context() const { return context_; }
    bool Offscreen() const { return offscreen_; }
    /// The size of the default framebuffer in pixels (differs from the window size on HiDPI).
    void DrawableSize(int& width, int& height) const;
    void Swap();

    /// True when a desktop session can show a window (DISPLAY or WAYLAND_DISPLAY set).
    static bool DisplayAvailable();

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

}  // namespace rf
