// Scene objects: a name, a tag, an own active flag, a transform, components and ordered
// children. A scene object owns its components and children; a scene owns its root objects;
// a template is an object outside any scene (owned by whoever made it) and is never active.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace rf {

class Scene;

class SceneObject : public Object {
public:
    /// A new object at the root of the active scene, or under `parent`.
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    /// The same with a transform of another kind (a UI RectTransform).
    template <class TTransform>
    static SceneObject* CreateWith(std::string name, Transform* parent = nullptr);
    /// An object in no scene: a template, or a hierarchy being built before it is placed.
    static std::unique_ptr<SceneObject> CreateDetached(std::string name);
    template <class TTransform>
    static std::unique_ptr<SceneObject> CreateDetachedWith(std::string name);
    /// The same with a ready-made transform (a file names the transform's type).
    static std::unique_ptr<SceneObject> CreateDetachedWith(std::string name, std::unique_ptr<Transform> transform);
    /// Puts a detached hierarchy under `parent` (null: the root of the active scene, or of the
    /// scene being built) and activates it.
    static SceneObject* Place(std::unique_ptr<SceneObject> obj, Transform* parent);

    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    /// True once its destruction was asked for (it goes at the end of the frame).
    bool DestroyPending() const { return destroyed_; }

    Transform* transform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    SceneObject* ParentObject() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T, class... A>
    T* AddComponent(A&&... args);
    /// Takes ownership of a ready-made component (used by copying).
    Component* AddComponentObject(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponentByName(std::string_view typeName) const;

    /// Moves on when an object at or below this one gains or loses a child, or this object
    /// itself is placed (a move, a placement, a removal anywhere under it): whoever keeps a
    /// layout of this subtree (a canvas) redoes it only when this moved on, so a spark made in
    /// the 3D world re-lays no canvas.
    uint64_t SubtreeRevision() const { return subtreeRevision_; }
    /// The revision at which this object itself was last given its place (a move, a
    /// placement): a layout that is older lays it out again, with all below it.
    uint64_t PlacedRevision() const { return placedRevision_; }

    /// First active object with the tag, in the active scene or among persistent objects.
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);

    /// Calls `f` on this object and every descendant, parents first, in child order.
    template <class F>
    void ForEachInHierarchy(F&& f);

private:
    // The source of the subtree revisions: every change takes the next value, so a revision
    // once seen is never seen again (a canvas made where a removed one was sees a new value).
    static inline uint64_t hierarchyRevision_ = 0;
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend class Engine;
    friend struct CloneAccess;
    explicit SceneObject(std::string name);
    friend void DontDestroyOnLoad(SceneObject*);
    void InitTransform(std::unique_ptr<Transform> t);

    /// Recomputes activeInHierarchy below here and delivers Awake/OnEnable/OnDisable.
    void RefreshActive();
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    std::unique_ptr<SceneObject> DetachFromParent();
    void AttachTo(Scene* scene, SceneObject* parent, std::unique_ptr<SceneObject> self, int index = -1);
    void SetSceneRecursive(Scene* s);
    /// Stamps this object and each of its ancestors with a new subtree revision; `placed`
    /// also stamps this object as the one that moved.
    void MarkSubtreeChanged(bool placed);
    /// The list this object sits in: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<SceneObject>>* SiblingList();

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    uint64_t subtreeRevision_ = 0;
    uint64_t placedRevision_ = 0;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

/// Path from the scene root: "Canvas/Hud/BtnFight".
std::string PathOf(const SceneObject* o);

// ---- template definitions -------------------------------------------------------------------

template <class TTransform>
std::unique_ptr<SceneObject> SceneObject::CreateDetachedWith(std::string name) {
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    obj->InitTransform(std::make_unique<TTransform>());
    return obj;
}

template <class TTransform>
SceneObject* SceneObject::CreateWith(std::string name, Transform* parent) {
    return Place(CreateDetachedWith<TTransform>(std::move(name)), parent);
}

template <class T, class... A>
T* SceneObject::AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    return static_cast<T*>(AddComponentObject(std::move(c)));
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<SceneObject*>(this)->ForEachInHierarchy([&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy_ && o.scene_) return;
        for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class F>
void SceneObject::ForEachInHierarchy(F&& f) {
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInHierarchy(f);
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_ ? owner_->GetComponentInParent<T>() : nullptr;
}

}  // namespace rf
