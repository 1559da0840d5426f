// Component lifecycle plumbing shared by every component class.
#include "engine/core/component.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

// ---- where components live ------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define RF_COMPONENT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RF_COMPONENT_POOLS 0
#endif
#endif
#ifndef RF_COMPONENT_POOLS
#define RF_COMPONENT_POOLS 1
#endif

namespace {

#if RF_COMPONENT_POOLS
constexpr std::size_t kPoolGrain = 16;         // sizes are rounded up to this
constexpr std::size_t kPoolLargest = 1024;     // larger components come from the global heap
constexpr std::size_t kSlabBytes = 64 * 1024;  // each size's components are carved from these
constexpr std::size_t kPoolCount = kPoolLargest / kPoolGrain + 1;

// One free list and one slab being carved per size. A freed component's memory goes back to
// its size's list and is handed out again to the next component of that size; slabs are kept
// for the life of the process (a game makes and drops components all the time, and the most it
// ever holds is small).
struct ComponentPools {
    std::mutex mutex;
    std::array<void*, kPoolCount> freeList{};
    std::array<std::byte*, kPoolCount> carve{};
    std::array<std::size_t, kPoolCount> carveLeft{};
};

ComponentPools& Pools() {
    // Never destroyed: a component held by a static object may be freed after the statics.
    static ComponentPools* pools = new ComponentPools;
    return *pools;
}
#endif

}  // namespace

void* Component::operator new(std::size_t size) {
#if RF_COMPONENT_POOLS
    if (size <= kPoolLargest) {
        const std::size_t pool = (size + kPoolGrain - 1) / kPoolGrain;
        const std::size_t bytes = std::max<std::size_t>(pool, 1) * kPoolGrain;
        ComponentPools& p = Pools();
        std::lock_guard<std::mutex> lock(p.mutex);
        if (void* reused = p.freeList[pool]) {
            p.freeList[pool] = *static_cast<void**>(reused);
            return reused;
        }
        if (p.carveLeft[pool] < bytes) {
            p.carve[pool] = static_cast<std::byte*>(::operator new(kSlabBytes));
            p.carveLeft[pool] = kSlabBytes;
        }
        void* made = p.carve[pool];
        p.carve[pool] += bytes;
        p.carveLeft[pool] -= bytes;
        return made;
    }
#endif
    return ::operator new(size);
}

void Component::operator delete(void* ptr, std::size_t size) noexcept {
    if (!ptr) return;
    static_cast<void>(size);  // unused where every component is its own allocation
#if RF_COMPONENT_POOLS
    if (size <= kPoolLargest) {
        const std::size_t pool = (size + kPoolGrain - 1) / kPoolGrain;
        ComponentPools& p = Pools();
        std::lock_guard<std::mutex> lock(p.mutex);
        *static_cast<void**>(ptr) = p.freeList[pool];
        p.freeList[pool] = ptr;
        return;
    }
#endif
    ::operator delete(ptr);
}

// ---- lifecycle ------------------------------------------------------------------------------

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::Name() const {
    static const std::string none;
    return owner_ ? owner_->Name() : none;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->ActiveInHierarchy()) return;
    if (on)
        owner_->ActivateComponent(*this);
    else
        owner_->DeactivateComponent(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!owner_ || !owner_->ActiveInHierarchy()) {
        Debug::LogError(fmt::format("cannot start a routine on {}: its object is inactive", Type().name), this);
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle h) { Engine::Current().Routines().Stop(h); }
void Component::StopAllCoroutines() { Engine::Current().Routines().StopAll(*this); }

void Component::Invoke(std::string op, float delay) {
    Engine::Current().Routines().Invoke(*this, std::move(op), delay);
}
void Component::InvokeRepeating(std::string op, float delay, float repeat) {
    Engine::Current().Routines().Invoke(*this, std::move(op), delay, repeat > 0 ? repeat : 0.0001f);
}
void Component::CancelInvoke(std::string_view op) { Engine::Current().Routines().CancelInvoke(*this, op); }
void Component::CancelInvoke() { Engine::Current().Routines().CancelInvoke(*this); }
bool Component::IsInvoking(std::string_view op) const { return Engine::Current().Routines().IsInvoking(*this, op); }

OpResult Component::CallOp(std::string_view op, const std::vector<Json>& args) {
    const OpInfo* info = Type().FindOp(op);
    if (!info) return {false, nullptr, fmt::format("{} has no operation {}", Type().name, op)};
    // Checked here once for every caller (driver, buttons, clip events, delayed calls), so no
    // operation body ever reads an argument that is not there.
    if (info->arity >= 0 && args.size() != static_cast<std::size_t>(info->arity)) {
        std::string error = fmt::format("{}.{} takes {} argument{}, got {}", Type().name, op, info->arity,
                                        info->arity == 1 ? "" : "s", args.size());
        Debug::LogError(error, this);
        return {false, nullptr, std::move(error)};
    }
    OpResult r = info->call(*this, args);
    if (!r.ok) Debug::LogError(fmt::format("{}.{}: {}", Type().name, op, r.error), this);
    return r;
}

const std::string& ComponentTypeName(const Component& c) { return c.Type().name; }
const Object* ObjectOfComponent(const Component* c) { return c; }

std::string TypeInfo::SetField(Component& c, std::string_view field, const Json& value, const FieldContext& ctx) const {
    const FieldInfo* f = FindField(field);
    if (!f) return fmt::format("{} has no field '{}'", name, field);
    if (!f->set) return fmt::format("{}.{} is read-only", name, field);
    return f->set(c, value, ctx);
}

namespace {
std::unordered_map<std::string, ComponentTypes::TypeGetter>& TypeTable() {
    static std::unordered_map<std::string, ComponentTypes::TypeGetter> table;
    return table;
}
}  // namespace

bool ComponentTypes::Register(const char* name, TypeGetter type) {
    TypeTable().emplace(name, type);  // the first class of a name keeps it
    return true;
}

const TypeInfo* ComponentTypes::Find(std::string_view name) {
    auto it = TypeTable().find(std::string(name));
    return it == TypeTable().end() ? nullptr : &it->second();
}

std::vector<std::string> ComponentTypes::Names() {
    std::vector<std::string> out;
    for (const auto& [name, type] : TypeTable()) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

namespace detail {
// Colours in files: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
std::string ColorFromJson(const Json& j, Color& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                             s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got '" + s + "'";
        const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        out = s.size() == 7 ? Color::Hex(static_cast<unsigned>(v))
                            : Color::Hex(static_cast<unsigned>(v >> 8), static_cast<float>(v & 0xFF) / 255.0f);
        return {};
    }
    if (j.is_array() && j.size() == 3) {
        float c[3];
        if (std::string e = Floats<3>(j, c, "a colour"); !e.empty()) return e;
        out = Color(c[0], c[1], c[2]);
        return {};
    }
    float c[4];
    if (std::string e = Floats<4>(j, c, "a colour"); !e.empty()) return e;
    out = Color(c[0], c[1], c[2], c[3]);
    return {};
}
}  // namespace detail

Json TypeInfo::FieldsJson(const Component& c) const {
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.get(c);
    return out;
}

}  // namespace rf
