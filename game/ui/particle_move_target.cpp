// The particle attractor's destination, per-particle paths and arrival.
#include "game/ui/particle_move_target.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace rf {

RF_COMPONENT_IMPL(ParticleMoveTarget)

namespace {
// One buffer for every attractor and frame, grown only when a system has more particles.
std::vector<Particle>& SharedBuffer() {
    static std::vector<Particle> buffer;
    return buffer;
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const Vector3 da = a / la, db = b / lb;
    const float dot = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    const float length = la + (lb - la) * t;
    if (angle < 1e-5f) return (da + (db - da) * t) * length / std::max(glm::length(da + (db - da) * t), 1e-6f);
    Vector3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: turn about any axis at right angles to the start.
        axis = glm::cross(da, std::abs(da.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    const float th = angle * t;
    const Vector3 dir =
        da * std::cos(th) + glm::cross(axis, da) * std::sin(th) + axis * glm::dot(axis, da) * (1 - std::cos(th));
    return dir * length;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 d = target - current;
    const float dist = glm::length(d);
    if (dist == 0 || (maxDelta >= 0 && dist <= maxDelta)) return target;
    return current + d / dist * maxDelta;
}
}  // namespace

void ParticleMoveTarget::Describe(Description<ParticleMoveTarget>& d) {
    d.Ref("m_ParticleSystem", &ParticleMoveTarget::m_ParticleSystem);
    d.Field("m_DestinationRadius", &ParticleMoveTarget::m_DestinationRadius);
    d.Field("m_DelayRate", &ParticleMoveTarget::m_DelayRate);
    d.Field("m_MaxSpeed", &ParticleMoveTarget::m_MaxSpeed);
    d.Field("m_Movement", &ParticleMoveTarget::m_Movement).Names({"Linear", "Smooth", "Sphere"});
    d.Ref("TargetMove", &ParticleMoveTarget::TargetMove);
    d.Field("completeMove", &ParticleMoveTarget::completeMove);
}

void ParticleMoveTarget::SetInfoMove(Transform* _target, std::function<void()> _action) {
    TargetMove = _target;
    actionMoveComplete = std::move(_action);
}

void ParticleMoveTarget::OnEnable() {
    completeMove = false;
    ParticleSystem* ps = m_ParticleSystem.Get();
    if (!ps) {
        Debug::Error(this, "No particle system attached to particle attractor script");
        SetEnabled(false);
        return;
    }
    UIParticle* r = ps->GetComponentInParent<UIParticle>();
    renderer_ = r && r->Renders(ps) ? r : nullptr;
}

void ParticleMoveTarget::OnDisable() { renderer_ = nullptr; }

void ParticleMoveTarget::Update() {
    if (TargetMove) Attract();
}

Vector3 ParticleMoveTarget::GetDestinationPosition() const {
    const Transform* target = TargetMove.Get();
    const ParticleSystem* ps = m_ParticleSystem.Get();
    if (!target || !ps) return {0, 0, 0};
    Vector3 p = target->Position();
    const UIParticle* r = renderer_.Get();
    const bool scaled = r && r->Enabled();
    if (ps->simulationSpace == ParticleSimulationSpace::Local) p = ps->transform()->InverseTransformPoint(p);
    if (scaled) {
        const Vector3 s = r->transform()->LocalScale();
        const Vector3 k = r->scale3D;
        p = p * s * Vector3(1 / k.x, 1 / k.y, 1 / k.z);
    }
    return p;
}

Vector3 ParticleMoveTarget::GetAttractedPosition(Vector3 current, Vector3 target, float duration, float time) const {
    float s = m_MaxSpeed;
    Vector3 to = target;
    const float t = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
    switch (m_Movement) {
        case Movement::Sphere: to = Slerp(current, target, t); break;
        case Movement::Smooth: to = current + (target - current) * t; break;
        case Movement::Linear: s = m_MaxSpeed / duration; break;
    }
    return MoveTowards(current, to, s);
}

void ParticleMoveTarget::Attract() {
    ParticleSystem* ps = m_ParticleSystem.Get();
    if (!ps || ps->ParticleCount() == 0) return;
    std::vector<Particle>& buffer = SharedBuffer();
    const int n = ps->GetParticles(buffer);
    const Vector3 dest = GetDestinationPosition();
    for (int i = 0; i < n; ++i) {
        Particle& p = buffer[static_cast<std::size_t>(i)];
        const float dist = glm::length(p.position - dest);
        if (p.remainingLifetime > 0 && dist < m_DestinationRadius) {
            p.remainingLifetime = 0;
            continue;
        }
        if (dist < 1 && !completeMove) {
            if (actionMoveComplete) actionMoveComplete();
            completeMove = true;
        }
        const float delayTime = p.startLifetime * m_DelayRate;
        const float duration = p.startLifetime - delayTime;
        const float time = std::max(0.0f, p.startLifetime - p.remainingLifetime - delayTime);
        if (time <= 0) continue;
        p.position = GetAttractedPosition(p.position, dest, duration, time);
        p.velocity = p.velocity * 0.5f;
    }
    ps->SetParticles(buffer, n);
}

}  // namespace rf
