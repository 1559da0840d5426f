// Mesh: flat-shaded triangle assembly and the primitive builders.
#include "engine/gfx/mesh.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace rf {

namespace {
constexpr float kPi = 3.14159265f;
}

Vector3 Mesh::BoundsMin() const {
    if (positions.empty()) return {0, 0, 0};
    Vector3 m = positions[0];
    for (const auto& p : positions) m = glm::min(m, p);
    return m;
}

Vector3 Mesh::BoundsMax() const {
    if (positions.empty()) return {0, 0, 0};
    Vector3 m = positions[0];
    for (const auto& p : positions) m = glm::max(m, p);
    return m;
}

void Mesh::AddTriangle(Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Zero-area or sliver triangles (collapsed poles, zero corner radius) have no usable normal.
    if (!(len > 1e-5f * glm::length(b - a) * glm::length(c - a)) || !(len > 1e-12f)) return;
    const Vector3 unit = n / len;
    const auto base = static_cast<uint32_t>(positions.size());
    for (const Vector3& p : {a, b, c}) {
        positions.push_back(p);
        normals.push_back(unit);
    }
    if (!boneIndices.empty()) boneIndices.insert(boneIndices.end(), 3, -1);
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void Mesh::Append(const Mesh& part, const Matrix4& placement, int bone) {
    const auto base = static_cast<uint32_t>(positions.size());
    const glm::mat3 linear(placement);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const bool mirrored = glm::determinant(linear) < 0;  // a mirror flips the winding back
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        positions.push_back(Vector3(placement * Vector4(part.positions[i], 1.0f)));
        Vector3 n = normalMatrix * (i < part.normals.size() ? part.normals[i] : Vector3(0, 1, 0));
        const float len = glm::length(n);
        normals.push_back(len > 0 ? n / len : Vector3(0, 1, 0));
    }
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = base + part.indices[t], b = base + part.indices[t + 1], c = base + part.indices[t + 2];
        if (mirrored)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
    const bool skinned = bone >= 0 || !part.boneIndices.empty() || !boneIndices.empty();
    if (skinned) {
        boneIndices.resize(base, -1);
        for (std::size_t i = 0; i < part.positions.size(); ++i)
            boneIndices.push_back(bone >= 0 ? bone : (i < part.boneIndices.size() ? part.boneIndices[i] : -1));
    }
}

Mesh BuildBox(Vector3 size) {
    Mesh m;
    m.name = fmt::format("Box({}, {}, {})", size.x, size.y, size.z);
    const Vector3 h = glm::abs(size) * 0.5f;
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Each face as (normal, u, v) with cross(u, v) = normal, so the quads wind outward.
    const Vector3 faces[6][3] = {{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}};
    for (const auto& f : faces) {
        const Vector3 c = f[0] * glm::dot(glm::abs(f[0]), h);
        const Vector3 u = f[1] * glm::dot(glm::abs(f[1]), h);
        const Vector3 v = f[2] * glm::dot(glm::abs(f[2]), h);
        m.AddQuad(c - u - v, c + u - v, c + u + v, c - u + v);
    }
    return m;
}

namespace {

// Joins latitude circles (top to bottom) with quads; `lat` holds (y offset, polar angle).
void LatheRings(Mesh& m, float radius, int segments, const std::vector<std::pair<float, float>>& lat) {
    auto point = [&](std::size_t i, int j) {
        const float theta = lat[i].second;
        // sin(pi) is not exactly 0 in float: snap the poles so their points coincide.
        const float sinT = std::fabs(std::sin(theta)) < 1e-5f ? 0.0f : std::sin(theta);
        const float phi = 2 * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
        return Vector3(radius * sinT * std::cos(phi), radius * std::cos(theta) + lat[i].first,
                       radius * sinT * std::sin(phi));
    };
    for (std::size_t i = 0; i + 1 < lat.size(); ++i)
        for (int j = 0; j < segments; ++j)
            m.AddQuad(point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j));
}

}  // namespace

