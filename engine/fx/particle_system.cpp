// ParticleSystem: emission, the simulation step and access to the live particles.
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/fx/particle_simulation.h"

namespace rf {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr Vector3 kGravity{0, -9.81f, 0};

Vector3 RandomDirection() {
    const float z = Random::Range(-1.0f, 1.0f);
    const float phi = Random::Range(0.0f, kTwoPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), z, r * std::sin(phi)};
}
}  // namespace

float ParticleRange::Pick() const { return min == max ? min : Random::Range(min, max); }

Color ParticleColorRange::Pick() const { return min == max ? min : Lerp(min, max, Random::Value()); }

RF_COMPONENT_IMPL(ParticleSystem)

void ParticleSystem::Describe(Description<ParticleSystem>& d) {
    d.Passive();
    d.Field("enabled", &ParticleSystem::Enabled, &ParticleSystem::SetEnabled);
    d.Field("isPlaying", [](const ParticleSystem& p) { return p.IsPlaying(); });
    d.Field("particleCount", [](const ParticleSystem& p) { return p.ParticleCount(); });
    d.Field("time", [](const ParticleSystem& p) { return p.Time(); });
    d.Field("duration", &ParticleSystem::duration);
    d.Field("looping", &ParticleSystem::looping);
    d.Field("playOnAwake", &ParticleSystem::playOnAwake);
    // Ranges read and write as [min, max].
    d.Field(
        "startLifetime", [](const ParticleSystem& p) { return Vector2(p.startLifetime.min, p.startLifetime.max); },
        [](ParticleSystem& p, Vector2 v) {
            p.startLifetime = {v.x, v.y};
        });
    d.Field(
        "startSpeed", [](const ParticleSystem& p) { return Vector2(p.startSpeed.min, p.startSpeed.max); },
        [](ParticleSystem& p, Vector2 v) {
            p.startSpeed = {v.x, v.y};
        });
    d.Field(
        "startSize", [](const ParticleSystem& p) { return Vector2(p.startSize.min, p.startSize.max); },
        [](ParticleSystem& p, Vector2 v) {
            p.startSize = {v.x, v.y};
        });
    d.Field("startColor", [](const ParticleSystem& p) { return p.startColor.min; });
    d.Field(
        "startColorRange",
        [](const ParticleSystem& p) {
            return std::array<Color, 2>{p.startColor.min, p.startColor.max};
        },
        [](ParticleSystem& p, std::array<Color, 2> v) {
            p.startColor = {v[0], v[1]};
        });
    d.Field("gravityModifier", &ParticleSystem::gravityModifier);
    d.Field("simulationSpace", &ParticleSystem::simulationSpace).Names({"Local", "World", "Custom"});
    d.Field("shape", &ParticleSystem::shape).Names({"Point", "Sphere", "Hemisphere", "Cone"});
    d.Field("shapeRadius", &ParticleSystem::shapeRadius);
    d.Field("shapeAngle", &ParticleSystem::shapeAngle);
    d.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    // Bursts read and write as [[time, count], ...].
    d.Field(
        "bursts",
        [](const ParticleSystem& p) {
            std::vector<Vector2> out;
            for (const ParticleBurst& b : p.bursts) out.emplace_back(b.time, static_cast<float>(b.count));
            return out;
        },
        [](ParticleSystem& p, const Json& j, const FieldContext& ctx) -> std::string {
            std::vector<Vector2> v;
            if (std::string e = ValueFromJson(j, v, ctx); !e.empty()) return e;
            // A count becomes an int: one out of range would be undefined, not merely large.
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!std::isfinite(v[i].x) || v[i].x < 0)
                    return fmt::format("element {}: the time must be 0 or more seconds", i);
                if (!(v[i].y >= 0 && v[i].y <= kMaxBurstCount) || v[i].y != std::floor(v[i].y))
                    return fmt::format("element {}: the count must be a whole number from 0 to {}", i, kMaxBurstCount);
            }
            p.bursts.clear();
            for (Vector2 b : v) p.bursts.push_back({b.x, static_cast<int>(b.y)});
            return {};
        });
    d.Ref("customSimulationSpace", &ParticleSystem::customSimulationSpace);
    d.Field("maxParticles", &ParticleSystem::maxParticles);
    d.Field("rateOverTime", &ParticleSystem::rateOverTime);
    d.Op("Play", &ParticleSystem::Play);
    d.Op("Stop", 0, [](ParticleSystem& p, const std::vector<Json>&) {
        p.Stop();
        return OpResult{};
    });
    d.Op("Clear", &ParticleSystem::Clear);
    d.Op("Emit", &ParticleSystem::Emit).Check([](const ParticleSystem& p, const std::vector<Json>& args) {
        // At most what the system can hold: more would be cut silently.
        return Description<ParticleSystem>::OutsideRange(args, 0, 0, p.maxParticles);
    });
}

ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration),
      looping(o.looping),
      playOnAwake(o.playOnAwake),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      gravityModifier(o.gravityModifier),
      simulationSpace(o.simulationSpace),
      customSimulationSpace(o.customSimulationSpace),
      maxParticles(o.maxParticles),
      useUnscaledTime(o.useUnscaledTime),
      rateOverTime(o.rateOverTime),
      bursts(o.bursts),
      shape(o.shape),
      shapeRadius(o.shapeRadius),
      shapeAngle(o.shapeAngle) {}

