// The pieces every procedural model of the scenes is built from: a flat-shaded material, a
// joint node and a visible part on its own child.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"

namespace rf::model_parts {

Material Mat(const char* name, Color color, float roughness = 0.8f, Color emissive = Color::Black(),
             const char* texture = "");

/// A joint or grouping node without a mesh.
SceneObject* Node(SceneObject& parent, const char* name, Vector3 pos, Vector3 euler = {0, 0, 0});

/// A visible part: a mesh renderer on its own child, so the joint it hangs on keeps scale 1.
SceneObject* Part(SceneObject& parent, const std::string& name, std::shared_ptr<const Mesh> mesh, const Material& mat,
                  Vector3 pos, Vector3 euler = {0, 0, 0}, Vector3 scale = {1, 1, 1});

}  // namespace rf::model_parts
