// BaseState<T>: one state of a fighter's machine. A state is a plain object owned by its
// StateManager<T>; it wraps one behaviour component and hands the machine's calls on to it.
#pragma once

namespace rf {

class Collider;
template <class T>
class StateManager;

template <class T>
class BaseState {
public:
    BaseState(T key, rf::StateManager<T>& stateManager) : stateKey_(key), stateManager_(&stateManager) {}
    virtual ~BaseState() = default;
    BaseState(const BaseState&) = delete;
    BaseState& operator=(const BaseState&) = delete;

    T StateKey() const { return stateKey_; }
    void SetStateKey(T key) { stateKey_ = key; }
    rf::StateManager<T>& StateManager() const { return *stateManager_; }
    void SetStateManager(rf::StateManager<T>& m) { stateManager_ = &m; }

    // The calls the machine forwards, in this order of declaration. "Exite" is the name the
    // rest of the game uses, so it is kept.
    virtual void EnterState() = 0;
    virtual void ExiteState() = 0;
    virtual void UpdateState() = 0;
    virtual void LateUpdateState() = 0;
    virtual void TriggerEnterState(Collider& other) = 0;
    virtual void TriggerExitState(Collider& other) = 0;

private:
    T stateKey_;
    // The owning machine outlives its states (it holds them), so a plain pointer is safe here.
    rf::StateManager<T>* stateManager_;
};

}  // namespace rf
