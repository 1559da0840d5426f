// Identity and weak handles. Every scene object and component is an Object with an id that is
// never reused; Ref<T> is a weak handle that reads as null once its target has been deleted.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace rf {

class Object;

/// Process-wide table of live objects. A slot is reused after its object dies, but its
/// generation changes, so a stale handle never resolves to the newcomer. Main thread only.
class ObjectRegistry {
public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

    static Object* Lookup(uint32_t slot, uint32_t generation) {
        const auto& slots = Slots();
        if (slot == 0 || slot >= slots.size()) return nullptr;
        const Slot& s = slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    friend class Object;
    // Defined here so that handle look-ups inline into their callers.
    static std::vector<Slot>& Slots() {
        static std::vector<Slot> slots(1);  // slot 0 stands for "none"
        return slots;
    }
    static std::vector<uint32_t>& FreeSlots() {
        static std::vector<uint32_t> free;
        return free;
    }
    static uint64_t NextId();
};

class Object {
public:
    Object();
    /// A copy is a new object: new id, new slot. Used by template instantiation.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t Id() const { return id_; }
    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }

private:
    void Register();
    uint64_t id_ = 0;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

/// Type-erased part of Ref<T>, which reference remapping works on.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) {
        if (o) {
            slot_ = o->Slot();
            generation_ = o->Generation();
        }
    }
    Object* GetObject() const { return ObjectRegistry::Lookup(slot_, generation_); }
    void Reset(const Object* o) { *this = RefBase(o); }
    bool SameTarget(const RefBase& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }
    /// True when the handle was set to something (which may have died since).
    bool WasSet() const { return slot_ != 0; }

protected:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

/// Weak handle to an Object subclass. Null when unset or when the target has been deleted.
template <class T>
class Ref : public RefBase {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing a null or destroyed Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

}  // namespace rf
