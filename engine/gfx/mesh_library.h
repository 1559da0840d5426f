// MeshLibrary: shared procedural meshes, made once per distinct set of parameters and then
// handed out to every renderer that asks (main thread only). Out-of-range parameters are
// raised to the smallest sensible value, so a bad number still gives a mesh.
#pragma once

#include <memory>

#include "engine/gfx/mesh.h"

namespace rf {

class MeshLibrary {
public:
    static std::shared_ptr<const Mesh> Box(Vector3 size = {1, 1, 1});
    static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 12);
    static std::shared_ptr<const Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 12, int rings = 4);
    static std::shared_ptr<const Mesh> Plane(float width = 1, float depth = 1);
    static std::shared_ptr<const Mesh> RoundedPanel(float width, float height, float depth, float cornerRadius,
                                                    int cornerSegments = 4);
    static std::size_t CachedCount();
    static void ClearCache();
};

}  // namespace rf
