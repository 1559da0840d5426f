// Collider: the shared part of every collision shape (centre offset, trigger switch) and the
// world-space shape the physics system tests for overlaps. Colliders take part in contacts
// only while they are enabled on an active object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class Rigidbody;

/// A collider's shape in world space, as the physics system tests it.
struct WorldShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Sphere;
    Vector3 center{0, 0, 0};
    /// Box: unit axes of the oriented box and its half extents along them.
    Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 halfExtents{0, 0, 0};
    /// Sphere: radius.
    float radius = 0;
    /// Axis-aligned bounds enclosing the shape (the broad phase).
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};
};

/// True when the two shapes overlap (touching faces do not count).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);
    ~Collider() override;

    Vector3 center{0, 0, 0};
    bool isTrigger = false;

    /// The shape from the object's current world transform.
    virtual WorldShape ComputeWorldShape() const = 0;
    /// The rigid body on this object or its nearest parent, or null.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    int physicsIndex_ = -1;  // slot in the physics system's list while registered
};

}  // namespace rf
