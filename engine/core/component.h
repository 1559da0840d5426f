// Components: the behaviour and data attached to a scene object. The lifecycle is fixed:
//
//   1. Awake        once, the first time the object is active in the hierarchy
//                   (at creation if it is created active)
//   2. OnEnable     each time the component becomes enabled and its object active
//   3. Start        once, in the frame after it was first enabled, before its first Update
//   4. Update       once per frame while enabled and active
//   5. (routines, delayed calls, tweens, animators, trigger contacts run between 4 and 6;
//       OnTriggerEnter / OnTriggerExit are delivered there)
//   6. LateUpdate   once per frame, after every Update and the phases in 5
//   7. OnDisable    each time it stops being enabled-and-active (also before destruction)
//   8. OnDestroy    once, at the end of the frame it was destroyed in, if it had awoken
//
// - A component created or enabled during a frame gets Start and its first Update next frame.
// - Deactivating an object cascades to its children and ends all of their routines.
// - Passive components (Description::Passive) get 1, 2, 7 and 8 but no per-frame calls.
//
// DESIGN: delaying a component's own code. There are two mechanisms and one rule for new code:
// write a routine (a member returning Routine, started with StartCoroutine; routine.h). The
// compiler checks what it calls, it keeps its locals across the wait, a handle stops it, and
// it ends with the component's object like every delay. Invoke(op, delay) calls an operation
// by its description name and stays for the steps the game's design names as a call by name
// after a delay (the revive's "DelayRevive", the spawner's "SpawnEncounter"...): those are
// operations the driver and the inspector can call too, so the name is part of the behaviour.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/description.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace rf {

class SceneObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    virtual const TypeInfo& Type() const = 0;

    // Components live in pools by size, each pool's in slabs of their own, so the components
    // of one kind made one after another lie next to each other and a frame's walk over them
    // reads memory in order rather than jumping between objects, transforms and names. (Under
    // AddressSanitizer every component is its own allocation, so a stale use is still caught.)
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    SceneObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled, on an object active in the hierarchy, and not yet destroyed.
    bool IsActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();
    /// Calls this component's operation `op` (from its description) after `delay` seconds.
    void Invoke(std::string op, float delay);
    void InvokeRepeating(std::string op, float delay, float repeat);
    void CancelInvoke(std::string_view op);
    void CancelInvoke();
    bool IsInvoking(std::string_view op) const;
    /// Calls an operation by name now; unknown names and bad arguments answer an error.
    OpResult CallOp(std::string_view op, const std::vector<Json>& args = {});

    // ---- lifecycle hooks -----------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class Engine;
    friend struct CloneAccess;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;         // between OnEnable and OnDisable
    bool destroyed_ = false;    // destruction requested
    bool inFrameList_ = false;  // started and in the per-frame list
    uint32_t frameIndex_ = 0;   // its index in the per-frame list
};

}  // namespace rf
