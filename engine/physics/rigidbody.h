// Rigidbody: a point mass the physics system moves every frame unless it is kinematic. Bodies
// fall under gravity, slow down with drag and come to rest on the ground plane; there is no
// rotation and no collision response between bodies (triggers only report contacts).
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class Rigidbody : public Component {
    RF_COMPONENT(Rigidbody)
public:
    static void Describe(Description<Rigidbody>& d);
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    /// Kinematic bodies are moved only by their transform (animation, game code).
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    /// Linear damping per second (0: none).
    float drag = 0.0f;
    /// World-space velocity in units per second.
    Vector3 velocity{0, 0, 0};

    void AddForce(Vector3 force);
    void AddImpulse(Vector3 impulse);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    int physicsIndex_ = -1;
    Vector3 pendingForce_{0, 0, 0};
};

}  // namespace rf
