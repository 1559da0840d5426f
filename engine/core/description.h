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
// - Every field can also be set by name from JSON (scene files, the driver's set, the
//   inspector): a member field gets its setter for free; a field read through a getter takes
//   the matching setter as a third argument, or stays read-only without one. Refs are set from
//   a path that the caller's FieldContext resolves (a scene file: relative to its root).
// - Names() after an enum field lets files write the value's name instead of its number.
// - Shown() after a text field marks it as read by the player: files hold its English text,
//   which is translated as the file is read (and listed in the message template).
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
class SceneObject;
using Json = nlohmann::json;

/// Path of an object for display ("Canvas/Hud/BtnFight"); defined with SceneObject.
std::string PathOfObject(const Object* o);
/// The object itself and its components, for setting Refs without the SceneObject header.
Object* ObjectOf(SceneObject* o);
/// A component's type name and its Object part, for code that sees Component incomplete.
const std::string& ComponentTypeName(const Component& c);
const Object* ObjectOfComponent(const Component* c);
/// The object's i-th component, or null past the last one.
Component* ComponentAt(const SceneObject* o, std::size_t i);

/// What a setter needs beyond the value: how to turn a path into an object.
struct FieldContext {
    /// The object a path names, or null when it leads nowhere. Unset: Refs cannot be set.
    std::function<SceneObject*(const std::string& path)> resolve;
    /// The template made from a prefab file, for Refs written {"prefab": file}; sets `error`.
    std::function<SceneObject*(const std::string& file, std::string& error)> prefab;
};

struct OpResult {
    bool ok = true;
    Json result;  // null when the operation returns nothing
    std::string error;
};

struct FieldInfo {
    std::string name;
    std::function<Json(const Component&)> get;
    /// Sets the field from JSON; answers what is wrong, or an empty text. Null: read-only.
    std::function<std::string(Component&, const Json&, const FieldContext&)> set;
    /// A text the player reads: scene and prefab files give it in English, and it is set in
    /// the language in use.
    bool shown = false;
};

struct OpInfo {
    std::string name;
    int arity = 0;
    std::function<OpResult(Component&, const std::vector<Json>&)> call;
};

/// What a component needs around it to work, said in its description so a scene or prefab
/// file that lacks it is refused when it is read, never a crash when it plays.
struct ComponentNeed {
    enum class Kind {
        Sibling,  // a component `component` on the same object
        Child,    // an object at `path` below (names joined by '/'), with `component` when given
        Ref,      // the Ref field `path` is set
    };
    Kind kind;
    std::string path;
    std::string component;
};

struct TypeInfo {
    std::string name;
    std::vector<ComponentNeed> needs;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Every Ref held by a component of this type, for remapping after a copy.
    std::vector<std::function<void(Component&, const std::function<void(RefBase&)>&)>> refVisitors;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    /// A fresh component of this type (null for a class without a default constructor).
    std::function<std::unique_ptr<Component>()> create;
    /// Passive components (transforms, images, colliders...) get no per-frame calls.
    bool passive = false;