ParticleSystem::~ParticleSystem() {
    if (!Engine::HasCurrent()) return;
    if (auto* sim = Engine::Current().FindSystem<ParticleSimulation>()) sim->Remove(*this);
}

void ParticleSystem::OnEnable() {
    Engine::Current().GetSystem<ParticleSimulation>().Add(*this);
    if (playOnAwake) {
        // Each activation replays the effect from the start, as a freshly spawned one would.
        Clear();
        playing_ = false;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (auto* sim = Engine::Current().FindSystem<ParticleSimulation>()) sim->Remove(*this);
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    if (count > 0) EmitAt(count);
}

int ParticleSystem::GetParticles(std::vector<Particle>& buffer) const {
    if (buffer.size() < particles_.size()) buffer.resize(particles_.size());
    std::copy(particles_.begin(), particles_.end(), buffer.begin());
    return ParticleCount();
}

int ParticleSystem::GetParticles(Particle* out, int capacity) const {
    const int n = std::min(ParticleCount(), std::max(0, capacity));
    if (n > 0) std::copy_n(particles_.begin(), n, out);
    return n;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    SetParticles(in.data(), std::min(count, static_cast<int>(in.size())));
}

void ParticleSystem::SetParticles(const Particle* in, int count) {
    const int n = std::clamp(count, 0, std::max(0, maxParticles));
    particles_.assign(in, in + n);
}

Matrix4 ParticleSystem::SimulationToWorld() const {
    switch (simulationSpace) {
        case ParticleSimulationSpace::Local: return transform()->LocalToWorldMatrix();
        case ParticleSimulationSpace::Custom:
            if (Transform* t = customSimulationSpace.Get()) return t->LocalToWorldMatrix();
            return Matrix4(1.0f);
        case ParticleSimulationSpace::World: break;
    }
    return Matrix4(1.0f);
}

void ParticleSystem::EmitAt(int count) {
    const int room = maxParticles - ParticleCount();
    count = std::min(count, room);
    if (count <= 0) return;

    // Emitter-local samples go to the simulation space through one matrix.
    const Matrix4 emitterToWorld = transform()->LocalToWorldMatrix();
    Matrix4 toSim(1.0f);
    if (simulationSpace == ParticleSimulationSpace::World)
        toSim = emitterToWorld;
    else if (simulationSpace == ParticleSimulationSpace::Custom)
        toSim = glm::inverse(SimulationToWorld()) * emitterToWorld;
    const float cosAngle = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));

    for (int i = 0; i < count; ++i) {
        Vector3 pos{0, 0, 0};
        Vector3 dir{0, 1, 0};
        switch (shape) {
            case ParticleShape::Point: dir = RandomDirection(); break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere:
                dir = RandomDirection();
                if (shape == ParticleShape::Hemisphere) dir.y = std::fabs(dir.y);
                pos = dir * (shapeRadius * Random::Value());
                break;
            case ParticleShape::Cone: {
                const float cosT = Random::Range(cosAngle, 1.0f);
                const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
                const float phi = Random::Range(0.0f, kTwoPi);
                dir = {sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
                const float r = shapeRadius * std::sqrt(Random::Value());
                const float a = Random::Range(0.0f, kTwoPi);
                pos = {r * std::cos(a), 0, r * std::sin(a)};
                break;
            }
        }
        Particle p;
        p.startLifetime = std::max(0.0f, startLifetime.Pick());
        p.remainingLifetime = p.startLifetime;
        const float speed = startSpeed.Pick();
        p.size = startSize.Pick();
        p.color = startColor.Pick();
        p.position = Vector3(toSim * Vector4(pos, 1.0f));
        Vector3 v = Vector3(toSim * Vector4(dir, 0.0f));
        const float len = glm::length(v);
        p.velocity = len > 1e-12f ? v / len * speed : Vector3(0, speed, 0);
        if (p.remainingLifetime > 0) particles_.push_back(p);
    }
}

void ParticleSystem::EmitBursts(float from, float to) {
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) EmitAt(b.count);
}

// Advances the cycle clock by dt, emits what falls into it and answers the emitting time.
float ParticleSystem::EmitWindow(float dt) {
    float emitted = 0;
    float left = dt;
    const float cycle = duration > 1e-4f ? duration : 1e-4f;
    for (int guard = 0; left > 0 && emitting_ && guard < 64; ++guard) {
        const float step = std::min(left, cycle - time_);
        EmitBursts(time_, time_ + step);
        time_ += step;
        emitted += step;
        left -= step;
        if (time_ >= cycle) {
            if (looping) {
                time_ = 0;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
    return emitted;
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move; expired ones go, keeping the others in order.
    Vector3 g = kGravity * gravityModifier;
    if (gravityModifier != 0 && simulationSpace != ParticleSimulationSpace::World)
        g = Vector3(glm::inverse(SimulationToWorld()) * Vector4(g, 0.0f));
    std::size_t w = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        if (p.remainingLifetime <= 0) continue;
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);

    if (emitting_) {
        const float window = EmitWindow(dt);
        if (rateOverTime > 0) {
            emitCarry_ += rateOverTime * window;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            EmitAt(n);
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace rf
