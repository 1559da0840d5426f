// Position, rotation and scale of a scene object relative to its parent, and the hierarchy
// seen from the transform (parent, ordered children, sibling order). Rotations are
// quaternions; Euler angles are degrees applied in z, x, y order (roll, then pitch, then yaw).
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/types.h"

namespace rf {

class Transform : public Component {
    RF_COMPONENT(Transform)
public:
    static void Describe(Description<Transform>& d);

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 degrees);
    Vector3 LossyScale() const;

    Matrix4 LocalToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }

    // ---- hierarchy ----------------------------------------------------------------------
    Transform* Parent() const;
    /// Moves this object under `parent` (null: to the root of its scene). With
    /// worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    /// Euler conversion in the engine's order: q = yaw(y) * pitch(x) * roll(z).
    /// The "SetActive" operation of every transform: a button action (which targets a
    /// component) shows or hides the transform's object with it.
    static OpResult SetActiveOp(Transform& t, const std::vector<Json>& args);
    static Quaternion EulerToQuaternion(Vector3 degrees);
    static Vector3 QuaternionToEuler(Quaternion q);

    /// True for a RectTransform (a UI element): the hit test and the layout ask this of every
    /// element, so it is one member read rather than a type look-up.
    bool IsRect() const { return isRect_; }

protected:
    bool isRect_ = false;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace rf