    const FieldInfo* FindField(std::string_view field) const {
        for (const auto& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
    /// Sets one field by name; answers what is wrong (unknown, read-only, wrong type) or "".
    std::string SetField(Component& c, std::string_view field, const Json& value, const FieldContext& ctx = {}) const;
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
        const Object* o = v.GetObject();  // no need for the target class to be complete here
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
        if (d < static_cast<double>(std::numeric_limits<V>::min()) ||
            d > static_cast<double>(std::numeric_limits<V>::max()))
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

// ---- value conversion for setting fields ---------------------------------------------------

/// Reads a field value of type V from JSON: what is wrong, or "" when `out` was set. A class
/// with its own JSON form (the button's action list) specialises FieldFromJson.
template <class V>
struct FieldFromJson;

template <class V>
std::string ValueFromJson(const Json& j, V& out, const FieldContext& ctx);

namespace detail {
inline std::string TypeWord(const Json& j) {
    return j.is_null()      ? "null"
           : j.is_boolean() ? "a bool"
           : j.is_number()  ? "a number"
           : j.is_string()  ? "a text"
           : j.is_array()   ? "a list"
                            : "an object";
}
template <std::size_t N>
std::string Floats(const Json& j, float* out, const char* what) {
    if (!j.is_array() || j.size() != N)
        return std::string("expected ") + what + " (a list of " + std::to_string(N) + " numbers), got " + TypeWord(j);
    for (std::size_t i = 0; i < N; ++i) {
        if (!j[i].is_number())
            return std::string("expected ") + what + ": element " + std::to_string(i) + " is " + TypeWord(j[i]);
        out[i] = j[i].get<float>();
    }
    return {};
}
std::string ColorFromJson(const Json& j, Color& out);
template <class T>
Object* RefTarget(SceneObject* o) {
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) {
        return ObjectOf(o);
    } else {
        for (std::size_t i = 0; Component* c = ComponentAt(o, i); ++i)
            if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
}
template <class T>
const char* RefTypeName() {
    if constexpr (requires { T::kTypeName; })
        return T::kTypeName;
    else if constexpr (std::is_same_v<T, SceneObject>)
        return "SceneObject";
    else
        return "Component";
}
}  // namespace detail

template <class V>
std::string ValueFromJson(const Json& j, V& out, const FieldContext& ctx) {
    if constexpr (requires { FieldFromJson<V>::Read(j, out, ctx); }) {
        return FieldFromJson<V>::Read(j, out, ctx);
    } else if constexpr (std::is_same_v<V, Json>) {
        out = j;
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!j.is_boolean()) return "expected a bool, got " + detail::TypeWord(j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        U u{};
        if (std::string e = ValueFromJson(j, u, ctx); !e.empty()) return e;
        out = static_cast<V>(u);
    } else if constexpr (std::is_arithmetic_v<V>) {
        if (!j.is_number()) return "expected a number, got " + detail::TypeWord(j);
        if (!FromJson(j, out)) return "expected a whole number in range, got " + j.dump();
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!j.is_string()) return "expected a text, got " + detail::TypeWord(j);
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<V, Vector2>) {
        return detail::Floats<2>(j, &out.x, "a vector of 2");
    } else if constexpr (std::is_same_v<V, Vector3>) {
        return detail::Floats<3>(j, &out.x, "a vector of 3");
    } else if constexpr (std::is_same_v<V, Vector4>) {
        return detail::Floats<4>(j, &out.x, "a vector of 4");
    } else if constexpr (std::is_same_v<V, Color>) {
        return detail::ColorFromJson(j, out);
    } else if constexpr (IsRef<V>::value) {
        using T = typename V::element_type;
        if (j.is_null()) {
            out = nullptr;
            return {};
        }
        if (j.is_object() && j.size() == 1 && j.contains("prefab") && j["prefab"].is_string()) {
            if (!ctx.prefab) return "prefab templates cannot be named here";
            std::string error;
            SceneObject* t = ctx.prefab(j["prefab"].get<std::string>(), error);
            if (!t) return error;
            Object* target = detail::RefTarget<T>(t);
            if (!target)
                return "prefab '" + j["prefab"].get<std::string>() + "' has no " + detail::RefTypeName<T>() +
                       " on its root";
            out.Reset(target);
            return {};
        }
        if (!j.is_string()) return "expected a path (text), {\"prefab\": file} or null, got " + detail::TypeWord(j);
        if (!ctx.resolve) return "references cannot be set here";
        SceneObject* o = ctx.resolve(j.get<std::string>());
        if (!o) return "path '" + j.get<std::string>() + "' leads nowhere";
        Object* target = detail::RefTarget<T>(o);
        if (!target) return "object at '" + j.get<std::string>() + "' has no " + detail::RefTypeName<T>();
        out.Reset(target);
    } else if constexpr (IsVectorLike<V>::value) {
        if (!j.is_array()) return "expected a list, got " + detail::TypeWord(j);
        V tmp{};
        if constexpr (requires { tmp.resize(0); }) {
            tmp.resize(j.size());
        } else if (j.size() != tmp.size()) {
            return "expected a list of " + std::to_string(tmp.size()) + ", got " + std::to_string(j.size());
        }
        for (std::size_t i = 0; i < j.size(); ++i)
            if (std::string e = ValueFromJson(j[i], tmp[i], ctx); !e.empty())
                return "element " + std::to_string(i) + ": " + e;
        out = std::move(tmp);
    } else {
        static_assert(sizeof(V) == 0,
                      "no JSON form for this field type: give Field() a setter or specialise FieldFromJson");
    }
    return {};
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
    requires std::is_base_of_v<C, T> Description& Field(const char* name, M C::*member) {
        info_.fields.push_back({name, [member](const Component& c) { return ToJson(static_cast<const T&>(c).*member); },
                                [member](Component& c, const Json& j, const FieldContext& ctx) {
                                    return ValueFromJson(j, static_cast<T&>(c).*member, ctx);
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
    requires std::is_base_of_v<C, T> Description& Ref(const char* name, M C::*member) { return Field(name, member); }
    /// A Ref to a component class named by its type name, for a class that only forward
    /// declares the target (one that sits in a folder it must not include).
    template <class U, class C>
    requires std::is_base_of_v<C, T> Description& Ref(const char* name, rf::Ref<U> C::*member, const char* typeName) {
        info_.fields.push_back(
            {name, [member](const Component& c) { return ToJson(static_cast<const T&>(c).*member); }, nullptr});
        info_.refVisitors.push_back(
            [member](Component& c, const std::function<void(RefBase&)>& f) { f(static_cast<T&>(c).*member); });
        const std::string type = typeName;
        info_.fields.back().set = [member, type](Component& c, const Json& j, const FieldContext& ctx) -> std::string {
            rf::Ref<U>& out = static_cast<T&>(c).*member;
            if (j.is_null()) {
                out = nullptr;
                return {};
            }
            if (!j.is_string()) return "expected a path (text) or null, got " + detail::TypeWord(j);
            if (!ctx.resolve) return "references cannot be set here";
            SceneObject* o = ctx.resolve(j.get<std::string>());
            if (!o) return "path '" + j.get<std::string>() + "' leads nowhere";
            for (std::size_t i = 0; Component* each = ComponentAt(o, i); ++i)
                if (ComponentTypeName(*each) == type) {
                    out.Reset(ObjectOfComponent(each));
                    return {};
                }
            return "object at '" + j.get<std::string>() + "' has no " + type;
        };
        return *this;
    }
    /// A field read through a const getter of the class.
    template <class R, class C>
    requires std::is_base_of_v<C, T> Description& Field(const char* name, R (C::*getter)() const) {
        info_.fields.push_back(
            {name, [getter](const Component& c) { return ToJson((static_cast<const T&>(c).*getter)()); }, nullptr});
        return *this;
    }
    /// A field read through a const getter and written through a setter of the class.
    template <class R, class C, class A, class SR, class SC>
    requires std::is_base_of_v<C, T> && std::is_base_of_v<SC, T> Description& Field(const char* name,
                                                                                    R (C::*getter)() const,
                                                                                    SR (SC::*setter)(A)) {
        Field(name, getter);
        info_.fields.back().set = [setter](Component& c, const Json& j, const FieldContext& ctx) {
            std::decay_t<A> v{};
            std::string e = ValueFromJson(j, v, ctx);
            if (e.empty()) (static_cast<T&>(c).*setter)(v);
            return e;
        };
        return *this;
    }
    /// A computed field.
    template <class F>
    requires std::is_invocable_v<F, const T&> Description& Field(const char* name, F getter) {
        info_.fields.push_back(
            {name, [getter](const Component& c) { return ToJson(getter(static_cast<const T&>(c))); }, nullptr});
        return *this;
    }
    /// A computed field with its setter: `setter(T&, value)` takes the getter's value type;
    /// `setter(T&, const Json&, const FieldContext&)` reads the JSON itself and answers errors.
    template <class F, class S>
    requires std::is_invocable_v<F, const T&> Description& Field(const char* name, F getter, S setter) {
        Field(name, getter);
        if constexpr (std::is_invocable_r_v<std::string, S, T&, const Json&, const FieldContext&>) {
            info_.fields.back().set = [setter](Component& c, const Json& j, const FieldContext& ctx) {
                return std::string(setter(static_cast<T&>(c), j, ctx));
            };
        } else {
            using V = std::decay_t<std::invoke_result_t<F, const T&>>;
            info_.fields.back().set = [setter](Component& c, const Json& j, const FieldContext& ctx) {
                V v{};
                std::string e = ValueFromJson(j, v, ctx);
                if (e.empty()) setter(static_cast<T&>(c), v);
                return e;
            };
        }
        return *this;
    }
    /// The names of the last field's enum values (0, 1, 2...), accepted by its setter.
    Description& Names(std::vector<std::string> names) {
        FieldInfo& f = info_.fields.back();
        auto inner = f.set;
        f.set = [inner, names](Component& c, const Json& j, const FieldContext& ctx) -> std::string {
            if (!j.is_string()) return inner(c, j, ctx);
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) return inner(c, Json(static_cast<int>(i)), ctx);
            std::string all;
            for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
            return "unknown value '" + j.get<std::string>() + "' (one of: " + all + ")";
        };
        return *this;
    }
    /// The last field is a text the player reads (translated when a file sets it).
    Description& Shown() {
        info_.fields.back().shown = true;
        return *this;
    }
    /// A Ref the component keeps outside its listed fields (remapped, not shown).
    template <class M, class C>
    requires std::is_base_of_v<C, T> Description& HiddenRef(M C::*member) {
        info_.refVisitors.push_back([member](Component& c, const std::function<void(RefBase&)>& f) {
            RefVisit<M>::Visit(static_cast<T&>(c).*member, f);
        });
        return *this;
    }

    /// An operation by name: member function with number, bool or text parameters.
    template <class R, class C, class... A>
    requires std::is_base_of_v<C, T> Description& Op(const char* name, R (C::*fn)(A...)) {
        info_.ops.push_back({name, static_cast<int>(sizeof...(A)), [fn](Component& c, const std::vector<Json>& args) {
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

    static std::string NumberText(double v) {
        return v == std::floor(v) && std::abs(v) < 9e15 ? std::to_string(static_cast<long long>(v)) : Json(v).dump();
    }
    /// Why argument `index` is outside [lo, hi], or "" (a missing or non-number argument is
    /// left to the arity and type checks).
    static std::string OutsideRange(const std::vector<Json>& args, std::size_t index, double lo, double hi) {
        if (index >= args.size() || !args[index].is_number()) return "";
        const double v = args[index].get<double>();
        if (v >= lo && v <= hi) return "";
        if (hi < lo)
            return "argument " + std::to_string(index) + " has nothing to pick from, got " + args[index].dump();
        return "argument " + std::to_string(index) + " must be from " + NumberText(lo) + " to " + NumberText(hi) +
               ", got " + args[index].dump();
    }

    /// Rules the last operation's arguments must pass before it runs (a value within its table,
    /// a volume within 0..1): `check` answers what is wrong, or "". A refused call runs nothing
    /// and answers the operation's name and the reason.
    Description& Check(std::function<std::string(const T&, const std::vector<Json>&)> check) {
        OpInfo& op = info_.ops.back();
        auto inner = op.call;
        op.call = [inner, check, name = op.name](Component& c, const std::vector<Json>& args) -> OpResult {
            if (std::string e = check(static_cast<const T&>(c), args); !e.empty())
                return {false, nullptr, name + ": " + e};
            return inner(c, args);
        };
        return *this;
    }
    /// The last operation's argument `index` must be a number from `lo` to `hi`.
    Description& ArgRange(std::size_t index, double lo, double hi) {
        return Check(
            [index, lo, hi](const T&, const std::vector<Json>& args) { return OutsideRange(args, index, lo, hi); });
    }
    /// The last operation's argument `index` must be an index into what `count` counts.
    template <class F>
    Description& ArgIndex(std::size_t index, F count, const char* what) {
        return Check([index, count, what](const T& self, const std::vector<Json>& args) {
            const auto n = static_cast<double>(count(self));
            std::string e = OutsideRange(args, index, 0, n - 1);
            return e.empty() ? e : e + " (" + what + " holds " + NumberText(n) + ")";
        });
    }

    /// The component needs `component` on its own object.
    Description& NeedsSibling(const char* component) {
        info_.needs.push_back({ComponentNeed::Kind::Sibling, "", component});
        return *this;
    }
    /// The component needs an object at `path` below its own, with `component` when given.
    Description& NeedsChild(const char* path, const char* component = "") {
        info_.needs.push_back({ComponentNeed::Kind::Child, path, component});
        return *this;
    }
    /// The component needs its Ref field `field` set.
    Description& NeedsRef(const char* field) {
        info_.needs.push_back({ComponentNeed::Kind::Ref, field, ""});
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
            return {false, nullptr,
                    "expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size())};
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

/// Every component class by its type name, so that files can name the components they add.
/// Classes register themselves through RF_COMPONENT_IMPL; the description is built on first use.
class ComponentTypes {
public:
    using TypeGetter = const TypeInfo& (*)();
    static bool Register(const char* name, TypeGetter type);
    /// Null when no class of that name is linked in.
    static const TypeInfo* Find(std::string_view name);
    static std::vector<std::string> Names();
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
        if constexpr (std::is_default_constructible_v<T>)
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        Description<T> d(t);
        T::Describe(d);
        return t;
    }();
    return info;
}

}  // namespace rf

/// In the class body: the type's name and description hooks.
#define RF_COMPONENT(Class)                                           \
public:                                                               \
    static const ::rf::TypeInfo& StaticType();                        \
    const ::rf::TypeInfo& Type() const override;                      \
    [[maybe_unused]] static constexpr const char* kTypeName = #Class; \
                                                                      \
private:

/// In the source file, once per class.
#define RF_COMPONENT_IMPL(Class)                                                             \
    const ::rf::TypeInfo& Class::StaticType() { return ::rf::BuildTypeInfo<Class>(#Class); } \
    const ::rf::TypeInfo& Class::Type() const { return StaticType(); }                       \
    [[maybe_unused]] static const bool rfRegistered##Class = ::rf::ComponentTypes::Register(#Class, &Class::StaticType);
