// FaceLogic: a character face with a random expression: when created, its skinned mesh shows
// one of the `expression` materials, drawn uniformly.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/material.h"

namespace rf {

class SkinnedMeshRenderer;

class FaceLogic : public Component {
    RF_COMPONENT(FaceLogic)
public:
    static void Describe(Description<FaceLogic>& d);

    std::vector<Material> expression;
    Ref<SkinnedMeshRenderer> rend;

    void Awake() override;
};

}  // namespace rf
