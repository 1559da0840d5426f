// One description per component class: its type name, its fields (values and Refs) and its
// operations by name. Delayed calls, animation events, button bindings, the automation driver,
// the inspector and template copying all read this; nothing else keeps such a list.
//
// Usage, next to the class:
//   class PlayerMove : public Component {
//       RF_COMPONENT(PlayerMove)
//   public:
//       static void Describe(Description<PlayerMove>& d);
//   };
// and in the source file:
//   RF_COMPONENT_IMPL(PlayerMove)
//   void PlayerMove::Describe(Description<PlayerMove>& d) { d.Field("speed", &PlayerMove::speed); ... }
//
// - Field() of a Ref<T> or a container of Refs also registers it for remapping on copy.
// - Op() takes member functions whose parameters are numbers, bools or texts.
// - A class may call its base class's Describe first to inherit the base's entries.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/types.h"

namespace rf {

class Component;
using Json = nlohmann::json;

/// Path of an object for display ("Canvas/Hud/BtnFight"); defined with SceneObject.
std::string PathOfObject(const Object* o);

struct OpResult {
    bool ok = true;
    Json result;  // null when the operation returns nothing
    std::string error;
};

struct FieldInfo {
    std::string name;
    std::function<Json(const Component&)> get;
};

struct OpInfo {
    std::string name;
    int arity = 0;
    std::function<OpResult(Component&, const std::vector<Json>&)> call;
};

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Every Ref held by a component of this type, for remapping after a copy.
    std::vector<std::function<void(Component&, const std::function<void(RefBase&)>&)>> refVisitors;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    /// Passive components (transforms, images, colliders...) get no per-frame calls.
    bool passive = false;

    const OpInfo* FindOp(std::string_view op) const {
        for (const auto& o : ops)
            if (o.name == op) return &o;
        return nullptr;
    }
    void VisitRefs(Component& c, const std::function<void(RefBase&)>& f) const {
        for (const auto& v : refVisitors) v(c, f);
    }
    Json FieldsJson(const Component& c) const;
};

// ---- value conversion for inspection ------------------------------------------------------

template <class V>
struct IsVectorLike : std::false_type {};
template <class V, class A>
struct IsVectorLike<std::vector<V, A>> : std::true_type {};
template <class V, std::size_t N>
struct IsVectorLike<std::array<V, N>> : std::true_type {};

template <class V>
Json ToJson(const V& v) {
    if constexpr (std::is_same_v<V, Json>) {
        return v;
    } else if constexpr (std::is_same_v<V, bool>) {
        return v;
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<long long>(v);
    } else if constexpr (std::is_integral_v<V>) {
        return v;
    } else if constexpr (std::is_floating_point_v<V>) {
        return std::isfinite(v) ? Json(v) : Json(nullptr);
    } else if constexpr (std::is_convertible_v<V, std::string>) {
        return std::string(v);
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return Json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return Json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<V, Vector4>) {
        return Json::array({v.x, v.y, v.z, v.w});
    } else if constexpr (std::is_same_v<V, Color>) {
        return Json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (IsRef<V>::value) {
        const Object* o = v.Get();
        return o ? Json(PathOfObject(o)) : Json(nullptr);
    } else if constexpr (IsVectorLike<V>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(ToJson(e));
        return a;
    } else {
        static_assert(sizeof(V) == 0, "no inspection form for this field type: give Field() a getter");
    }
}

template <class V>
bool FromJson(const Json& j, V& out) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<V>) {
        if (!j.is_number_integer() && !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()))
            return false;
        const double d = j.get<double>();
        if (d < static_cast<double>(std::numeric_limits<V>::min()) || d > static_cast<double>(std::numeric_limits<V>::max()))
            return false;
        out = static_cast<V>(d);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();  // a value beyond V's range would not convert
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<V>::max()))) return false;
        out = static_cast<V>(d);
    } else if constexpr (std::is_same_v<std::decay_t<V>, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
    } else {
        static_assert(sizeof(V) == 0, "operation parameters are numbers, bools or texts");
    }
    return true;
}

template <class V>
struct RefVisit {
    static constexpr bool has = false;
    static void Visit(V&, const std::function<void(RefBase&)>&) {}
};
template <class U>
struct RefVisit<Ref<U>> {
    static constexpr bool has = true;
    static void Visit(Ref<U>& r, const std::function<void(RefBase&)>& f) { f(r); }
};
template <class U, class A>
struct RefVisit<std::vector<U, A>> {
    static constexpr bool has = RefVisit<U>::has;
    static void Visit(std::vector<U, A>& v, const std::function<void(RefBase&)>& f) {
        for (auto& e : v) RefVisit<U>::Visit(e, f);
    }
};
template <class U, std::size_t N>
struct RefVisit<std::array<U, N>> {
    static constexpr bool has = RefVisit<U>::has;
    static void Visit(std::array<U, N>& v, const std::function<void(RefBase&)>& f) {
        for (auto& e : v) RefVisit<U>::Visit(e, f);
    }
};

