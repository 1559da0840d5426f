// The play loop: events in (queued for the game, every press and release in order), one game
// step per displayed frame with the real frame time, the frame drawn, the inspector over it,
// then paced to the target frame rate.
#include "app/desktop/desktop_front_end.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <fmt/format.h>
#include <iostream>
#include <unistd.h>
#include <vector>

#include "app/automation/driver.h"
#include "app/automation/session_record.h"
#include "app/desktop/app_icon.h"
#include "app/desktop/audio_output.h"
#include "app/desktop/bench_render_command.h"
#include "app/desktop/gl_window.h"
#include "app/desktop/inspector.h"
#include "app/desktop/offscreen_renderer.h"
#include "app/desktop/web_icons.h"
#include "app/render/ad_overlay.h"
#include "app/render/frame_renderer.h"
#include "app/render/png_writer.h"
#include "app/render/text_cache.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/pointer_policy.h"
#include "engine/core/time.h"
#include "game/content/languages.h"
#include "game/game_session.h"
#include "game/scenes/scene_list.h"

namespace rf {
namespace {

// The window opens at this size and can then be resized, while offscreen play stays at exactly 540
// × 960. Replays and driver screenshots use the width as an upper limit for their pictures.
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
// At the fixed offscreen step of 1/60 s, 120 frames are two seconds of game time.
constexpr int kDefaultOffscreenFrames = 120;
constexpr float kOffscreenDt = 1.0f / 60.0f;
// A frame longer than this (a stall, a dragged window) counts as this long, so the game never
// jumps ahead by seconds at once.
constexpr float kMaxFrameSeconds = 0.1f;

// Several keys may share one code: both Shifts give Shift, and the keypad's Enter gives Return. A
// key the game has no use for becomes None, which PollEvents drops.
KeyCode KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_k: return KeyCode::K;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return KeyCode::Shift;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::None;
    }
}

// Copies the command line's choices into a session's options. The clock is left at its default,
// and PlayDesktop replaces it for play in a window. The system's languages are looked up through
// the process environment.
SessionOptions OptionsFor(const CliContext& ctx, bool deterministic) {
    SessionOptions o;
    o.dataDir = ctx.dataDir;
    o.logFile = ctx.logFile;
    o.contentDir = ctx.contentDir;
    o.seed = ctx.seed;
    o.dev = ctx.dev;
    o.deterministic = deterministic;
    o.adOptions = ctx.adOptions;
    o.language = ctx.language;
    o.systemLanguages = SystemLanguages([](const char* name) { return std::getenv(name); });
    return o;
}

int StartFailed(const CliContext& ctx, const GameSession& session) {
    for (const std::string& e : session.Errors()) *ctx.err << "ringforge: " << e << "\n";
    return kExitFailure;
}

// Runs one session against one window until it ends. The context, window, session and recorder are
// borrowed and must outlive the player; PlayDesktop declares it last, so it is destroyed first.
// The GL context must already be current when it is built, because the renderer is a member.
class Player {
public:
    Player(const CliContext& ctx, GlWindow& window, GameSession& session, SessionRecorder* recorder,
           std::shared_ptr<double> wall)
        : ctx_(ctx), window_(window), session_(session), recorder_(recorder), wall_(std::move(wall)) {
        // The overlay keeps a pointer to this player, so a Player must stay where it was built and
        // not be copied or moved.
        renderer_.overlay = [this](UiRenderer& ui, int w, int h) { ads_.Draw(ui, w, h); };
        renderer_.ClaimCaptures();
        // Offscreen runs have neither sound nor inspector. Both pointers then stay null, which is
        // why the loop and the event code test inspector_ before using it.
        if (!window.Offscreen()) {
            audio_ = std::make_unique<AudioOutput>();
            // The mixer goes into the current engine, so the session must exist before the player
            // is constructed.
            audio_->InstallInto();
            inspector_ = std::make_unique<Inspector>(window.Sdl(), window.Context());
            if (recorder_) inspector_->SetRecorder(recorder_);
        }
    }

