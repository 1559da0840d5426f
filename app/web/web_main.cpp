// The browser front-end: the game in a WebGL2 canvas, one game step per animation frame with
// the real frame time, as the desktop window does. It owns what differs from the window: the
// canvas and its WebGL2 context (restored when the browser loses it), the page's mouse,
// keyboard and touch events, the page being hidden (the same pause hooks as a window
// minimised), sound through Web Audio and the driver reached from JavaScript
// (window.ringforge.drive, set up by ringforge-page.js). The content and the fonts come in
// ringforge.data, mounted at /content and /fonts; the data folder is /save, whose settings go
// to the browser's storage (web_store.cpp).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <string>
#include <system_error>

#include "app/automation/driver.h"
#include "app/automation/session_record.h"
#include "app/render/ad_overlay.h"
#include "app/render/frame_renderer.h"
#include "app/render/gl_api.h"
#include "app/render/text_cache.h"
#include "app/render/text_shaper.h"
#include "app/web/web_audio.h"
#include "app/web/web_bench.h"
#include "app/web/web_canvas.h"
#include "engine/core/application.h"
#include "engine/core/haptics.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/messages.h"
#include "engine/core/pointer_policy.h"
#include "engine/store/device_clock.h"
#include "engine/store/settings_store.h"
#include "engine/ui/accessibility.h"
#include "game/content/languages.h"
#include "game/game_session.h"

