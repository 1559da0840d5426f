// A full-screen triangle pair made from the vertex index, so no buffer is needed.
#include "app/render/fill_calibration.h"

#include <algorithm>
#include <chrono>
#include <vector>
#include "app/render/gl_api.h"

namespace rf {
namespace {

const char* kCalibrationVertex = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 2 - 1), float(((gl_VertexID >> 1) & 1) * 2 - 1));
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* kCalibrationFragment = R"(
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

// The floor: a full-screen quad that reads one texel per pixel of a picture of the target's size.
const char* kFloorVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 2 - 1), float(((gl_VertexID >> 1) & 1) * 2 - 1));
    vUv = corner * 0.5 + 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* kFloorFragment = R"(
uniform sampler2D uPicture;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uPicture, vUv); }
)";

}  // namespace

void WaitForGpu() {
#ifdef __EMSCRIPTEN__
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
#else
    glFinish();
#endif
}

FillCalibration::FillCalibration() {
    program_.Build("fill calibration", kCalibrationVertex, kCalibrationFragment);
    floorProgram_.Build("floor frame", kFloorVertex, kFloorFragment);
    glGenVertexArrays(1, &vao_);
}

FillCalibration::~FillCalibration() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (floorTexture_) glDeleteTextures(1, &floorTexture_);
}

void FillCalibration::EnsureFloorTexture(int width, int height) {
    if (floorTexture_ && floorWidth_ == width && floorHeight_ == height) return;
    if (!floorTexture_) glGenTextures(1, &floorTexture_);
    floorWidth_ = width;
    floorHeight_ = height;
    // A picture with something in every texel (a gradient and a checker), so no GL can take a
    // shortcut over flat texture.
    std::vector<unsigned char> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* t =
                &texels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            const bool dark = ((x >> 4) + (y >> 4)) & 1;
            t[0] = static_cast<unsigned char>(x * 255 / std::max(width - 1, 1));
            t[1] = static_cast<unsigned char>(y * 255 / std::max(height - 1, 1));
            t[2] = dark ? 60 : 200;
            t[3] = 255;
        }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, floorTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

double FillCalibration::MillisecondsPerFill(int width, int height, int rounds, int fillsPerRound) {
    if (!Ok() || rounds <= 0 || fillsPerRound <= 0) return 0;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glBindVertexArray(vao_);
    std::vector<double> perFill;
    perFill.reserve(static_cast<size_t>(rounds));
    WaitForGpu();
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < fillsPerRound; ++i) {
            const float shade = static_cast<float>((r * fillsPerRound + i) % 7) / 7.0f;
            program_.Set("uColor", Vector4(shade, 0.5f, 1.0f - shade, 0.5f));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        WaitForGpu();
        const auto t1 = std::chrono::steady_clock::now();
        perFill.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count() / fillsPerRound);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    std::sort(perFill.begin(), perFill.end());
    return perFill[perFill.size() / 2];
}

namespace {
// The median over `rounds` of a frame that clears the bound framebuffer, draws what
// `draw` draws and waits for the GPU, each round timed on its own.
template <class Draw>
double MedianClearedFrame(int rounds, Draw draw) {
    WaitForGpu();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(rounds));
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        glClearColor(0.4f, 0.7f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        WaitForGpu();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}  // namespace

double FillCalibration::MillisecondsPerEmptyFrame(int width, int height, int rounds) {
    if (rounds <= 0) return 0;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    return MedianClearedFrame(rounds, [] {});
}

double FillCalibration::MillisecondsPerFloorFrame(int width, int height, int rounds) {
    if (!floorProgram_.Ok() || rounds <= 0 || width <= 0 || height <= 0) return 0;
    EnsureFloorTexture(width, height);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    floorProgram_.Use();
    floorProgram_.Set("uPicture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, floorTexture_);
    glBindVertexArray(vao_);
    const double ms = MedianClearedFrame(rounds, [] { glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); });
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    return ms;
}

}  // namespace rf