template <class T>
class Description {
public:
    explicit Description(TypeInfo& info) : info_(info) {}

    /// A field under its game name. Refs (and lists of them) are remapped on copy.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    Description& Field(const char* name, M C::*member) {
        info_.fields.push_back({name, [member](const Component& c) {
                                    return ToJson(static_cast<const T&>(c).*member);
                                }});
        if constexpr (RefVisit<M>::has) {
            info_.refVisitors.push_back([member](Component& c, const std::function<void(RefBase&)>& f) {
                RefVisit<M>::Visit(static_cast<T&>(c).*member, f);
            });
        }
        return *this;
    }
    /// The same as Field(), for readability where the member is a Ref.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    Description& Ref(const char* name, M C::*member) {
        return Field(name, member);
    }
    /// A field read through a const getter of the class.
    template <class R, class C>
        requires std::is_base_of_v<C, T>
    Description& Field(const char* name, R (C::*getter)() const) {
        info_.fields.push_back({name, [getter](const Component& c) { return ToJson((static_cast<const T&>(c).*getter)()); }});
        return *this;
    }
    /// A computed field.
    template <class F>
        requires std::is_invocable_v<F, const T&>
    Description& Field(const char* name, F getter) {
        info_.fields.push_back({name, [getter](const Component& c) { return ToJson(getter(static_cast<const T&>(c))); }});
        return *this;
    }
    /// A Ref the component keeps outside its listed fields (remapped, not shown).
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    Description& HiddenRef(M C::*member) {
        info_.refVisitors.push_back([member](Component& c, const std::function<void(RefBase&)>& f) {
            RefVisit<M>::Visit(static_cast<T&>(c).*member, f);
        });
        return *this;
    }

    /// An operation by name: member function with number, bool or text parameters.
    template <class R, class C, class... A>
        requires std::is_base_of_v<C, T>
    Description& Op(const char* name, R (C::*fn)(A...)) {
        info_.ops.push_back({name, static_cast<int>(sizeof...(A)),
                             [fn](Component& c, const std::vector<Json>& args) {
                                 return Call<R, C, A...>(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
                             }});
        return *this;
    }
    /// An operation with a custom body.
    Description& Op(const char* name, int arity, std::function<OpResult(T&, const std::vector<Json>&)> body) {
        info_.ops.push_back({name, arity, [body](Component& c, const std::vector<Json>& args) {
                                 return body(static_cast<T&>(c), args);
                             }});
        return *this;
    }

    Description& Passive() {
        info_.passive = true;
        return *this;
    }

private:
    template <class R, class C, class... A, std::size_t... I>
    static OpResult Call(T& self, R (C::*fn)(A...), const std::vector<Json>& args, std::index_sequence<I...>) {
        if (args.size() != sizeof...(A))
            return {false, nullptr, "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size())};
        std::tuple<std::decay_t<A>...> values;
        bool ok = true;
        std::size_t bad = 0;
        ((ok = ok && (FromJson(args[I], std::get<I>(values)) || ((bad = I), false))), ...);
        if (!ok) return {false, nullptr, "argument " + std::to_string(bad) + " has the wrong type"};
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::get<I>(values)...);
            return {};
        } else {
            return {true, ToJson((self.*fn)(std::get<I>(values)...)), {}};
        }
    }

    TypeInfo& info_;
};

/// Builds a class's TypeInfo once, on first use, from its Describe().
template <class T>
const TypeInfo& BuildTypeInfo(const char* name) {
    static const TypeInfo info = [name] {
        TypeInfo t;
        t.name = name;
        t.clone = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
        Description<T> d(t);
        T::Describe(d);
        return t;
    }();
    return info;
}

}  // namespace rf

/// In the class body: the type's name and description hooks.
#define RF_COMPONENT(Class)                                  \
public:                                                      \
    static const ::rf::TypeInfo& StaticType();               \
    const ::rf::TypeInfo& Type() const override;             \
    [[maybe_unused]] static constexpr const char* kTypeName = #Class; \
                                                             \
private:

/// In the source file, once per class.
#define RF_COMPONENT_IMPL(Class)                                                                  \
    const ::rf::TypeInfo& Class::StaticType() { return ::rf::BuildTypeInfo<Class>(#Class); }      \
    const ::rf::TypeInfo& Class::Type() const { return StaticType(); }
