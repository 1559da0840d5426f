// Scene objects: placement in the hierarchy, activation cascades and component lifecycles.
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace rf {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children first, then components (transform last), so nothing outlives what it hangs on.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
    return CreateDetachedWith<Transform>(std::move(name));
}

std::unique_ptr<SceneObject> SceneObject::CreateDetachedWith(std::string name, std::unique_ptr<Transform> transform) {
    std::unique_ptr<SceneObject> obj(new SceneObject(std::move(name)));
    obj->InitTransform(std::move(transform));
    return obj;
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    return Place(CreateDetached(std::move(name)), parent);
}

void SceneObject::InitTransform(std::unique_ptr<Transform> t) {
    t->owner_ = this;
    transform_ = t.get();
    components_.insert(components_.begin(), std::move(t));
}

SceneObject* SceneObject::Place(std::unique_ptr<SceneObject> obj, Transform* parent) {
    SceneObject* raw = obj.get();
    SceneObject* parentObj = parent ? parent->gameObject() : nullptr;
    Scene* scene = nullptr;
    if (parentObj)
        scene = parentObj->scene_;
    else if (Engine::HasCurrent())
        scene = Engine::Current().building_ ? Engine::Current().building_ : &Engine::Current().ActiveScene();
    raw->AttachTo(scene, parentObj, std::move(obj));
    raw->RefreshActive();
    return raw;
}

Component* SceneObject::AddComponentObject(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) {
        transform_ = t;
        components_.insert(components_.begin(), std::move(c));
    } else {
        components_.push_back(std::move(c));
    }
    if (activeInHierarchy_) ActivateComponent(*raw);
    return raw;
}

Component* SceneObject::GetComponentByName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroyed_ && c->Type().name == typeName) return c.get();
    return nullptr;
}

void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    const bool now = activeSelf_ && parentActive && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) ActivateComponent(*components_[i]);
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            DeactivateComponent(*components_[i]);
            if (Engine::HasCurrent()) Engine::Current().Routines().StopAll(*components_[i]);
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void SceneObject::ActivateComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!activeInHierarchy_) return;  // Awake may switch its own object off
    }
    if (!c.enabled_ || c.live_ || c.destroyed_) return;
    c.live_ = true;
    c.OnEnable();
    if (!c.live_ || !Engine::HasCurrent()) return;
    if (!c.started_)
        Engine::Current().QueueStart(c);
    else if (!c.Type().passive)
        Engine::Current().AddToFrameList(c);
}

void SceneObject::DeactivateComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    if (Engine::HasCurrent()) Engine::Current().RemoveFromFrameList(c);
    c.OnDisable();
}

std::vector<std::unique_ptr<SceneObject>>* SceneObject::SiblingList() {
    if (parent_) return &parent_->children_;
    if (scene_) return &scene_->roots_;
    return nullptr;
}

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    auto* list = SiblingList();
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list->erase(it);
    if (parent_) parent_->MarkSubtreeChanged(false);
    parent_ = nullptr;
    return owned;
}

void SceneObject::AttachTo(Scene* scene, SceneObject* parent, std::unique_ptr<SceneObject> self, int index) {
    if (!self) return;  // a detached object owned elsewhere cannot be re-parented
    parent_ = parent;
    MarkSubtreeChanged(true);
    SetSceneRecursive(scene);
    auto* list = parent ? &parent->children_ : scene ? &scene->roots_ : nullptr;
    if (!list) return;  // nowhere to go: the object dies with `self`
    if (index < 0 || index > static_cast<int>(list->size()))
        list->push_back(std::move(self));
    else
        list->insert(list->begin() + index, std::move(self));
}

void SceneObject::MarkSubtreeChanged(bool placed) {
    const uint64_t revision = ++hierarchyRevision_;
    if (placed) placedRevision_ = revision;
    for (SceneObject* o = this; o; o = o->parent_) o->subtreeRevision_ = revision;
}

void SceneObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->SetSceneRecursive(s);
}

namespace {
SceneObject* FindTagIn(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view tag,
                       std::vector<SceneObject*>* all) {
    for (const auto& o : list) {
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) {
            if (!all) return o.get();
            all->push_back(o.get());
        }
        if (SceneObject* f = FindTagIn(o->Children(), tag, all)) return f;
    }
    return nullptr;
}
}  // namespace

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    Engine& e = Engine::Current();
    if (SceneObject* o = FindTagIn(e.ActiveScene().Roots(), tag, nullptr)) return o;
    return FindTagIn(e.PersistentScene().Roots(), tag, nullptr);
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> all;
    Engine& e = Engine::Current();
    FindTagIn(e.ActiveScene().Roots(), tag, &all);
    FindTagIn(e.PersistentScene().Roots(), tag, &all);
    return all;
}

std::string PathOf(const SceneObject* o) {
    if (!o) return {};
    std::string path = o->Name();
    for (const SceneObject* p = o->ParentObject(); p; p = p->ParentObject()) path = p->Name() + "/" + path;
    return path;
}

std::string PathOfObject(const Object* o) {
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return PathOf(so);
    if (auto* c = dynamic_cast<const Component*>(o)) return PathOf(c->gameObject());
    return {};
}

Object* ObjectOf(SceneObject* o) { return o; }

Component* ComponentAt(const SceneObject* o, std::size_t i) {
    return o && i < o->Components().size() ? o->Components()[i].get() : nullptr;
}

}  // namespace rf
