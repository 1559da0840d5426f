// SkinnedMeshRenderer: draws a mesh whose vertices follow bones. Each vertex binds to one
// bone (Mesh::boneIndices, an index into `bones`) and moves rigidly with it. A vertex whose
// entry is -1, out of range, or names an empty bone (none, or destroyed) stays where the mesh
// puts it relative to the renderer's own transform. `rootBone` anchors the mesh's bounds.
// Outfit pieces are stitched onto a character by giving a copy of the piece's renderer the
// character's own bones.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"

namespace rf {

class SkinnedMeshRenderer : public Component {
    RF_COMPONENT(SkinnedMeshRenderer)
public:
    static void Describe(Description<SkinnedMeshRenderer>& d);

    std::shared_ptr<const Mesh> sharedMesh;
    std::vector<Material> materials;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    const Material& GetMaterial() const;
    void SetMaterial(const Material& m);

    /// World matrix that vertex positions bound to bone `boneIndex` are drawn with: the bone's
    /// world matrix times its bind pose, or the fallback described above.
    Matrix4 SkinMatrix(int boneIndex) const;
};

}  // namespace rf
