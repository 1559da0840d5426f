// MeshLibrary: the cache of shared primitives, keyed by shape and parameters.
#include "engine/gfx/mesh_library.h"

#include <fmt/format.h>
#include <map>

namespace rf {

namespace {

std::map<std::string, std::shared_ptr<const Mesh>>& MeshCache() {
    static std::map<std::string, std::shared_ptr<const Mesh>> cache;
    return cache;
}

template <class F>
std::shared_ptr<const Mesh> Get(const std::string& key, F build) {
    auto& cache = MeshCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto shared = std::make_shared<const Mesh>(build());
    cache.emplace(key, shared);
    return shared;
}

}  // namespace

std::shared_ptr<const Mesh> MeshLibrary::Box(Vector3 size) {
    return Get(fmt::format("box {} {} {}", size.x, size.y, size.z), [&] { return BuildBox(size); });
}

std::shared_ptr<const Mesh> MeshLibrary::Sphere(float radius, int segments, int rings) {
    return Get(fmt::format("sphere {} {} {}", radius, segments, rings),
               [&] { return BuildSphere(radius, segments, rings); });
}

std::shared_ptr<const Mesh> MeshLibrary::Cylinder(float radius, float height, int segments) {
    return Get(fmt::format("cylinder {} {} {}", radius, height, segments),
               [&] { return BuildCylinder(radius, height, segments); });
}

std::shared_ptr<const Mesh> MeshLibrary::Capsule(float radius, float height, int segments, int rings) {
    return Get(fmt::format("capsule {} {} {} {}", radius, height, segments, rings),
               [&] { return BuildCapsule(radius, height, segments, rings); });
}

std::shared_ptr<const Mesh> MeshLibrary::Plane(float width, float depth) {
    return Get(fmt::format("plane {} {}", width, depth), [&] { return BuildPlane(width, depth); });
}

std::shared_ptr<const Mesh> MeshLibrary::RoundedPanel(float width, float height, float depth, float cornerRadius,
                                                      int cornerSegments) {
    return Get(fmt::format("panel {} {} {} {} {}", width, height, depth, cornerRadius, cornerSegments),
               [&] { return BuildRoundedPanel(width, height, depth, cornerRadius, cornerSegments); });
}

std::size_t MeshLibrary::CachedCount() { return MeshCache().size(); }

void MeshLibrary::ClearCache() { MeshCache().clear(); }

}  // namespace rf
