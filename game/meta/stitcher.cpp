// Stitching clothing pieces onto a character's bones by name.
#include "game/meta/stitcher.h"

#include <functional>

#include "engine/core/engine.h"

namespace rf {

Stitcher::TransformCatalog::TransformCatalog(Transform* root) {
    const std::function<void(Transform*)> visit = [&](Transform* t) {
        erase(t->gameObject()->Name());
        emplace(t->gameObject()->Name(), Ref<Transform>(t));
        for (int i = 0; i < t->ChildCount(); ++i) visit(t->GetChild(i));
    };
    if (root) visit(root);
}

Transform* Stitcher::DictionaryExtensions::Find(const TransformCatalog& dict, const std::string& key) {
    const auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second.Get();
}

SceneObject* Stitcher::Stitch(const SceneObject* sourceClothing, SceneObject* targetAvatar) const {
    if (!sourceClothing || !targetAvatar) return nullptr;
    // The copy's renderers name the copy's own bones, which is what the names are read from.
    std::unique_ptr<SceneObject> copy = CloneDetached(*sourceClothing);
    const TransformCatalog catalog(targetAvatar->transform());
    std::vector<SkinnedMeshRenderer*> renderers;
    const std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        for (SkinnedMeshRenderer* r : o.GetComponents<SkinnedMeshRenderer>()) renderers.push_back(r);
        for (int i = 0; i < o.transform()->ChildCount(); ++i) {
            SceneObject& child = *o.transform()->GetChild(i)->gameObject();
            if (child.ActiveSelf()) collect(child);
        }
    };
    collect(*copy);
    SceneObject* piece = AddChild(*copy, targetAvatar->transform());
    for (SkinnedMeshRenderer* r : renderers) {
        SkinnedMeshRenderer* added = AddSkinnedMeshRenderer(*r, *piece);
        added->bones = TranslateTransforms(r->bones, catalog);
    }
    return piece;
}

SceneObject* Stitcher::AddChild(const SceneObject& source, Transform* parent) {
    SceneObject* o = SceneObject::Create(source.Name(), parent);
    o->transform()->SetLocalPosition(source.transform()->LocalPosition());
    o->transform()->SetLocalRotation(source.transform()->LocalRotation());
    o->transform()->SetLocalScale(source.transform()->LocalScale());
    return o;
}

SkinnedMeshRenderer* Stitcher::AddSkinnedMeshRenderer(const SkinnedMeshRenderer& source, SceneObject& parent) {
    SkinnedMeshRenderer* r = parent.AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = source.sharedMesh;
    r->materials = source.materials;
    return r;
}

std::vector<Ref<Transform>> Stitcher::TranslateTransforms(const std::vector<Ref<Transform>>& sources,
                                                          const TransformCatalog& transformCatalog) {
    std::vector<Ref<Transform>> out(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (const Transform* bone = sources[i].Get())
            out[i] = DictionaryExtensions::Find(transformCatalog, bone->gameObject()->Name());
    return out;
}

}  // namespace rf
