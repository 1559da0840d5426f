// SkinnedMeshRenderer: description, material access and the per-bone draw matrix.
#include "engine/gfx/skinned_mesh_renderer.h"

namespace rf {

RF_COMPONENT_IMPL(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Describe(Description<SkinnedMeshRenderer>& d) {
    d.Passive();
    d.Field("enabled", [](const SkinnedMeshRenderer& r) { return r.Enabled(); });
    d.Field("sharedMesh",
            [](const SkinnedMeshRenderer& r) { return r.sharedMesh ? r.sharedMesh->name : std::string(); });
    d.Field("materials", [](const SkinnedMeshRenderer& r) {
        std::vector<std::string> names;
        for (const auto& m : r.materials) names.push_back(m.name);
        return names;
    });
    d.Field("bones", &SkinnedMeshRenderer::bones);
    d.Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

const Material& SkinnedMeshRenderer::GetMaterial() const {
    static const Material fallback = [] {
        Material x;
        x.name = "Default";
        return x;
    }();
    return materials.empty() ? fallback : materials[0];
}

void SkinnedMeshRenderer::SetMaterial(const Material& m) {
    if (materials.empty())
        materials.push_back(m);
    else
        materials[0] = m;
}

Matrix4 SkinnedMeshRenderer::SkinMatrix(int boneIndex) const {
    if (boneIndex >= 0 && boneIndex < static_cast<int>(bones.size())) {
        if (Transform* bone = bones[boneIndex].Get()) {
            Matrix4 bind(1.0f);
            if (sharedMesh && boneIndex < static_cast<int>(sharedMesh->bindPoses.size()))
                bind = sharedMesh->bindPoses[boneIndex];
            return bone->LocalToWorldMatrix() * bind;
        }
    }
    return transform()->LocalToWorldMatrix();
}

}  // namespace rf