namespace rf {
namespace {

constexpr const char* kDataDir = "/save";
// A frame longer than this (a stall, a tab come back) counts as this long, as on the desktop.
constexpr float kMaxFrameSeconds = 0.1f;
// Driver screenshots have the game's screen shape at most this wide, as `ringforge drive`'s.
constexpr int kShotWidth = 540;

// The JavaScript inside EM_JS is not C++: the formatter would split its === and !==.
// clang-format off
EM_JS(void, rf_page_first_frame, (), {
    if (window.ringforgePage) window.ringforgePage.firstFrame();
});
// The time one frame's work took (the game step and the drawing calls), for the page's figures.
EM_JS(void, rf_page_frame_done, (double ms), {
    if (window.ringforgePage) window.ringforgePage.frameDone(ms);
});
// The safe-area insets the page read from CSS (top, right, bottom, left in CSS px).
EM_JS(void, rf_page_safe_insets, (double* out), {
    const s = window.ringforgePage ? window.ringforgePage.safeInsets : null;
    for (let i = 0; i < 4; ++i) setValue(out + i * 8, s ? s[i] : 0, 'double');
});
// A pattern for the phone's vibration motor; nothing where the browser has none.
EM_JS(void, rf_page_vibrate, (const int* pattern, int count), {
    try {
        if (!navigator.vibrate) return;
        const ms = [];
        for (let i = 0; i < count; ++i) ms.push(getValue(pattern + i * 4, 'i32'));
        navigator.vibrate(ms);
    } catch (e) {}
});
// 1 on a page opened with ?record: the session is kept for `ringforge replay`.
EM_JS(int, rf_page_recording, (), { return new URLSearchParams(window.location.search).has('record') ? 1 : 0; });
EM_JS(void, rf_page_fail, (const char* message), {
    if (window.ringforgePage) window.ringforgePage.fail(UTF8ToString(message));
});
// The language the page chose (ringforge-page.js: ?lang, the saved choice, navigator.languages),
// its files already written into the game's folders (malloc'd, freed by the caller).
EM_JS(char*, rf_page_language, (), {
    const text = String(window.ringforgeLanguage || '');
    const size = lengthBytesUTF8(text) + 1;
    const ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
});
EM_JS(int, rf_page_prefers_reduced_motion, (), {
    try {
        return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, rf_page_switch_language, (), {
    if (window.ringforgeSwitchLanguage) window.ringforgeSwitchLanguage();
});
EM_JS(int, rf_page_open_link, (const char* url), {
    try {
        return window.open(UTF8ToString(url), '_blank', 'noopener') !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

KeyCode KeyOf(const EmscriptenKeyboardEvent& e) {
    const std::string code = e.code;
    if (code == "KeyK") return KeyCode::K;
    if (code == "Escape") return KeyCode::Escape;
    if (code == "BrowserBack") return KeyCode::Back;
    if (code == "Space") return KeyCode::Space;
    if (code == "ShiftLeft" || code == "ShiftRight") return KeyCode::Shift;
    if (code == "Enter" || code == "NumpadEnter") return KeyCode::Return;
    if (code == "ArrowLeft") return KeyCode::Left;
    if (code == "ArrowRight") return KeyCode::Right;
    if (code == "ArrowUp") return KeyCode::Up;
    if (code == "ArrowDown") return KeyCode::Down;
    return KeyCode::None;
}

class WebGame {
public:
    bool Start() {
        std::error_code ec;
        std::filesystem::create_directories(kDataDir, ec);
        Application::SetLinkOpener([](const std::string& url) { return rf_page_open_link(url.c_str()) != 0; });
        std::string error;
        if (!TextCache::UseFontFiles(kRegularFont, kBoldFont, error)) Debug::Error("texts are not drawn: {}", error);
        if (!CreateContext()) {
            rf_page_fail(Tr("This browser cannot show Ringforge: it offers no WebGL2.").c_str());
            return false;
        }
        start_ = last_ = emscripten_get_now() / 1000.0;
        // The device clock is the real one read once per frame, as in the window.
        options_.dataDir = kDataDir;
        options_.contentDir = kContentDir;
        options_.deterministic = true;
        if (char* lang = rf_page_language()) {
            options_.language = lang;
            std::free(lang);
        }
        // The Chinese font, when the page fetched it for the language it plays in.
        if (std::filesystem::exists("/fonts/fallback.ttf", ec)) FallbackFonts::AddFile("/fonts/fallback.ttf");
        Accessibility::SetSystemReducedMotion(rf_page_prefers_reduced_motion() != 0);
        InstallTextMeasure();  // the driver in the page answers overflows as the desktop's does
        SetLanguageSwitchHook([](const std::string&) {
            PlayerPrefs::Store().Checkpoint();
            rf_page_switch_language();
        });
        options_.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        DeviceClock::TimePoint begin = DeviceClock::Now();
        nlohmann::json clock = nullptr;
        nlohmann::json startPrefs;
        if (rf_page_recording() != 0) {
            // As the window records: the real start moment as text (to the millisecond, which
            // is what the replay reads back) and the saved progress before the game starts.
            clock = DeviceClock::ToText(begin);
            begin = DeviceClock::Parse(clock.get<std::string>()).value_or(begin);
            // The progress the browser keeps, read through a store of its own before the game's.
            const std::unique_ptr<SettingsStore> saved = SettingsStore::Open(std::string(kDataDir) + "/prefs.sqlite3");
            startPrefs = saved ? PrefsOf(*saved) : nlohmann::json::object();
            recorder_ = std::make_unique<SessionRecorder>("window");
            recorder_->KeepInMemory();
        }
        options_.clock = [begin, wall = wall_] {
            return begin +
                   std::chrono::duration_cast<DeviceClock::TimePoint::duration>(std::chrono::duration<double>(*wall));
        };
        auto session = std::make_unique<GameSession>(options_);
        if (!session->Ok()) {
            std::string errors;
            for (const std::string& e : session->Errors()) errors += (errors.empty() ? "" : " ") + e;
            rf_page_fail(TrFormat("Ringforge could not start: {0}", errors).c_str());
            return false;
        }
        DriverRenderer shots;
        shots.screenshot = [this](const std::string& file) { return Screenshot(file); };
        driver_ = std::make_unique<Driver>(std::move(session), shots);
        if (recorder_) {
            ApplyScreen();  // the phone's screen as the first frame will have it, in the start line
            recorder_->Start(driver_->Session(), startPrefs, clock);
            recorder_->ListenToInput();
            driver_->SetRecorder(recorder_.get());  // the driver's requests are recorded too
        }
        MakeRenderer();
        WebAudioMixer::InstallIntoCurrentEngine();
        Haptics::SetSink([](const std::vector<int>& p) { rf_page_vibrate(p.data(), static_cast<int>(p.size())); });
        InstallEvents();
        return true;
    }

    void Frame() {
        if (stopped_) return;
        const double now = emscripten_get_now() / 1000.0;
        const float dt = static_cast<float>(std::min(now - last_, static_cast<double>(kMaxFrameSeconds)));
        last_ = now;
        int w = 1, h = 1;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        if (Playing()) {
            ApplyScreen();
            *wall_ = now - start_;
            if (recorder_) recorder_->Frame(dt, *wall_, w, h);
            driver_->Session().Step(dt);
        }
        if (renderer_ && !contextLost_) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            renderer_->Render(w, h);
        }
        rf_page_frame_done(emscripten_get_now() - now * 1000.0);
        if (!firstFrame_) {
            firstFrame_ = true;
            rf_page_first_frame();
        }
    }

    // One request of the automation driver, on the game the page shows. The first one takes
    // the game over: from then on time moves only with the driver's requests, as in
    // `ringforge drive`, and the page's own input and clock leave it alone.
    std::string Drive(const std::string& line) {
        if (!driver_) return Refusal("the game is not running");
        if (stopped_) return Refusal(kStoppedHere);
        if (line.size() > Driver::kMaxLineBytes) return OverLong();
        if (std::string answer; PageQuit(line, answer)) return answer;
        if (!driven_) {
            driven_ = true;
            pointer_.LetGo();  // a finger held now is let go
        }
        return Answer(line);
    }

    // A request that only looks (where a button is, which scene shows, the saved progress),
    // answered while the game plays on under the page's own input and clock: what a test that
    // plays by touch reads to know where to touch.
    std::string Query(const std::string& line) {
        if (!driver_) return Refusal("the game is not running");
        if (stopped_) return Refusal(kStoppedHere);
        if (line.size() > Driver::kMaxLineBytes) return OverLong();
        static const char* const kLooks[] = {"hello",  "scene", "find", "inspect", "list",  "prefs",  "log",
                                             "events", "ad",    "ads",  "sounds",  "clock", "screen", "haptics"};
        const nlohmann::json req = nlohmann::json::parse(line, nullptr, false);
        // A line that is no request at all gets the driver's own answer (it changes nothing).
        if (!req.is_object()) return Answer(line);
        const std::string cmd = req.is_object() && req.contains("cmd") && req["cmd"].is_string()
                                    ? req["cmd"].get<std::string>()
                                    : std::string();
        bool looks = std::find(std::begin(kLooks), std::end(kLooks), cmd) != std::end(kLooks);
        // The screen and the ad settings are only read when nothing is given to set.
        if (cmd == "screen" || cmd == "ads")
            for (const auto& [key, value] : req.items())
                if (key != "cmd" && key != "id") looks = false;
        if (!looks) return Refusal("\"" + cmd + "\" changes the game: ringforge.query only looks; use ringforge.drive");
        return Answer(line);
    }

    // The session recorded so far (on a page opened with ?record), closed by an end line with
    // the digest of the state now, as the text `ringforge replay` reads; empty with `error`.
    std::string Recording(std::string& error) {
        if (!recorder_) {
            error = "this page records nothing: open it with ?record";
            return "";
        }
        const std::string file = std::string(kDataDir) + "/recording.jsonl";
        error = recorder_->SaveCopy(file);
        if (!error.empty()) return "";
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return text;
    }

    // Another tab of this site takes the game over (ringforge-page.js): this one saves what it
    // holds, stops its frames and answers no more requests, so the other tab reads storage
    // only after the last write of this one.
    void StopHere() {
        if (stopped_ || !driver_) return;
        driver_->Session().SetPaused(true);  // the pause hooks save what a phone's app saves
        driver_->Session().Shutdown();
        stopped_ = true;
        emscripten_pause_main_loop();
        Debug::Log("the game goes on in another tab; this one stopped");
    }

private:
    // The canvas's size, its pixels a point (a finger's touch is in CSS pixels) and the
    // phone's safe-area insets, as the game's screen.
    static void ApplyScreen() {
        int w = 1, h = 1;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        Screen::SetSize(w, h);
        double cssW = 1, cssH = 1;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        const double ratio = w / std::max(cssW, 1.0);
        Screen::SetPixelsPerPoint(static_cast<float>(ratio));
        double safe[4] = {0, 0, 0, 0};
        rf_page_safe_insets(safe);
        Screen::SetSafe({static_cast<float>(safe[0] * ratio), static_cast<float>(safe[1] * ratio),
                         static_cast<float>(safe[2] * ratio), static_cast<float>(safe[3] * ratio)});
    }

    static constexpr const char* kStoppedHere =
        "the game plays in another tab now; \"Play here\" on this page takes it back";

    static std::string OverLong() {
        return Refusal("request line is over the limit of " + std::to_string(Driver::kMaxLineBytes) + " bytes");
    }

    // `quit` in the page: a page cannot end itself, so quitting saves everything (as the
    // desktop driver's quit does) and hands the game back to the page's own input and clock.
    bool PageQuit(const std::string& line, std::string& answer) {
        const nlohmann::json req = nlohmann::json::parse(line, nullptr, false);
        if (!req.is_object() || req.value("cmd", nlohmann::json()) != "quit" || !Driver::CheckRequest(req).empty())
            return false;
        PlayerPrefs::Store().Checkpoint();
        driven_ = false;
        last_ = emscripten_get_now() / 1000.0;
        nlohmann::json a = {{"ok", true},
                            {"did",
                             "progress saved; the game plays on under the page's own input and clock (a page does not "
                             "close itself: close the tab to end it)"}};
        if (req.contains("id")) a["id"] = req["id"];
        answer = a.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return true;
    }

    bool CreateContext() {
        context_ = CreateCanvasContext();
        return context_ > 0;
    }

    void MakeRenderer() {
        renderer_ = std::make_unique<FrameRenderer>();
        renderer_->overlay = [ads = std::make_shared<AdOverlay>()](UiRenderer& ui, int w, int h) {
            ads->Draw(ui, w, h);
        };
        renderer_->ClaimCaptures();
    }

    std::string Screenshot(const std::string& file) {
        if (contextLost_ || !renderer_) return "the page's WebGL context is lost; try again once it is restored";
        int w = std::max(Screen::Width(), 1), h = std::max(Screen::Height(), 1);
        if (w > kShotWidth) {
            h = static_cast<int>(std::lround(static_cast<double>(h) * kShotWidth / w));
            w = kShotWidth;
        }
        return renderer_->Screenshot(file, w, h);
    }

    std::string Answer(const std::string& line) {
        nlohmann::json answer = driver_->Handle(line);
        // A screenshot comes back as a PNG data URL: the page has no folder to look into.
        if (answer.value("ok", false) && answer.contains("file") && answer["file"].is_string()) {
            const std::string file = answer["file"].get<std::string>();
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) {
                answer["dataUrl"] = DataUrl(file);
                std::error_code ec;
                std::filesystem::remove(file, ec);
            }
        }
        return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    static std::string Refusal(const std::string& error) {
        return nlohmann::json{{"ok", false}, {"error", error}}.dump(-1, ' ', false,
                                                                    nlohmann::json::error_handler_t::replace);
    }

    static std::string DataUrl(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out = "data:image/png;base64,";
        out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
        for (std::size_t i = 0; i < bytes.size(); i += 3) {
            const auto b = [&](std::size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
            const unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
            out += kDigits[(v >> 18) & 63];
            out += kDigits[(v >> 12) & 63];
            out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
        }
        return out;
    }

    // CSS pixels of an event on the canvas to the canvas's drawing-buffer pixels.
    static Vector2 ToPixels(double x, double y) {
        int w = 1, h = 1;
        double cssW = 1, cssH = 1;
        emscripten_get_canvas_element_size(kCanvas, &w, &h);
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        return {static_cast<float>(x * w / std::max(cssW, 1.0)), static_cast<float>(y * h / std::max(cssH, 1.0))};
    }

    // Input goes to whichever session plays: the driver's requests own its input.
    bool Playing() const { return driver_ != nullptr && !driven_; }

    void InstallEvents() {
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, &WebGame::OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebGame::OnMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebGame::OnMouse);
        emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
        emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, &WebGame::OnTouch);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebGame::OnKey);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &WebGame::OnKey);
        emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebGame::OnVisibility);
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE, &WebGame::OnContextLost);
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_TRUE, &WebGame::OnContextRestored);
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebGame*>(user);
        if (!self->Playing() || self->pointer_.FingerDown()) return EM_FALSE;  // a finger is the pointer now
        // Window-wide moves and releases: a drag that leaves the canvas still ends.
        double left = 0, top = 0;
        EM_ASM(
            {
                const r = document.querySelector(UTF8ToString($0)).getBoundingClientRect();
                setValue($1, r.left, 'double');
                setValue($2, r.top, 'double');
            },
            kCanvas, &left, &top);
        const Vector2 at = ToPixels(e->clientX - left, e->clientY - top);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            self->pointer_.MouseMove(at);
            return EM_FALSE;
        }
        if (e->button != 0) return EM_FALSE;
        return self->pointer_.MouseButton(at, type == EMSCRIPTEN_EVENT_MOUSEDOWN) ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<WebGame*>(user);
        // A touchcancel cannot be cancelled: keeping its default would only log a warning.
        const EM_BOOL keepFromPage = type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
        if (!self->Playing()) return keepFromPage;  // never scroll or zoom the page all the same
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const Vector2 at = ToPixels(t.targetX, t.targetY);
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART: self->pointer_.TouchDown(t.identifier, at); break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE: self->pointer_.TouchMove(t.identifier, at); break;
                case EMSCRIPTEN_EVENT_TOUCHEND: self->pointer_.TouchUp(t.identifier, at); break;
                default: self->pointer_.TouchCancel(t.identifier, at); break;
            }
        }
        return keepFromPage;
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebGame*>(user);
        const KeyCode k = KeyOf(*e);
        if (k == KeyCode::None || !self->Playing()) return EM_FALSE;  // the browser's own keys stay its own
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            if (!e->repeat) {
                Input::PressKey(k);
                Input::SetKeyHeld(k, true);
            }
        } else {
            Input::SetKeyHeld(k, false);
        }
        return EM_TRUE;
    }

    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto* self = static_cast<WebGame*>(user);
        self->SetPaused(e->hidden != 0);
        return EM_FALSE;
    }

    void SetPaused(bool paused) {
        if (paused == paused_ || !Playing()) return;
        paused_ = paused;
        if (recorder_) recorder_->Pause(paused);
        driver_->Session().SetPaused(paused);
        // The frame after a hidden stretch must not count the stretch.
        last_ = emscripten_get_now() / 1000.0;
    }

    static EM_BOOL OnContextLost(int, const void*, void* user) {
        auto* self = static_cast<WebGame*>(user);
        self->contextLost_ = true;
        Debug::LogWarning("the page's WebGL context is lost; the game goes on and is drawn again once it is back");
        return EM_TRUE;  // asks the browser to restore it
    }

    static EM_BOOL OnContextRestored(int, const void*, void* user) {
        auto* self = static_cast<WebGame*>(user);
        // Every GL object went with the old context: a new renderer makes them again.
        self->renderer_.reset();
        emscripten_webgl_make_context_current(self->context_);
        self->contextLost_ = false;
        self->MakeRenderer();
        Debug::Log("the page's WebGL context is restored");
        return EM_TRUE;
    }

    SessionOptions options_;
    std::unique_ptr<SessionRecorder> recorder_;  // ?record: the session, for `ringforge replay`
    std::unique_ptr<Driver> driver_;             // owns the game; answers the page's automation requests
    std::unique_ptr<FrameRenderer> renderer_;
    std::shared_ptr<double> wall_ = std::make_shared<double>(0);
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    double start_ = 0;
    double last_ = 0;
    PointerPolicy pointer_;  // which touch or button is the game's pointer
    bool paused_ = false;
    bool driven_ = false;   // the driver's requests move the game, not the page
    bool stopped_ = false;  // another tab plays: this one neither steps nor writes
    bool contextLost_ = false;
    bool firstFrame_ = false;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

}  // namespace
}  // namespace rf

