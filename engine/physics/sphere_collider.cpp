// SphereCollider: description and world shape.
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace rf {

RF_COMPONENT_IMPL(SphereCollider)

void SphereCollider::Describe(Description<SphereCollider>& d) {
    d.Passive();
    d.Field("enabled", [](const SphereCollider& c) { return c.Enabled(); });
    d.Field("center", &SphereCollider::center);
    d.Field("radius", &SphereCollider::radius);
    d.Field("isTrigger", &SphereCollider::isTrigger);
}

WorldShape SphereCollider::ComputeWorldShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    const Matrix4 m = transform()->LocalToWorldMatrix();
    s.center = Vector3(m * Vector4(center, 1.0f));
    const float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
    s.radius = std::fabs(radius) * scale;
    s.boundsMin = s.center - Vector3(s.radius);
    s.boundsMax = s.center + Vector3(s.radius);
    return s;
}

}  // namespace rf
