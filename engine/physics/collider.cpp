// Collider registration with the physics system, and the overlap tests between world shapes.
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace rf {

Collider::Collider(const Collider& other) : Component(other), center(other.center), isTrigger(other.isTrigger) {}

Collider::~Collider() {
    // Normally OnDisable/OnDestroy have already let go; this covers objects deleted without a
    // lifecycle (never-awoken copies), so the system never keeps a dangling pointer.
    if (!Engine::HasCurrent()) return;
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) {
        sys->Remove(*this);
        std::erase_if(sys->contacts_,
                      [this](const PhysicsSystem::Contact& c) { return c.lowId == Id() || c.highId == Id(); });
    }
}

Rigidbody* Collider::AttachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() { Engine::Current().GetSystem<PhysicsSystem>().Add(*this); }

void Collider::OnDisable() {
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) sys->Remove(*this);
}

void Collider::OnDestroy() {
    if (auto* sys = Engine::Current().FindSystem<PhysicsSystem>()) sys->ColliderDestroyed(*this);
}

// ---- overlap tests ------------------------------------------------------------------------

namespace {

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    const Vector3 d = b.center - a.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) < r * r;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
    const Vector3 p = s.center - box.center;
    Vector3 closest{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        closest += std::clamp(glm::dot(p, box.axes[i]), -h, h) * box.axes[i];
    }
    const Vector3 d = p - closest;
    return glm::dot(d, d) < s.radius * s.radius;
}

// Separating axis test between two oriented boxes: the 3 + 3 face normals and the 9 edge
// cross products. The small epsilon only guards the edge axes, which degenerate when two
// edges are parallel; face axes stay exact so that touching faces do not count.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    float r[3][3];
    float absR[3][3];
    constexpr float kEps = 1e-5f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::fabs(r[i][j]);
        }
    const Vector3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const Vector3& ha = a.halfExtents;
    const Vector3& hb = b.halfExtents;

    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) >= ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float dist = std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (dist >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ha[i1] * (absR[i2][j] + kEps) + ha[i2] * (absR[i1][j] + kEps);
            const float rb = hb[j1] * (absR[i][j2] + kEps) + hb[j2] * (absR[i][j1] + kEps);
            const float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist >= ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Sphere && b.kind == K::Sphere) return SphereSphere(a, b);
    if (a.kind == K::Sphere) return SphereBox(a, b);
    if (b.kind == K::Sphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

}  // namespace rf
