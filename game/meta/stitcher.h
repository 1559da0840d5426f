// Stitcher: puts a clothing piece onto a character by giving copies of the piece's skinned
// renderers the character's own bones, matched by name, so the piece moves with the character's
// animation. Plain object, no state.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace rf {

class Stitcher {
public:
    /// Bone name -> bone of one character's hierarchy.
    class TransformCatalog : public std::unordered_map<std::string, Ref<Transform>> {
    public:
        /// Every node of `root`'s hierarchy, depth first, parents before children; a name seen
        /// twice keeps the node visited last.
        explicit TransformCatalog(Transform* root);
    };

    struct DictionaryExtensions {
        /// The bone under `key`, or null when there is none.
        static Transform* Find(const TransformCatalog& dict, const std::string& key);
    };

    /// Stitches a copy of the template `sourceClothing` onto `targetAvatar`: a new child of the
    /// avatar named like the piece, holding one skinned renderer per renderer of the piece (the
    /// piece's root and its active descendants), bound to the avatar's bones of the same names.
    /// Bones the avatar lacks stay empty. Null when either is missing.
    SceneObject* Stitch(const SceneObject* sourceClothing, SceneObject* targetAvatar) const;

private:
    static SceneObject* AddChild(const SceneObject& source, Transform* parent);
    static SkinnedMeshRenderer* AddSkinnedMeshRenderer(const SkinnedMeshRenderer& source, SceneObject& parent);
    static std::vector<Ref<Transform>> TranslateTransforms(const std::vector<Ref<Transform>>& sources,
                                                           const TransformCatalog& transformCatalog);
};

}  // namespace rf
