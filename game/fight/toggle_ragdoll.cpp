// ToggleRagdoll: the kinematic flags, colliders and joints of a character's limbs.
#include "game/fight/toggle_ragdoll.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace rf {

RF_COMPONENT_IMPL(ToggleRagdoll)

void ToggleRagdoll::Describe(Description<ToggleRagdoll>& d) {
    d.Ref("root", &ToggleRagdoll::root);
    d.Ref("_rigidbody", &ToggleRagdoll::_rigidbody);
    d.Ref("col", &ToggleRagdoll::col);
    d.Field("isOn", &ToggleRagdoll::isOn);
    d.Op("TurnOn", &ToggleRagdoll::TurnOn);
    d.Op("TurnOff", &ToggleRagdoll::TurnOff);
    d.Op("SetRigidbodyState", &ToggleRagdoll::SetRigidbodyState);
    d.Op("SetColliderState", &ToggleRagdoll::SetColliderState);
}

void ToggleRagdoll::Awake() {
    if (const Transform* r = root.Get()) {
        _rigidbody = r->GetComponent<Rigidbody>();
        col = r->GetComponent<Collider>();
    }
    SetRigidbodyState(false, true);
    SetColliderState(false);
    isOn = false;
}

void ToggleRagdoll::TurnOn() {
    SetRigidbodyState(true, true);
    SetColliderState(true);
    isOn = true;
}

void ToggleRagdoll::TurnOff(bool dontdestroy) {
    SetRigidbodyState(false, dontdestroy);
    SetColliderState(false);
    isOn = false;
}

void ToggleRagdoll::SetRigidbodyState(bool state, bool dontdestroy) {
    for (Rigidbody* body : gameObject()->GetComponentsInChildren<Rigidbody>()) {
        body->isKinematic = state;
        if (dontdestroy) continue;
        if (CharacterJoint* joint = body->GetComponent<CharacterJoint>()) {
            Destroy(joint);
            Destroy(body);
        }
    }
    if (Rigidbody* whole = _rigidbody.Get()) whole->isKinematic = !state;
}

void ToggleRagdoll::SetColliderState(bool state) {
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) c->SetEnabled(state);
    if (Collider* whole = col.Get()) whole->SetEnabled(!state);
}

}  // namespace rf