    int Run() {
        // A limit of 0 means play until quit. --frames wins when it is positive; otherwise
        // offscreen stops after 120 frames and a window has no limit.
        const int limit = ctx_.play.frames > 0 ? ctx_.play.frames : (window_.Offscreen() ? kDefaultOffscreenFrames : 0);
        auto last = std::chrono::steady_clock::now();
        const auto start = last;
        for (int frame = 0; limit == 0 || frame < limit; ++frame) {
            // Events are read before the step, so input that arrived since the last frame already
            // counts in this one.
            if (!PollEvents()) break;
            int w = 0, h = 0;
            window_.DrawableSize(w, h);
            if (window_.Offscreen()) {
                w = kWindowWidth;
                h = kWindowHeight;
            }
            // Size and safe area are set on every frame before the step, so the game lays itself
            // out for the same size the frame is then drawn at, even just after a resize.
            Screen::SetSize(w, h);
            const float* safe = ctx_.play.safeArea;  // --safe-area: a phone's notch on the desktop
            Screen::SetSafe({safe[0], safe[1], safe[2], safe[3]});

            float dt = kOffscreenDt;
            if (!window_.Offscreen()) {
                const auto now = std::chrono::steady_clock::now();
                // After a stall of 2.5 s the game advances by 0.1 s. Because `last` moves to now,
                // the other 2.4 s are dropped rather than caught up later. The device clock below
                // is not capped and moves on by the full 2.5 s.
                dt = std::min(std::chrono::duration<float>(now - last).count(), kMaxFrameSeconds);
                last = now;
                // The device clock reads the moment this frame began, so its replay reads it too.
                *wall_ = std::chrono::duration<double>(now - start).count();
            }
            // The frame's time, clock reading and size are noted before the step that uses them.
            // Offscreen passes no clock reading, since the shared value is not advanced there.
            if (recorder_)
                recorder_->Frame(dt, window_.Offscreen() ? std::nullopt : std::optional<double>(*wall_), w, h);
            session_.Step(dt);
            // A quit asked for during the step ends the loop at once: that frame is neither drawn
            // nor captured.
            if (Application::QuitRequested()) break;

            // With --frames 120 this is true at frame 119. Without a limit it stays false, so no
            // screenshot is taken.
            const bool lastFrame = limit > 0 && frame + 1 == limit;
            if (window_.Offscreen()) {
                renderer_.RenderOffscreen(w, h);
                // Nothing presents an offscreen frame, so nothing else waits for it: without
                // this the driver queues frame after frame of work and memory grows each frame.
                glFinish();
            } else {
                // Framebuffer 0 is the window's own back buffer, the one Swap presents.
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                renderer_.Render(w, h);
                if (inspector_) inspector_->Draw();
            }
            // The pixels must be read before Swap, because the back buffer's contents are
            // undefined after it. In a window the picture includes what the inspector has just
            // drawn.
            if (lastFrame && !ctx_.play.screenshot.empty()) {
                const std::string error = WritePng(ctx_.play.screenshot, w, h, ReadFramebuffer(w, h));
                if (!error.empty()) {
                    *ctx_.err << "ringforge: " << error << "\n";
                    return kExitFailure;
                }
                *ctx_.out << "screenshot written to " << ctx_.play.screenshot << "\n";
            }
            if (!window_.Offscreen()) {
                window_.Swap();
                Pace(last);
            }
        }
        if (!ctx_.play.screenshot.empty() && limit == 0)
            *ctx_.err << "ringforge: --screenshot needs --frames N (the frame to capture)\n";
        // The recording is closed while the session is still running, since End is handed the
        // session; only then is the session shut down.
        if (recorder_) recorder_->End(session_);
        session_.Shutdown();
        return kExitOk;
    }

private:
    // Without vsync the loop would spin: wait out the rest of the target frame time.
    void Pace(std::chrono::steady_clock::time_point frameStart) {
        // A target of zero or less means no pacing here.
        const int fps = Time::TargetFrameRate();
        if (fps <= 0) return;
        const auto target = std::chrono::duration<double>(1.0 / fps);
        const auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < target) {
            // At 60 fps a frame has 16.67 ms. If 5.2 ms are spent, 11.47 remain, which truncates
            // to 11, and the delay is 10. The millisecond held back leaves room for a sleep that
            // overruns; with less than 2 ms left there is no sleep at all.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(target - spent).count();
            if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
        }
    }

    // Window coordinates to drawable pixels (they differ on HiDPI screens).
    Vector2 ToPixels(float x, float y) {
        // In a window 540 wide with 1080 drawable pixels, x = 100 becomes 200. Starting from 1 and
        // the max() below keep the division away from zero.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window_.Sdl(), &ww, &wh);
        window_.DrawableSize(dw, dh);
        return {x * dw / std::max(ww, 1), y * dh / std::max(wh, 1)};
    }

    // Empties SDL's queue and passes each event on in order. Answers false as soon as a quit is
    // met, leaving later events unread, and the caller then ends the loop.
    bool PollEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The inspector sees each event first; one it claims goes no further, so the game does
            // not react to it as well.
            if (inspector_ && inspector_->HandleEvent(e)) continue;
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_KEYDOWN:
                    // The system's key repeat is ignored: holding a key is one press, and it
                    // counts as held until its release arrives.
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F1 && inspector_) {
                        inspector_->Toggle();
                        break;
                    }
                    if (e.key.keysym.sym == SDLK_F5) {  // tune a layout without a rebuild
                        // The recorder is told before the scene files are reloaded, so the reload
                        // takes its place in the recording ahead of its effects.
                        if (recorder_) recorder_->Reload();
                        ReloadSceneFiles();
                        break;
                    }
                    // A press is reported twice over: once as an event, and once as the held state
                    // that SDL_KEYUP clears.
                    if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) {
                        Input::PressKey(k);
                        Input::SetKeyHeld(k, true);
                    }
                    break;
                case SDL_KEYUP:
                    if (KeyCode k = KeyOf(e.key.keysym.sym); k != KeyCode::None) Input::SetKeyHeld(k, false);
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's echo of a finger
                    pointer_.MouseMove(ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    pointer_.MouseButton(ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                                         e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    int dw = 1, dh = 1;
                    window_.DrawableSize(dw, dh);
                    // SDL gives finger positions as fractions of the window, so they scale
                    // straight to drawable pixels without ToPixels: 0.5 across 1080 pixels is 540.
                    const Vector2 at{e.tfinger.x * dw, e.tfinger.y * dh};
                    if (e.type == SDL_FINGERDOWN)
                        pointer_.TouchDown(e.tfinger.fingerId, at);
                    else if (e.type == SDL_FINGERMOTION)
                        pointer_.TouchMove(e.tfinger.fingerId, at);
                    else
                        pointer_.TouchUp(e.tfinger.fingerId, at);
                    break;
                }
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        SetPaused(true);
                    else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                        SetPaused(false);
                    break;
                case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
                case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
                default: break;
            }
        }
        return true;
    }

    void SetPaused(bool paused) {
        // Minimising can be reported both by the window and as an app event. Only a real change
        // passes, so the recorder and the session get one call for each pause and each resume.
        if (paused == paused_) return;
        paused_ = paused;
        if (recorder_) recorder_->Pause(paused);
        session_.SetPaused(paused);
    }

    const CliContext& ctx_;
    GlWindow& window_;
    GameSession& session_;
    SessionRecorder* recorder_ = nullptr;
    std::shared_ptr<double> wall_;  // seconds since the start at the current frame (window clock)
    FrameRenderer renderer_;
    AdOverlay ads_;
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<Inspector> inspector_;
    PointerPolicy pointer_;  // which finger or button is the game's pointer
    bool paused_ = false;
};

}  // namespace

