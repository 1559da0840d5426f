// The frames of a render bench and its yardsticks, on the framebuffer the frames are drawn in.
#include "app/render/render_bench.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "app/render/fill_calibration.h"
#include "app/render/frame_renderer.h"
#include "app/render/gl_api.h"

namespace rf {

double RenderBenchPercentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(p, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    return values[static_cast<size_t>(at + 0.5)];
}

const char* GlRendererName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "unknown";
}

RenderBenchRun::RenderBenchRun(FrameRenderer& frame, int width, int height, int frames, std::function<void()> draw)
    : frame_(frame),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      frames_(std::max(frames, 0)),
      warmup_(std::min(frames_ / 5, 120)),  // the first frames fill the caches
      draw_(std::move(draw)),
      calibration_(std::make_unique<FillCalibration>()) {
    times_.reserve(static_cast<size_t>(frames_));
#ifndef __EMSCRIPTEN__
    glGenQueries(1, &query_);
#endif
}

RenderBenchRun::~RenderBenchRun() {
#ifndef __EMSCRIPTEN__
    if (query_) glDeleteQueries(1, &query_);
#endif
}

bool RenderBenchRun::Ok() const { return calibration_->Ok(); }

bool RenderBenchRun::Frame(const std::function<void()>& step) {
    if (Done()) return false;
    const int i = done_++;
    if (i == warmup_) createdAtSteady_ = frame_.CreatedResources();
    const auto t0 = std::chrono::steady_clock::now();
    step();
#ifndef __EMSCRIPTEN__
    glBeginQuery(GL_SAMPLES_PASSED, query_);
#endif
    draw_();
#ifndef __EMSCRIPTEN__
    glEndQuery(GL_SAMPLES_PASSED);
#endif
    WaitForGpu();
    const auto t1 = std::chrono::steady_clock::now();
    if (i < warmup_) return false;
#ifndef __EMSCRIPTEN__
    GLuint samples = 0;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples);
    samples_.push_back(static_cast<double>(samples));
#endif
    drawCalls_.push_back(frame_.DrawCallsLastFrame());
    uploads_.push_back(frame_.TextureUploadsLastFrame());
    uiPixels_.push_back(frame_.Ui().ShadedPixelsLastFrame());
    if (!afterRound_) times_.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    afterRound_ = (i - warmup_) % kRoundEvery == 0;
    if (afterRound_) {
        fills_.push_back(calibration_->MillisecondsPerFill(width_, height_, 1, kFillsPerRound));
        empties_.push_back(calibration_->MillisecondsPerEmptyFrame(width_, height_, 3));
        floors_.push_back(calibration_->MillisecondsPerFloorFrame(width_, height_, 3));
    }
    return afterRound_;
}

RenderBenchFigures RenderBenchRun::Figures() const {
    RenderBenchFigures f;
    f.frames = frames_;
    f.warmup = warmup_;
    f.timedFrames = static_cast<int>(times_.size());
    f.medianMs = RenderBenchPercentile(times_, 0.5);
    f.p99Ms = RenderBenchPercentile(times_, 0.99);
    f.fillMs = RenderBenchPercentile(fills_, 0.5);
    f.emptyMs = RenderBenchPercentile(empties_, 0.5);
    f.floorMs = RenderBenchPercentile(floors_, 0.5);
    f.drawCalls = RenderBenchPercentile(drawCalls_, 0.5);
    f.drawCallsMax = RenderBenchPercentile(drawCalls_, 1.0);
    f.uploads = RenderBenchPercentile(uploads_, 0.5);
    f.uploadsMax = RenderBenchPercentile(uploads_, 1.0);
    f.uploadsAll = std::accumulate(uploads_.begin(), uploads_.end(), 0.0);
    const double screen = static_cast<double>(width_) * height_;
    if (!samples_.empty()) f.shadedScreens = RenderBenchPercentile(samples_, 0.5) / screen;
    f.uiQuadScreens = RenderBenchPercentile(uiPixels_, 0.5) / screen;
    f.createdInSteadyState = frame_.CreatedResources() - createdAtSteady_;
    return f;
}

}  // namespace rf
