// The render bench in the page. A run is three calls from the page's script, so the page
// stays responsive between its frames: begin (a fresh install in a scratch folder, brought to
// the screen by its driver requests), frames (a stretch of timed frames up to and including
// the next yardstick round) and finish (the figures as JSON). The frames and the yardsticks
// (a plain full-screen fill, an empty frame and the floor: a clear and one full-screen
// textured quad) are app/render's RenderBenchRun, as in `ringforge bench-render`; a frame is
// timed until the GPU has drawn it (WaitForGpu: a browser's gl.finish only flushes). The
// page's own storage is never used: the page swaps in storage in memory for the bench, so the
// player's progress is neither read nor changed.
#include "app/web/web_bench.h"

#include <algorithm>
#include <emscripten.h>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/automation/bench_screens.h"
#include "app/automation/driver.h"
#include "app/render/ad_overlay.h"
#include "app/render/frame_renderer.h"
#include "app/render/render_bench.h"
#include "app/render/text_cache.h"
#include "app/web/web_canvas.h"
#include "engine/core/application.h"
#include "engine/core/log.h"

namespace rf {
namespace {

constexpr const char* kBenchDataDir = "/bench";
constexpr float kBenchStep = 1.0f / 60.0f;
constexpr int kBenchMaxFrames = 100000;

// clang-format off
EM_JS(int, rf_bench_page_asks, (), {
    return window.ringforgePage && window.ringforgePage.bench ? 1 : 0;
});
EM_JS(void, rf_bench_page_ready, (), {
    if (window.ringforgePage) window.ringforgePage.firstFrame();
});
EM_JS(void, rf_bench_page_fail, (const char* message), {
    if (window.ringforgePage) window.ringforgePage.fail(UTF8ToString(message));
});
// clang-format on

std::string JsonText(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string BenchRefusal(const std::string& error) { return JsonText({{"ok", false}, {"error", error}}); }

class PageBench {
public:
    std::string Begin(const std::string& name, int frames) {
        End();
        const BenchScreen* screen = FindBenchScreen(name);
        if (!screen) {
            std::string names;
            for (const BenchScreen& s : BenchScreens()) names += std::string(names.empty() ? "" : ", ") + s.name;
            return BenchRefusal("no bench screen \"" + name + "\" (the screens: " + names + ")");
        }
        if (frames < 1 || frames > kBenchMaxFrames)
            return BenchRefusal("frames must be a whole number from 1 to " + std::to_string(kBenchMaxFrames));
        std::error_code ec;
        std::filesystem::remove_all(kBenchDataDir, ec);
        std::filesystem::create_directories(kBenchDataDir, ec);
        SessionOptions o;
        o.dataDir = kBenchDataDir;
        o.contentDir = kContentDir;
        o.fresh = true;
        o.deterministic = true;
        driver_ = std::make_unique<Driver>(o);
        if (!driver_->Ok()) {
            const std::string error = driver_->StartError();
            driver_.reset();
            return BenchRefusal(error);
        }
        emscripten_get_canvas_element_size(kCanvas, &width_, &height_);
        renderer_ = std::make_unique<FrameRenderer>();
        renderer_->ClaimCaptures();
        renderer_->overlay = [ads = std::make_shared<AdOverlay>()](UiRenderer& ui, int w, int h) {
            ads->Draw(ui, w, h);
        };
        FrameRenderer* frame = renderer_.get();
        const int w = width_, h = height_;
        run_ = std::make_unique<RenderBenchRun>(*frame, w, h, frames, [frame, w, h] { frame->RenderToScreen(w, h); });
        if (!renderer_->Ok() || !run_->Ok()) {
            End();
            return BenchRefusal("the renderer's shaders did not build on this WebGL2");
        }
        Screen::SetSize(width_, height_);
        for (const std::string& request : screen->requests) {
            const nlohmann::json answer = driver_->Handle(request);
            if (answer.value("ok", true) == false) {
                End();
                return BenchRefusal(std::string(screen->name) + ": " + answer.dump());
            }
        }
        screen_ = screen;
        return JsonText({{"ok", true}, {"width", width_}, {"height", height_}});
    }

    // Frames up to the next yardstick round (or the last frame); answers the frames left.
    int Frames() {
        if (!screen_) return 0;
        Driver* driver = driver_.get();
        while (!run_->Done())
            if (run_->Frame([driver] { driver->Session().Step(kBenchStep); }))
                break;  // the page gets its turn here: the next frame is not timed anyway
        return run_->FramesLeft();
    }

    std::string Finish() {
        if (!screen_) return BenchRefusal("no bench is running: begin one first");
        while (Frames() > 0) {}
        const RenderBenchFigures f = run_->Figures();
        nlohmann::json out = {
            {"ok", true},
            {"screen", screen_->name},
            {"width", width_},
            {"height", height_},
            {"frames", f.frames},
            {"warmup", f.warmup},
            {"timedFrames", f.timedFrames},
            {"medianMs", f.medianMs},
            {"p99Ms", f.p99Ms},
            {"fillMs", f.fillMs},
            {"fills", f.InFills(f.medianMs)},
            {"p99Fills", f.InFills(f.p99Ms)},
            {"emptyFrameMs", f.emptyMs},
            {"emptyFrameFills", f.InFills(f.emptyMs)},
            {"aboveEmptyFills", f.InFills(f.medianMs - f.emptyMs)},
            // The floor: a clear and one full-screen textured quad on the page's canvas.
            {"floorMs", f.floorMs},
            {"againstFloor", f.AgainstFloor()},
            {"drawCalls", f.drawCalls},
            {"drawCallsMax", f.drawCallsMax},
            // WebGL2 has no occlusion query that counts samples (only "any passed"): the shaded
            // area is the UI quads' own count, the 3D pass's is not known here.
            {"uiQuadScreens", f.uiQuadScreens},
            {"createdInSteadyState", f.createdInSteadyState},
        };
        End();
        return JsonText(out);
    }

    void End() {
        if (driver_) driver_->Session().Shutdown();
        run_.reset();
        renderer_.reset();
        driver_.reset();
        screen_ = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(kBenchDataDir, ec);
    }

private:
    const BenchScreen* screen_ = nullptr;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<FrameRenderer> renderer_;
    std::unique_ptr<RenderBenchRun> run_;
    int width_ = 1, height_ = 1;
};

PageBench& Bench() {
    static PageBench bench;
    return bench;
}

}  // namespace

bool WebBenchRequested() { return rf_bench_page_asks() != 0; }

bool StartWebBench() {
    std::string error;
    if (!TextCache::UseFontFiles(kRegularFont, kBoldFont, error)) Debug::Error("texts are not drawn: {}", error);
    if (CreateCanvasContext() <= 0) {
        rf_bench_page_fail("This browser cannot run the render bench: it offers no WebGL2.");
        return false;
    }
    rf_bench_page_ready();
    return true;
}

}  // namespace rf

extern "C" {

/// ringforge.benchRender's first step: the screen brought up on a fresh install.
EMSCRIPTEN_KEEPALIVE const char* rf_web_bench_begin(const char* screen, int frames) {
    static std::string answer;
    answer = rf::Bench().Begin(screen ? screen : "", frames);
    return answer.c_str();
}

/// The next stretch of frames; answers how many are left.
EMSCRIPTEN_KEEPALIVE int rf_web_bench_frames() { return rf::Bench().Frames(); }

/// The figures of the run, as JSON; the run's game and renderer are gone after it.
EMSCRIPTEN_KEEPALIVE const char* rf_web_bench_finish() {
    static std::string answer;
    answer = rf::Bench().Finish();
    return answer.c_str();
}

}  // extern "C"
