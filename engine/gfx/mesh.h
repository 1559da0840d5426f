// Mesh: triangle geometry for the renderers, flat shaded: every triangle has its own three
// vertices carrying the triangle's face normal, which gives the low-poly faceted look.
// Triangles wind counter-clockwise around their outward normal (right-hand rule).
//
// - Skinned meshes bind each vertex to exactly one bone (boneIndices, an index into the
//   renderer's bone list; -1 follows the renderer's root bone). bindPoses[i] takes a vertex
//   from mesh space into bone i's local space; the renderer draws it at
//   bone(i).LocalToWorldMatrix() * bindPoses[i] * position.
// - Build* functions make a new mesh; MeshLibrary hands out shared, cached ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/types.h"

namespace rf {

struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;
    std::vector<int> boneIndices;    // empty, or one per vertex
    std::vector<Matrix4> bindPoses;  // one per bone the vertices name

    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    /// Adds one flat triangle; degenerate (zero-area) triangles are dropped.
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c);
    /// Adds the quad a-b-c-d (counter-clockwise) as two flat triangles.
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d);
    /// Appends `part` moved by `placement`, its vertices bound to `bone` (-1: none). Used to
    /// build characters and clothes from primitives.
    void Append(const Mesh& part, const Matrix4& placement = Matrix4(1.0f), int bone = -1);
};

/// Box of `size` centred on the origin.
Mesh BuildBox(Vector3 size);
/// UV sphere: `segments` around the y axis (>= 3), `rings` from pole to pole (>= 2).
Mesh BuildSphere(float radius, int segments, int rings);
/// Cylinder along y, centred on the origin, with caps.
Mesh BuildCylinder(float radius, float height, int segments);
/// Capsule along y of total `height` (at least 2 × radius), hemispheres of `rings` bands.
Mesh BuildCapsule(float radius, float height, int segments, int rings);
/// Plane in x-z facing +y.
Mesh BuildPlane(float width, float depth);
/// Rectangle in x-y with rounded corners, facing +z, extruded `depth` along z (0: one face).
Mesh BuildRoundedPanel(float width, float height, float depth, float cornerRadius, int cornerSegments);

}  // namespace rf
