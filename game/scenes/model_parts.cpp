// The procedural models' pieces.
#include "game/scenes/model_parts.h"

#include "engine/gfx/mesh_renderer.h"

namespace rf::model_parts {

Material Mat(const char* name, Color color, float roughness, Color emissive, const char* texture) {
    Material m;
    m.name = name;
    m.color = color;
    m.roughness = roughness;
    m.emissiveColor = emissive;
    m.texture = texture;
    return m;
}

SceneObject* Node(SceneObject& parent, const char* name, Vector3 pos, Vector3 euler) {
    SceneObject* o = SceneObject::Create(name, parent.transform());
    o->transform()->SetLocalPosition(pos);
    o->transform()->SetLocalEulerAngles(euler);
    return o;
}

SceneObject* Part(SceneObject& parent, const std::string& name, std::shared_ptr<const Mesh> mesh, const Material& mat,
                  Vector3 pos, Vector3 euler, Vector3 scale) {
    SceneObject* o = SceneObject::Create(name, parent.transform());
    o->transform()->SetLocalPosition(pos);
    o->transform()->SetLocalEulerAngles(euler);
    o->transform()->SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetMaterial(mat);
    return o;
}

}  // namespace rf::model_parts
