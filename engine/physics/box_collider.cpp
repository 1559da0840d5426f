// BoxCollider: description and world shape.
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace rf {

RF_COMPONENT_IMPL(BoxCollider)

void BoxCollider::Describe(Description<BoxCollider>& d) {
    d.Passive();
    d.Field("enabled", [](const BoxCollider& c) { return c.Enabled(); });
    d.Field("center", &BoxCollider::center);
    d.Field("size", &BoxCollider::size);
    d.Field("isTrigger", &BoxCollider::isTrigger);
}

WorldShape BoxCollider::ComputeWorldShape() const {
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    const Matrix4 m = transform()->LocalToWorldMatrix();
    s.center = Vector3(m * Vector4(center, 1.0f));
    static const Vector3 kUnit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Vector3 col(m[i]);
        const float len = glm::length(col);
        s.axes[i] = len > 1e-12f ? col / len : kUnit[i];
        s.halfExtents[i] = std::fabs(size[i]) * 0.5f * len;
    }
    Vector3 extent{0, 0, 0};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) extent[j] += std::fabs(s.axes[i][j]) * s.halfExtents[i];
    s.boundsMin = s.center - extent;
    s.boundsMax = s.center + extent;
    return s;
}

}  // namespace rf
