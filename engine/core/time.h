// Frame time: scaled and unscaled delta, time scale (0 stops scaled time), time since start,
// frame count and the target frame rate a front-end paces itself by.
#pragma once

#include <cstdint>

namespace rf {

struct TimeState {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;
    double unscaledTime = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

class Time {
public:
    static float DeltaTime() { return static_cast<float>(s_.deltaTime); }
    static float UnscaledDeltaTime() { return static_cast<float>(s_.unscaledDeltaTime); }
    static float TimeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    /// Scaled seconds since start.
    static float TimeSinceStart() { return static_cast<float>(s_.time); }
    static double TimeSinceStartPrecise() { return s_.time; }
    static float UnscaledTime() { return static_cast<float>(s_.unscaledTime); }
    static double UnscaledTimePrecise() { return s_.unscaledTime; }
    static uint64_t FrameCount() { return s_.frameCount; }
    static int TargetFrameRate() { return s_.targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_.targetFrameRate = fps; }

private:
    friend class Engine;
    static inline TimeState s_{};
};

}  // namespace rf
