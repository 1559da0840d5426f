// ParticleSystem: emits, moves and expires particles. It owns its live particles; game code
// may read and rewrite them (GetParticles / SetParticles), and a front-end draws them.
//
// - The ParticleSimulation system steps every playing or still-populated system once per
//   frame in Phase::Tweens (after Update, before LateUpdate), with scaled time unless
//   `useUnscaledTime`. Each step ages and moves the particles first, then emits, so a
//   particle born in a frame shows its full lifetime. Randomness comes from rf::Random.
// - Positions and velocities are in the simulation space: the system's local space
//   (its transform, scale included), the world, or `customSimulationSpace`'s local space.
// - Shapes emit around the system's local origin; Cone sprays along local +Y.
// - A particle written back with remainingLifetime <= 0 is removed by the next step.
// - Play on a playing system does nothing; Play after Stop starts a new cycle at time 0.
//   A non-looping system stops emitting at `duration` and stops playing once its last
//   particle has expired. Stop() ends emission but lets live particles finish.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/types.h"

namespace rf {

struct Particle {
    Vector3 position{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    float remainingLifetime = 0;
    float startLifetime = 0;
    float size = 1;
    Color color = Color::White();
};

/// A constant (min == max) or a uniformly random value between two constants.
struct ParticleRange {
    float min = 0;
    float max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float v) : min(v), max(v) {}
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Pick() const;
};

/// A constant colour (min == max) or a random blend between two colours.
struct ParticleColorRange {
    Color min = Color::White();
    Color max = Color::White();
    constexpr ParticleColorRange() = default;
    constexpr ParticleColorRange(Color c) : min(c), max(c) {}
    constexpr ParticleColorRange(Color a, Color b) : min(a), max(b) {}
    Color Pick() const;
};

/// A burst emits at most this many at once (a system holds at most maxParticles anyway).
inline constexpr int kMaxBurstCount = 100000;

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 0;
};

enum class ParticleSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleShape { Point = 0, Sphere = 1, Hemisphere = 2, Cone = 3 };

class ParticleSystem : public Component {
    RF_COMPONENT(ParticleSystem)
public:
    static void Describe(Description<ParticleSystem>& d);
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // ---- main ------------------------------------------------------------------------------
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    ParticleColorRange startColor{};
    /// Multiplies the world's gravity (9.81 down); 0 lets particles fly straight.
    float gravityModifier = 0.0f;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    Ref<Transform> customSimulationSpace;
    int maxParticles = 1000;
    bool useUnscaledTime = false;

    // ---- emission and shape ------------------------------------------------------------------
    /// Particles per second while emitting.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.0f;
    /// Cone half-angle in degrees.
    float shapeAngle = 25.0f;

    // ---- control -----------------------------------------------------------------------------
    void Play();
    void Stop(bool clear = false);
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    /// Playing, or still holding live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float Time() const { return time_; }

    // ---- live particles ----------------------------------------------------------------------
    /// Copies the live particles into `buffer`, growing it when it is too small (never
    /// shrinking it, so one buffer serves every frame); answers how many were copied.
    int GetParticles(std::vector<Particle>& buffer) const;
    int GetParticles(Particle* out, int capacity) const;
    /// Replaces the live particles with the first `count` of `in` (at most maxParticles).
    void SetParticles(const std::vector<Particle>& in, int count);
    void SetParticles(const Particle* in, int count);
    const std::vector<Particle>& Particles() const { return particles_; }

    /// One simulation step of `dt` seconds (what the ParticleSimulation system runs).
    void Simulate(float dt);
    /// From simulation space to world space (for front-ends drawing the particles).
    Matrix4 SimulationToWorld() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleSimulation;
    void EmitAt(int count);
    void EmitBursts(float from, float to);
    float EmitWindow(float dt);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    int simIndex_ = -1;  // slot in the simulation's list while enabled
};

}  // namespace rf
