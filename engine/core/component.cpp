// Component lifecycle plumbing shared by every component class.
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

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

void Component::Invoke(std::string op, float delay) { Engine::Current().Routines().Invoke(*this, std::move(op), delay); }
void Component::InvokeRepeating(std::string op, float delay, float repeat) {
    Engine::Current().Routines().Invoke(*this, std::move(op), delay, repeat > 0 ? repeat : 0.0001f);
}
void Component::CancelInvoke(std::string_view op) { Engine::Current().Routines().CancelInvoke(*this, op); }
void Component::CancelInvoke() { Engine::Current().Routines().CancelInvoke(*this); }
bool Component::IsInvoking(std::string_view op) const { return Engine::Current().Routines().IsInvoking(*this, op); }

OpResult Component::CallOp(std::string_view op, const std::vector<Json>& args) {
    const OpInfo* info = Type().FindOp(op);
    if (!info) return {false, nullptr, fmt::format("{} has no operation {}", Type().name, op)};
    return info->call(*this, args);
}

Json TypeInfo::FieldsJson(const Component& c) const {
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.get(c);
    return out;
}

}  // namespace rf