SessionOptions DesktopSessionOptions(const CliContext& ctx, bool deterministic) {
    return OptionsFor(ctx, deterministic);
}

std::string NoDisplayMessage() {
    return "ringforge: no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY are unset); "
           "run it anyway with `xvfb-run ringforge`, render offscreen with "
           "`ringforge --offscreen --frames N --screenshot FILE`, or play headless with `ringforge drive`";
}

// Opens the window, the recorder and the session in that order, then hands them to a Player. Each
// step that fails prints its error and returns, and what was opened before it is released by its
// owner.
int PlayDesktop(const CliContext& ctx) {
    const bool offscreen = ctx.play.offscreen;
    if (!offscreen && !GlWindow::DisplayAvailable()) {
        *ctx.err << NoDisplayMessage() << "\n";
        return kExitUsage;
    }
    WindowOptions wo;
    wo.width = kWindowWidth;
    wo.height = kWindowHeight;
    wo.offscreen = offscreen;
    std::string error;
    auto window = GlWindow::Open(wo, error);
    if (!window) {
        *ctx.err << "ringforge: " << error << "\n";
        return kExitFailure;
    }
    // Every session can be replayed: offscreen runs on virtual clocks; the window's clock is
    // the real one read once per frame, and the ad network runs on engine time, so the inputs,
    // frame times and clock readings recorded are all a replay needs.
    std::unique_ptr<SessionRecorder> recorder;
    // Play in a window is always recorded, at least in memory; an offscreen run only when a record
    // file was asked for.
    if (!offscreen || !ctx.record.empty()) {
        recorder = std::make_unique<SessionRecorder>(offscreen ? "offscreen" : "window");
        if (!offscreen) recorder->KeepInMemory();  // the inspector's "Save a replay of this session"
        if (!ctx.record.empty() && !recorder->OpenFile(ctx.record, error)) {
            *ctx.err << "ringforge: " << error << "\n";
            return kExitFailure;
        }
    }
    // The session is deterministic even in a window, where real time reaches it through the frame
    // times and the clock set below.
    SessionOptions options = OptionsFor(ctx, true);
    auto wall = std::make_shared<double>(0);
    nlohmann::json clock = nullptr;
    if (!offscreen) {
        const DeviceClock::TimePoint start = DeviceClock::Now();
        clock = DeviceClock::ToText(start);
        // The recorded text has milliseconds: start from exactly what the replay will read.
        const DeviceClock::TimePoint exact = DeviceClock::Parse(clock.get<std::string>()).value_or(start);
        // The clock adds the shared `wall` seconds to the start. Player::Run writes that value
        // once per frame, so every reading within a step gives the same moment.
        options.clock = [exact, wall] {
            return exact +
                   std::chrono::duration_cast<DeviceClock::TimePoint::duration>(std::chrono::duration<double>(*wall));
        };
    }
    // The saved prefs are read before the session is constructed, so the recording holds the state
    // from which the session starts.
    const nlohmann::json startPrefs = recorder ? StartingPrefs(ctx.dataDir, false) : nlohmann::json();
    GameSession session(options);
    if (!session.Ok()) return StartFailed(ctx, session);
    if (recorder) {
        // The recording's start is written before input is listened to, and both come before the
        // player polls its first event, so no input can precede the start.
        recorder->Start(session, startPrefs, clock);
        recorder->ListenToInput();
    }
    Player player(ctx, *window, session, recorder.get(), wall);
    return player.Run();
}