Mesh BuildSphere(float radius, int segments, int rings) {
    Mesh m;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    radius = std::fabs(radius);
    m.name = fmt::format("Sphere({}, {}, {})", radius, segments, rings);
    std::vector<std::pair<float, float>> lat;
    for (int i = 0; i <= rings; ++i) lat.emplace_back(0.0f, kPi * static_cast<float>(i) / static_cast<float>(rings));
    LatheRings(m, radius, segments, lat);
    return m;
}

Mesh BuildCapsule(float radius, float height, int segments, int rings) {
    Mesh m;
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    radius = std::fabs(radius);
    height = std::max(std::fabs(height), 2 * radius);
    m.name = fmt::format("Capsule({}, {}, {}, {})", radius, height, segments, rings);
    const float c = height * 0.5f - radius;
    std::vector<std::pair<float, float>> lat;
    for (int i = 0; i <= rings; ++i)
        lat.emplace_back(c, 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings));
    for (int i = 0; i <= rings; ++i)
        lat.emplace_back(-c, 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(rings));
    LatheRings(m, radius, segments, lat);
    return m;
}

Mesh BuildCylinder(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(3, segments);
    radius = std::fabs(radius);
    const float h = std::fabs(height) * 0.5f;
    m.name = fmt::format("Cylinder({}, {}, {})", radius, std::fabs(height), segments);
    auto ring = [&](int j, float y) {
        const float phi = 2 * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
        return Vector3(radius * std::cos(phi), y, radius * std::sin(phi));
    };
    for (int j = 0; j < segments; ++j) {
        m.AddQuad(ring(j, -h), ring(j, h), ring(j + 1, h), ring(j + 1, -h));
        m.AddTriangle({0, h, 0}, ring(j + 1, h), ring(j, h));
        m.AddTriangle({0, -h, 0}, ring(j, -h), ring(j + 1, -h));
    }
    return m;
}

Mesh BuildPlane(float width, float depth) {
    Mesh m;
    const float w = std::fabs(width) * 0.5f, d = std::fabs(depth) * 0.5f;
    m.name = fmt::format("Plane({}, {})", 2 * w, 2 * d);
    const Vector3 u(0, 0, d), v(w, 0, 0);
    m.AddQuad(-u - v, u - v, u + v, -u + v);
    return m;
}

Mesh BuildRoundedPanel(float width, float height, float depth, float cornerRadius, int cornerSegments) {
    Mesh m;
    const float w = std::fabs(width) * 0.5f, h = std::fabs(height) * 0.5f, z = std::fabs(depth) * 0.5f;
    const float r = std::clamp(cornerRadius, 0.0f, std::min(w, h));
    cornerSegments = std::max(1, cornerSegments);
    m.name = fmt::format("RoundedPanel({}, {}, {}, {}, {})", 2 * w, 2 * h, 2 * z, r, cornerSegments);
    // Outline counter-clockwise seen from +z: four corner arcs.
    std::vector<Vector2> outline;
    const Vector2 centres[4] = {{w - r, h - r}, {-(w - r), h - r}, {-(w - r), -(h - r)}, {w - r, -(h - r)}};
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s <= cornerSegments; ++s) {
            const float a =
                0.5f * kPi * (static_cast<float>(k) + static_cast<float>(s) / static_cast<float>(cornerSegments));
            const Vector2 p = centres[k] + r * Vector2(std::cos(a), std::sin(a));
            // Arcs that meet (radius reaching half a side) repeat a point up to float noise;
            // keeping both would leave a sliver face with a meaningless normal.
            if (outline.empty() || glm::length(p - outline.back()) > 1e-5f * std::max(w, h)) outline.push_back(p);
        }
    while (outline.size() > 1 && glm::length(outline.front() - outline.back()) <= 1e-5f * std::max(w, h))
        outline.pop_back();
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = outline[i], q = outline[(i + 1) % n];
        m.AddTriangle({0, 0, z}, {p, z}, {q, z});
        if (z > 0) {
            m.AddTriangle({0, 0, -z}, {q, -z}, {p, -z});
            m.AddQuad({p, -z}, {q, -z}, {q, z}, {p, z});
        }
    }
    return m;
}

}  // namespace rf
