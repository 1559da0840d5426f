// ParticleMoveTarget: pulls the live particles of one particle system towards a target object
// (coins streaming into the money counter), killing each particle as it arrives, and runs a
// completion action once, the first time a particle comes within 1 unit of the target.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/ui_particle.h"

namespace rf {

// - A particle is left alone for m_DelayRate of its start lifetime, then moves towards the
//   destination by at most m_MaxSpeed per frame (for Linear: m_MaxSpeed / attraction time),
//   while its own velocity halves every frame.
// - A live particle closer than m_DestinationRadius dies before the completion test, so with
//   the default radius 1 the completion comes from a particle that is not killed.
// - The destination is in the system's simulation space, scaled for a UIParticle renderer
//   that draws the system (its object's local scale over its scale3D).
// - Without a particle system the component logs, switches itself off and does nothing.
class ParticleMoveTarget : public Component {
    RF_COMPONENT(ParticleMoveTarget)
public:
    static void Describe(Description<ParticleMoveTarget>& d);

    enum class Movement : int { Linear = 0, Smooth = 1, Sphere = 2 };

    Ref<ParticleSystem> m_ParticleSystem;
    float m_DestinationRadius = 1;
    float m_DelayRate = 0;
    float m_MaxSpeed = 1;
    Movement m_Movement = Movement::Linear;
    Ref<Transform> TargetMove;
    std::function<void()> actionMoveComplete;
    bool completeMove = false;

    float delay() const { return m_DelayRate; }
    void SetDelay(float v) { m_DelayRate = v; }
    float maxSpeed() const { return m_MaxSpeed; }
    void SetMaxSpeed(float v) { m_MaxSpeed = v; }
    Movement movement() const { return m_Movement; }
    void SetMovement(Movement v) { m_Movement = v; }

    void SetInfoMove(Transform* _target, std::function<void()> _action);
    void Attract();
    Vector3 GetDestinationPosition() const;
    Vector3 GetAttractedPosition(Vector3 current, Vector3 target, float duration, float time) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Ref<UIParticle> renderer_;
};

}  // namespace rf
