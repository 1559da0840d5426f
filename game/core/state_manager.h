// StateManager<T>: the finite-state machine component every fighter carries. It owns its
// states, enters the initial one before its first frame, and forwards the per-frame, late and
// trigger-contact calls to the current state. It decides no transitions itself: behaviour
// components ask for them with TransitionToState.
//
// - Concrete machines register their states in Awake (RegisterState, then SetInitialState);
//   the initial state is entered in Start, not at registration.
// - TransitionToState(key, delay <= 0) switches before it returns; a positive delay waits that
//   many seconds of scaled time in a routine on the machine, which ends with its object.
// - A switch to the current key runs that state's exit and then its enter again.
// - A switch asked for inside an exit or enter runs at once, nested.
#pragma once

#include <cassert>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "game/core/base_state.h"

namespace rf {

template <class T>
class StateManager : public Component {
public:
    StateManager() = default;
    // A copy (template instantiation) starts without states: its own Awake registers fresh
    // ones bound to the copy, never to the original.
    StateManager(const StateManager& other) : Component(other) {}

    /// The state receiving the calls; null only before registration.
    BaseState<T>* CurrentState() const { return currentState_; }
    bool HasState(T key) const { return States.find(key) != States.end(); }
    /// The current state's key as a number, -1 before registration (for inspection).
    int CurrentKey() const { return currentState_ ? static_cast<int>(currentState_->StateKey()) : -1; }

    void TransitionToState(T stateKey, float delay) {
        if (delay > 0) {
            StartCoroutine(DelayedTransition(stateKey, delay));
            return;
        }
        Transition(stateKey);
    }

    void Start() override {
        if (currentState_) currentState_->EnterState();
    }
    // The per-frame handler is the one operation a machine could replace.
    void Update() override {
        if (!IsTransitioningState && currentState_) currentState_->UpdateState();
    }
    void LateUpdate() final {
        if (currentState_) currentState_->LateUpdateState();
    }
    void OnTriggerEnter(Collider& other) final {
        if (currentState_) currentState_->TriggerEnterState(other);
    }
    void OnTriggerExit(Collider& other) final {
        if (currentState_) currentState_->TriggerExitState(other);
    }

protected:
    template <class S>
    void RegisterState(T key) {
        assert(States.find(key) == States.end() && "a key is registered once");
        States[key] = std::make_unique<S>(key, *this);
    }
    void SetInitialState(T key) {
        auto it = States.find(key);
        assert(it != States.end() && "the initial state must be registered");
        currentState_ = it->second.get();
    }

    std::map<T, std::unique_ptr<BaseState<T>>> States;
    bool IsTransitioningState = false;

private:
    void Transition(T stateKey) {
        auto it = States.find(stateKey);
        assert(it != States.end() && currentState_ && "transition to a key this machine does not hold");
        if (it == States.end() || !currentState_) {
            Debug::LogError(fmt::format("{}: no state {} to switch to", Type().name, static_cast<int>(stateKey)), this);
            return;
        }
        IsTransitioningState = true;
        currentState_->ExiteState();
        currentState_ = it->second.get();
        currentState_->EnterState();
        IsTransitioningState = false;
    }

    Routine DelayedTransition(T stateKey, float delay) {
        co_await Seconds{delay};
        Transition(stateKey);
    }

    BaseState<T>* currentState_ = nullptr;
};

/// The behaviour component a state drives, looked up on the machine's own object. The state
/// looks it up when it is made; if the component was added after the machine woke up, it is
/// found on first use instead. A missing component is a scene fault: logged once, then the
/// state's calls do nothing.
template <class C>
class StateBehaviour {
public:
    template <class T>
    explicit StateBehaviour(StateManager<T>& machine) : machine_(&machine), ref_(machine.template GetComponent<C>()) {}

    C* Get() {
        if (C* c = ref_.Get()) return c;
        if (C* c = machine_->template GetComponent<C>()) {
            ref_ = c;
            return c;
        }
        if (!reported_) {
            reported_ = true;
            Debug::LogError(fmt::format("{}: no {} on the same object", machine_->Type().name, C::kTypeName), machine_);
        }
        return nullptr;
    }

private:
    Component* machine_;  // the machine owns the state that owns this link
    Ref<C> ref_;
    bool reported_ = false;
};

}  // namespace rf