// Builds the functions a replay draws and captures with. On failure `error` is filled and an empty
// view is returned, with neither function set.
ReplayView DesktopReplayView(bool window, std::string& error) {
    if (window && !GlWindow::DisplayAvailable()) {
        error = "no display for --window (DISPLAY and WAYLAND_DISPLAY are unset); replay headless without it";
        return {};
    }
    // Members are destroyed in reverse order, so the frame renderer goes before the window whose
    // GL context it needs. Either window and frame are set, or offscreen alone.
    struct View {
        std::unique_ptr<GlWindow> window;
        std::unique_ptr<FrameRenderer> frame;
        std::unique_ptr<OffscreenRenderer> offscreen;
    };
    // Both functions below hold a share of the view, so the window or offscreen target lives as
    // long as either of them.
    auto v = std::make_shared<View>();
    auto overlay = [ads = std::make_shared<AdOverlay>()](UiRenderer& ui, int w, int h) { ads->Draw(ui, w, h); };
    if (window) {
        WindowOptions wo;
        wo.width = kWindowWidth;
        wo.height = kWindowHeight;
        v->window = GlWindow::Open(wo, error);
        if (!v->window) return {};
        v->frame = std::make_unique<FrameRenderer>();
        v->frame->overlay = overlay;
    } else {
        v->offscreen = OffscreenRenderer::Open(error, false);
        if (!v->offscreen) return {};
        v->offscreen->Frame().overlay = overlay;
    }
    // The recorded screen's shape, at most the window's width: what the player saw.
    auto size = [](int& w, int& h) {
        // The floor of 1 avoids an empty target when no screen size is set. A recorded 1080 × 2400
        // screen is drawn at 540 × 1200; a narrower one keeps its size.
        w = std::max(Screen::Width(), 1);
        h = std::max(Screen::Height(), 1);
        if (w > kWindowWidth) {
            h = static_cast<int>(std::lround(static_cast<double>(h) * kWindowWidth / w));
            w = kWindowWidth;
        }
    };
    ReplayView view;
    view.frame = [v, size] {
        int w = 0, h = 0;
        if (!v->window) {
            size(w, h);
            v->offscreen->Frame().RenderOffscreen(w, h);
            glFinish();
            return true;
        }
        // The queue is drained so the window stays responsive, but nothing is passed to the game.
        // Closing the window answers false, which stops the replay.
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return false;
        v->window->DrawableSize(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        v->frame->Render(w, h);
        v->window->Swap();
        return true;
    };
    view.screenshot = [v, size](const std::string& file) -> std::string {
        int w = 0, h = 0;
        if (!v->window) {
            size(w, h);
            return v->offscreen->Screenshot(file, w, h);
        }
        // The frame is drawn again before it is read, because after a Swap the back buffer can no
        // longer be relied on to hold the last picture.
        v->window->DrawableSize(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        v->frame->Render(w, h);
        return WritePng(file, w, h, ReadFramebuffer(w, h));
    };
    return view;
}

// Text measuring is installed as soon as the hooks are asked for, before any of them is called.
RenderHooks DesktopRenderHooks() {
    InstallTextMeasure();
    RenderHooks hooks;
    hooks.benchRender = &BenchRender;
    hooks.renderIcons = &RenderIconsCommand;
    hooks.renderWebIcons = &RenderWebIconsCommand;
    hooks.driverScreenshot = [](const CliContext&) -> ScreenshotFunction {
        // Made on the first screenshot, so a driver that never asks for one opens no context.
        auto holder = std::make_shared<std::unique_ptr<OffscreenRenderer>>();
        // The holder is shared, so copies of this function use the same renderer and the context
        // is opened once.
        return [holder](const std::string& file) -> std::string {
            if (!*holder) {
                std::string error;
                *holder = OffscreenRenderer::Open(error, false);
                // A failed opening leaves the holder empty, so the next screenshot tries again.
                if (!*holder) return error;
                // The driver sees what the window shows: the ad and the banner over the game.
                (*holder)->Frame().overlay = [ads = std::make_shared<AdOverlay>()](UiRenderer& ui, int w, int h) {
                    ads->Draw(ui, w, h);
                };
            }
            // Phone-sized pictures: the game's screen shape, at most kWindowWidth pixels wide.
            int w = std::max(Screen::Width(), 1), h = std::max(Screen::Height(), 1);
            // Only wide screens shrink, and the height follows in proportion: 1080 × 1920 becomes
            // 540 × 960.
            if (w > kWindowWidth) {
                h = static_cast<int>(std::lround(static_cast<double>(h) * kWindowWidth / w));
                w = kWindowWidth;
            }
            return (*holder)->Screenshot(file, w, h);
        };
    };
    return hooks;
}

}  // namespace rf