extern "C" {

/// window.ringforge.drive(line): one request line in, its answer line out.
EMSCRIPTEN_KEEPALIVE const char* rf_web_drive(const char* line) {
    static std::string answer;
    answer = rf::Game().Drive(line ? line : "");
    return answer.c_str();
}

/// window.ringforge.record(): the session recorded so far as replay text, or
/// {"ok":false,"error":...} as JSON when there is none.
EMSCRIPTEN_KEEPALIVE const char* rf_web_recording() {
    static std::string answer;
    std::string error;
    answer = rf::Game().Recording(error);
    if (!error.empty()) answer = nlohmann::json{{"ok", false}, {"error", error}}.dump();
    return answer.c_str();
}

/// Another tab takes the game over: this one saves, stops and answers no more requests.
EMSCRIPTEN_KEEPALIVE void rf_web_stop() { rf::Game().StopHere(); }

/// The bytes the game has allocated on the wasm heap now (ringforge.stats().heapUsedBytes):
/// the heap itself only grows, so this is the figure that shows a leak.
EMSCRIPTEN_KEEPALIVE double rf_web_heap_used() { return static_cast<double>(mallinfo().uordblks); }

/// window.ringforge.query(line): a request that only looks, on the game as it plays.
EMSCRIPTEN_KEEPALIVE const char* rf_web_query(const char* line) {
    static std::string answer;
    answer = rf::Game().Query(line ? line : "");
    return answer.c_str();
}

}  // extern "C"

int main() {
    // A page opened for the render bench (ringforge.benchRender) starts no game of its own.
    if (rf::WebBenchRequested()) return rf::StartWebBench() ? 0 : 1;
    if (!rf::Game().Start()) return 1;
    emscripten_set_main_loop([] { rf::Game().Frame(); }, 0, EM_FALSE);
    return 0;
}
