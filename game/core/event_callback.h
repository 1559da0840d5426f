// The event bus's payload and callbacks. A payload is nothing, a boxed number or an object
// handle. A callback is a handler bound to a target object; two callbacks made separately
// from the same target and member function are equal, which is how a component removes the
// handler it registered without keeping the callback it made.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

#include "engine/core/object.h"

namespace rf {

/// An untyped event payload. Handlers unbox it to the type their event carries; a payload
/// of another kind is logged and answers the fallback (numbers convert between int and float).
class EventParam {
public:
    EventParam() = default;
    EventParam(int v) : value_(v) {}
    EventParam(float v) : value_(v) {}
    EventParam(double v) : value_(static_cast<float>(v)) {}
    EventParam(const Object* o) : value_(RefBase(o)) {}

    bool IsNothing() const { return value_.index() == 0; }
    bool IsInt() const { return value_.index() == 1; }
    bool IsFloat() const { return value_.index() == 2; }
    bool IsObject() const { return value_.index() == 3; }

    float AsFloat(float fallback = 0) const;
    int AsInt(int fallback = 0) const;
    /// The object carried (null when it died, or when the payload is something else).
    template <class T>
    T* AsObject() const {
        if (const RefBase* r = std::get_if<RefBase>(&value_)) return dynamic_cast<T*>(r->GetObject());
        return nullptr;
    }

private:
    std::variant<std::monostate, int, float, RefBase> value_;
};

class EventCallback {
public:
    EventCallback() = default;

    /// Handler `fn` of `target`; the payload is handed over.
    template <class X, class Base>
    requires std::is_base_of_v<Base, X> && std::is_base_of_v<Object, X>
    static EventCallback Bind(X* target, void (Base::*fn)(const EventParam&)) {
        return Make<X, void (Base::*)(const EventParam&)>(target, fn, &CallMember<Base>);
    }
    /// Handler `fn` of `target` that ignores the payload.
    template <class X, class Base>
    requires std::is_base_of_v<Base, X> && std::is_base_of_v<Object, X>
    static EventCallback Bind(X* target, void (Base::*fn)()) {
        return Make<X, void (Base::*)()>(target, fn, &CallMemberNoArg<Base>);
    }
    /// A closure, called while `target` lives (null: always). Copies of the returned callback
    /// are equal to it; another callback made from the same closure is not.
    template <class F>
    requires std::is_invocable_v<F, const EventParam&>
    static EventCallback Lambda(const Object* target, F f) {
        EventCallback cb;
        cb.thunk_ = &CallClosure;
        cb.target_ = RefBase(target);
        cb.hasTarget_ = target != nullptr;
        cb.closure_ = std::make_shared<std::function<void(const EventParam&)>>(std::move(f));
        const void* key = cb.closure_.get();
        std::memcpy(cb.handler_, &key, sizeof key);
        return cb;
    }

    /// Calls the handler; a target that has died since registration is skipped.
    void operator()(const EventParam& param) const {
        if (!hasTarget_) {
            thunk_(*this, nullptr, param);
            return;
        }
        if (Object* o = target_.GetObject()) thunk_(*this, o, param);
    }
    explicit operator bool() const { return thunk_ != nullptr; }

    bool operator==(const EventCallback& o) const {
        return thunk_ == o.thunk_ && hasTarget_ == o.hasTarget_ && target_.SameTarget(o.target_) &&
               std::memcmp(handler_, o.handler_, sizeof handler_) == 0;
    }

private:
    using Thunk = void (*)(const EventCallback&, Object*, const EventParam&);
    static constexpr std::size_t kHandlerBytes = 2 * sizeof(void*);

    template <class X, class P>
    static EventCallback Make(X* target, P fn, Thunk thunk) {
        static_assert(sizeof(P) <= kHandlerBytes, "member function pointer larger than expected");
        EventCallback cb;
        cb.thunk_ = thunk;
        cb.target_ = RefBase(static_cast<const Object*>(target));
        cb.hasTarget_ = true;
        std::memcpy(cb.handler_, &fn, sizeof fn);
        return cb;
    }
    // The thunk depends only on the class that declares the handler, never on the static type
    // the target was registered through: a callback made from a Derived* and one made from a
    // Base* of the same object and handler are then equal, and removing either removes both.
    template <class Base>
    static Base* Self(Object* o) {
        if constexpr (std::is_base_of_v<Object, Base>)
            return static_cast<Base*>(o);
        else
            return dynamic_cast<Base*>(o);
    }
    template <class Base>
    static void CallMember(const EventCallback& cb, Object* o, const EventParam& p) {
        void (Base::*fn)(const EventParam&);
        std::memcpy(&fn, cb.handler_, sizeof fn);
        if (Base* self = Self<Base>(o)) (self->*fn)(p);
    }
    template <class Base>
    static void CallMemberNoArg(const EventCallback& cb, Object* o, const EventParam&) {
        void (Base::*fn)();
        std::memcpy(&fn, cb.handler_, sizeof fn);
        if (Base* self = Self<Base>(o)) (self->*fn)();
    }
    static void CallClosure(const EventCallback& cb, Object*, const EventParam& p) { (*cb.closure_)(p); }

    Thunk thunk_ = nullptr;
    RefBase target_;
    bool hasTarget_ = false;
    alignas(void*) unsigned char handler_[kHandlerBytes] = {};
    std::shared_ptr<std::function<void(const EventParam&)>> closure_;
};

}  // namespace rf
