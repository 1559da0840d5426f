// TurnOnRagdoll: the ragdoll's body list.
#include "game/fight/turn_on_ragdoll.h"

#include "engine/physics/rigidbody.h"

namespace rf {

RF_COMPONENT_IMPL(TurnOnRagdoll)

void TurnOnRagdoll::Describe(Description<TurnOnRagdoll>& d) {
    d.Ref("allRig", &TurnOnRagdoll::allRig);
    d.Ref("ragdollBody", &TurnOnRagdoll::ragdollBody);
}

void TurnOnRagdoll::Awake() { Collect(); }

void TurnOnRagdoll::Update() {
    if (const SceneObject* body = ragdollBody.Get(); body && body->ActiveInHierarchy()) Collect();
}

void TurnOnRagdoll::Collect() {
    allRig.clear();
    for (Rigidbody* r : gameObject()->GetComponentsInChildren<Rigidbody>()) allRig.emplace_back(r);
}

}  // namespace rf
