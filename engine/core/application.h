// The application around the game: quitting, opening links safely, the persistent data
// folder, pause and resume, a development switch, and the screen's size in pixels.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rf {

struct ApplicationState {
    bool quitRequested = false;
    bool paused = false;
    bool dev = false;
    std::filesystem::path dataPath;
    std::function<bool(const std::string&)> opener;
    std::vector<std::function<void(bool)>> pauseHooks;
};

class Application {
public:
    static void Quit() { s_.quitRequested = true; }
    static bool QuitRequested() { return s_.quitRequested; }
    static void ClearQuit() { s_.quitRequested = false; }

    /// Opens an http, https or mailto link with the desktop's opener (the link is passed as
    /// one argument, never through a shell). Anything else is logged and refused.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableLink(const std::string& url);
    /// Replaces how a checked link is opened (headless runs record it instead).
    static void SetLinkOpener(std::function<bool(const std::string&)> opener);

    /// $XDG_DATA_HOME/ringforge, else ~/.local/share/ringforge, unless set (an XDG variable
    /// counts only when it holds an absolute path).
    static const std::filesystem::path& PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path p);
    static std::filesystem::path DefaultDataPath();
    /// Where the log goes by default: $XDG_STATE_HOME/ringforge, else ~/.local/state/ringforge.
    static std::filesystem::path DefaultStatePath();

    static bool IsPaused() { return s_.paused; }
    /// Hooks run on pause (true) and resume (false), before components hear of it.
    static void AddPauseHook(std::function<void(bool)> hook) { s_.pauseHooks.push_back(std::move(hook)); }
    static void ClearPauseHooks() { s_.pauseHooks.clear(); }

    /// Development build switches (the CLI's --dev): debug-only controls exist only then.
    static bool IsDevMode() { return s_.dev; }
    static void SetDevMode(bool on) { s_.dev = on; }

    static std::string ProductName() { return "Ringforge"; }

private:
    friend class Engine;
    static inline ApplicationState s_{};
};

/// The screen's edges that a notch, rounded corners or a home indicator take, in pixels.
struct SafeInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const SafeInsets&) const = default;
};

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float pixelsPerPoint = 1;  // a phone's device pixel ratio: sizes a finger needs are in points
    SafeInsets safe;
};

class Screen {
public:
    static int Width() { return s_.width; }
    static int Height() { return s_.height; }
    static void SetSize(int width, int height) {
        s_.width = width > 0 ? width : 1;
        s_.height = height > 0 ? height : 1;
    }
    static float PixelsPerPoint() { return s_.pixelsPerPoint; }
    /// Controls and counters stay inside these edges (SafeAreaFit); backgrounds and the 3D
    /// scene may run under them. Each inset is clamped to 0 .. a third of its side.
    static SafeInsets Safe() { return s_.safe; }
    static void SetSafe(SafeInsets in) {
        auto clamp = [](float v, int side) { return v > 0 ? (v < side / 3.0f ? v : side / 3.0f) : 0.0f; };
        s_.safe = {clamp(in.top, s_.height), clamp(in.right, s_.width), clamp(in.bottom, s_.height),
                   clamp(in.left, s_.width)};
    }
    static void SetPixelsPerPoint(float ratio) { s_.pixelsPerPoint = ratio > 0 ? ratio : 1; }

private:
    static inline ScreenState s_{};
};

}  // namespace rf
