// RenderBenchRun: the timed frames of a render bench and the yardsticks measured between them,
// shared by `ringforge bench-render` and the page's benchRender. The front-end brings a game
// to the screen to measure and says how a frame is drawn; this steps and draws the frames,
// waits for the GPU after each, and between them measures, on the same framebuffer, one plain
// full-screen fill, an empty frame and the floor (a clear and one full-screen textured quad).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rf {

class FillCalibration;
class FrameRenderer;

/// What a run measured. Times are medians over the timed frames unless named otherwise.
struct RenderBenchFigures {
    int frames = 0, warmup = 0, timedFrames = 0;
    double medianMs = 0, p99Ms = 0;
    double fillMs = 0;   // one plain full-screen fill, blended at half alpha
    double emptyMs = 0;  // a frame that only clears
    double floorMs = 0;  // a clear and one full-screen textured quad: the cheapest picture
    double drawCalls = 0, drawCallsMax = 0;
    double uploads = 0, uploadsMax = 0, uploadsAll = 0;
    /// Samples both passes wrote, in screens; negative where the GL cannot count them (WebGL2).
    double shadedScreens = -1;
    double uiQuadScreens = 0;
    uint64_t createdInSteadyState = 0;

    double InFills(double ms) const { return fillMs > 0 ? ms / fillMs : 0; }
    /// The median frame over the floor frame.
    double AgainstFloor() const { return floorMs > 0 ? medianMs / floorMs : 0; }
};

class RenderBenchRun {
public:
    /// A yardstick round after every this many timed frames.
    static constexpr int kRoundEvery = 10;
    static constexpr int kFillsPerRound = 20;

    /// `draw` draws one frame of `frame` at width × height into the framebuffer measured.
    RenderBenchRun(FrameRenderer& frame, int width, int height, int frames, std::function<void()> draw);
    ~RenderBenchRun();
    RenderBenchRun(const RenderBenchRun&) = delete;
    RenderBenchRun& operator=(const RenderBenchRun&) = delete;

    /// False when the yardsticks' shaders did not build.
    bool Ok() const;
    bool Done() const { return done_ >= frames_; }
    int FramesLeft() const { return frames_ - done_; }
    /// The next frame: `step` (the game's step), the drawing and the wait for the GPU; after
    /// every tenth timed frame a yardstick round (the frame after it is not timed, so none of
    /// the round's work is counted in a frame). Answers whether a round ran.
    bool Frame(const std::function<void()>& step);
    RenderBenchFigures Figures() const;

private:
    FrameRenderer& frame_;
    int width_, height_, frames_, warmup_;
    std::function<void()> draw_;
    std::unique_ptr<FillCalibration> calibration_;
    unsigned query_ = 0;
    int done_ = 0;
    bool afterRound_ = false;
    uint64_t createdAtSteady_ = 0;
    std::vector<double> times_, drawCalls_, uploads_, samples_, uiPixels_, fills_, empties_, floors_;
};

/// The GL's own name for what draws (GL_RENDERER), for the bench's first line.
const char* GlRendererName();

/// The value at fraction p of the values (nearest rank); 0 for none.
double RenderBenchPercentile(std::vector<double> values, double p);

}  // namespace rf
