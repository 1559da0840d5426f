// The render bench in the page. A run is three calls from the page's script, so the page
// stays responsive between its frames: begin (a fresh install in a scratch folder, brought to
// the screen by its driver requests), frames (a stretch of timed frames up to and including
// the next calibration round) and finish (the figures as JSON). Each frame is timed from the
// game step until the GPU has drawn it (WaitForGpu: a browser's gl.finish only flushes); a
// round of plain full-screen fills runs after every tenth timed frame, and the frame after a
// round is left out of the times so none of the round's work lands in a frame. The page's own
// storage is never used: the page swaps in storage in memory for the bench, so the player's
// progress is neither read nor changed.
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
#include "app/render/fill_calibration.h"
#include "app/render/frame_renderer.h"
#include "app/render/gl_api.h"
#include "app/render/text_cache.h"
#include "app/web/web_canvas.h"
#include "engine/core/application.h"
#include "engine/core/log.h"

namespace rf {
namespace {

constexpr const char* kBenchDataDir = "/bench";
constexpr float kBenchStep = 1.0f / 60.0f;
// As on the desktop: a calibration round of plain full-screen fills after every this many
// timed frames.
constexpr int kBenchCalibrationEvery = 10;
constexpr int kBenchFillsPerRound = 20;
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

// The value at fraction p of the sorted values (nearest rank); 0 for none.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    return values[static_cast<size_t>(at + 0.5)];
}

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
        calibration_ = std::make_unique<FillCalibration>();
        if (!renderer_->Ok() || !calibration_->Ok()) {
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
        frames_ = frames;
        warmup_ = std::min(frames / 5, 120);
        done_ = 0;
        afterRound_ = false;
        times_.clear();
        drawCalls_.clear();
        uiPixels_.clear();
        fills_.clear();
        empties_.clear();
        return JsonText({{"ok", true}, {"width", width_}, {"height", height_}});
    }

    // Frames up to the next calibration round (or the last frame); answers the frames left.
    int Frames() {
        if (!screen_) return 0;
        while (done_ < frames_) {
            const int i = done_++;
            if (i == warmup_) createdAtSteady_ = renderer_->CreatedResources();
            const double t0 = emscripten_get_now();
            driver_->Session().Step(kBenchStep);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            renderer_->Render(width_, height_);
            WaitForGpu();
            const double t1 = emscripten_get_now();
            if (i < warmup_) continue;
            drawCalls_.push_back(renderer_->DrawCallsLastFrame());
            uiPixels_.push_back(renderer_->Ui().ShadedPixelsLastFrame());
            if (!afterRound_) times_.push_back(t1 - t0);
            afterRound_ = (i - warmup_) % kBenchCalibrationEvery == 0;
            if (afterRound_) {
                fills_.push_back(calibration_->MillisecondsPerFill(width_, height_, 1, kBenchFillsPerRound));
                empties_.push_back(calibration_->MillisecondsPerEmptyFrame(width_, height_, 3));
                break;  // the page gets its turn here: the next frame is not timed anyway
            }
        }
        return frames_ - done_;
    }

    std::string Finish() {
        if (!screen_) return BenchRefusal("no bench is running: begin one first");
        while (Frames() > 0) {}
        const double fillMs = Percentile(fills_, 0.5), emptyMs = Percentile(empties_, 0.5);
        const double median = Percentile(times_, 0.5), p99 = Percentile(times_, 0.99);
        const double screenPixels = static_cast<double>(width_) * height_;
        const auto inFills = [fillMs](double ms) { return fillMs > 0 ? ms / fillMs : 0.0; };
        nlohmann::json out = {
            {"ok", true},
            {"screen", screen_->name},
            {"width", width_},
            {"height", height_},
            {"frames", frames_},
            {"warmup", warmup_},
            {"timedFrames", times_.size()},
            {"medianMs", median},
            {"p99Ms", p99},
            {"fillMs", fillMs},
            {"fills", inFills(median)},
            {"p99Fills", inFills(p99)},
            {"emptyFrameMs", emptyMs},
            {"emptyFrameFills", inFills(emptyMs)},
            {"aboveEmptyFills", inFills(median - emptyMs)},
            {"drawCalls", Percentile(drawCalls_, 0.5)},
            {"drawCallsMax", Percentile(drawCalls_, 1.0)},
            // WebGL2 has no occlusion query that counts samples (only "any passed"): the shaded
            // area is the UI quads' own count, the 3D pass's is not known here.
            {"uiQuadScreens", Percentile(uiPixels_, 0.5) / screenPixels},
            {"createdInSteadyState", renderer_->CreatedResources() - createdAtSteady_},
        };
        End();
        return JsonText(out);
    }

    void End() {
        if (driver_) driver_->Session().Shutdown();
        calibration_.reset();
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
    std::unique_ptr<FillCalibration> calibration_;
    int width_ = 1, height_ = 1;
    int frames_ = 0, warmup_ = 0, done_ = 0;
    bool afterRound_ = false;
    uint64_t createdAtSteady_ = 0;
    std::vector<double> times_, drawCalls_, uiPixels_, fills_, empties_;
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
