// Transform math. World values are computed from the parent chain on demand: hierarchies in
// this game are shallow and mostly static, so no cached matrices to keep in sync.
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace rf {

RF_COMPONENT_IMPL(Transform)

void Transform::Describe(Description<Transform>& d) {
    d.Passive();
    d.Field("position", &Transform::Position, &Transform::SetPosition);
    d.Field("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition);
    d.Field("localScale", &Transform::LocalScale, &Transform::SetLocalScale);
    d.Field("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles);
    d.Field("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
    d.Op("SetActive", 1, &Transform::SetActiveOp);
}

OpResult Transform::SetActiveOp(Transform& t, const std::vector<Json>& args) {
    if (!args[0].is_boolean()) return {false, nullptr, "argument 0 has the wrong type"};
    t.gameObject()->SetActive(args[0].get<bool>());
    return {};
}

Quaternion Transform::EulerToQuaternion(Vector3 deg) {
    const Vector3 r = glm::radians(deg);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

Vector3 Transform::QuaternionToEuler(Quaternion q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    // Report angles in [0, 360) like the editor shows them.
    for (int i = 0; i < 3; ++i) {
        float& a = deg[i];
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        if (a > 359.9995f) a = 0;
    }
    return deg;
}

Vector3 Transform::LocalEulerAngles() const { return QuaternionToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(Vector3 degrees) { localRotation_ = EulerToQuaternion(degrees); }

Transform* Transform::Parent() const {
    SceneObject* p = gameObject() ? gameObject()->ParentObject() : nullptr;
    return p ? p->transform() : nullptr;
}

Matrix4 Transform::LocalToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    if (Transform* p = Parent()) return p->LocalToWorldMatrix() * local;
    return local;
}

Vector3 Transform::Position() const {
    if (Transform* p = Parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    if (Transform* p = Parent())
        localPosition_ = p->InverseTransformPoint(world);
    else
        localPosition_ = world;
}

Quaternion Transform::Rotation() const {
    if (Transform* p = Parent()) return p->Rotation() * localRotation_;
    return localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    if (Transform* p = Parent())
        localRotation_ = glm::inverse(p->Rotation()) * world;
    else
        localRotation_ = world;
}

Vector3 Transform::EulerAngles() const { return QuaternionToEuler(Rotation()); }
void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(EulerToQuaternion(degrees)); }

Vector3 Transform::LossyScale() const {
    if (Transform* p = Parent()) return p->LossyScale() * localScale_;
    return localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f)); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(glm::inverse(LocalToWorldMatrix()) * Vector4(world, 1.0f));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* self = gameObject();
    if (!self) return;
    SceneObject* newParent = parent ? parent->gameObject() : nullptr;
    if (newParent == self->ParentObject()) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();
    Scene* scene = newParent ? newParent->GetScene() : self->GetScene();
    std::unique_ptr<SceneObject> owned = self->DetachFromParent();
    self->AttachTo(scene, newParent, std::move(owned));
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent ? parent->LossyScale() : Vector3(1.0f);
        localScale_ =
            Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                    ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    self->RefreshActive();
}

int Transform::ChildCount() const { return gameObject() ? static_cast<int>(gameObject()->Children().size()) : 0; }

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject()->Children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    auto* list = gameObject()->SiblingList();
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == gameObject()) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = gameObject()->SiblingList();
    if (!list || list->empty()) return;
    const int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == index) return;
    auto owned = std::move((*list)[static_cast<std::size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& ch : at->gameObject()->Children())
            if (ch->Name() == name) {
                next = ch->transform();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace rf
