// MeshRenderer: description and material access.
#include "engine/gfx/mesh_renderer.h"

namespace rf {

RF_COMPONENT_IMPL(MeshRenderer)

namespace {
const Material& DefaultMaterial() {
    static const Material m = [] {
        Material x;
        x.name = "Default";
        return x;
    }();
    return m;
}
}  // namespace

void MeshRenderer::Describe(Description<MeshRenderer>& d) {
    d.Passive();
    d.Field("enabled", [](const MeshRenderer& r) { return r.Enabled(); });
    d.Field("mesh", [](const MeshRenderer& r) { return r.mesh ? r.mesh->name : std::string(); });
    d.Field("materials", [](const MeshRenderer& r) {
        std::vector<std::string> names;
        for (const auto& m : r.materials) names.push_back(m.name);
        return names;
    });
    d.Field("color", [](const MeshRenderer& r) { return r.GetMaterial().color; });
}

const Material& MeshRenderer::GetMaterial() const { return materials.empty() ? DefaultMaterial() : materials[0]; }

void MeshRenderer::SetMaterial(const Material& m) {
    if (materials.empty())
        materials.push_back(m);
    else
        materials[0] = m;
}

}  // namespace rf
