// MeshRenderer: draws a shared mesh at its object's transform with one material per
// renderer (the first of `materials`; more are kept for meshes split into parts).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"

namespace rf {

class MeshRenderer : public Component {
    RF_COMPONENT(MeshRenderer)
public:
    static void Describe(Description<MeshRenderer>& d);

    std::shared_ptr<const Mesh> mesh;
    std::vector<Material> materials;

    /// The first material (a default one when there is none).
    const Material& GetMaterial() const;
    void SetMaterial(const Material& m);
};

}  // namespace rf
