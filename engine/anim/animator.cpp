// Running a controller: clip time and events, transitions and cross-fades, pose curves.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/animator_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

namespace {

constexpr int kN = kAnimPropertyCount;
constexpr uint16_t kPositionBits = 0x007;
constexpr uint16_t kEulerBits = 0x038;
constexpr uint16_t kScaleBits = 0x1C0;
// A tiny looping clip under a huge step would otherwise run its events thousands of times in
// one frame; past this many passes the rest of the step is skipped silently.
constexpr int kMaxPassesPerStep = 1000;

/// Completed passes after `more` further ones; the count stops at the largest int rather than
/// wrapping (a clip under the largest speed an operation accepts passes a billion times a frame).
int AddPasses(int passes, double more) {
    return static_cast<int>(std::min(static_cast<double>(passes) + more, double{std::numeric_limits<int>::max()}));
}

float WrapAngle(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

}  // namespace

RF_COMPONENT_IMPL(Animator)

void Animator::Describe(Description<Animator>& d) {
    d.Passive();
    d.Field("state", [](const Animator& a) { return a.CurrentStateName(); });
    d.Field("speed", &Animator::speed_);
    d.Field("triggers", [](const Animator& a) {
        std::vector<std::string> set;
        if (a.controller_)
            for (std::size_t i = 0; i < a.triggers_.size(); ++i)
                if (a.triggers_[i]) set.push_back(a.controller_->parameters[i].name);
        return set;
    });
    // The bools that are true (a bool not listed is false).
    d.Field("bools", [](const Animator& a) {
        std::vector<std::string> on;
        if (a.controller_)
            for (std::size_t i = 0; i < a.bools_.size(); ++i)
                if (a.bools_[i] && a.controller_->parameters[i].type == AnimParameterType::Bool)
                    on.push_back(a.controller_->parameters[i].name);
        return on;
    });
    d.Op("Play", &Animator::Play);
    d.Op("CrossFade", &Animator::CrossFade);
    d.Op("SetTrigger", &Animator::SetTrigger);
    d.Op("ResetTrigger", &Animator::ResetTrigger);
    d.Op("SetBool", &Animator::SetBool);
    d.Op("SetSpeed", &Animator::SetSpeed);
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

Animator::Animator(const Animator& other)
    : Component(other),
      controller_(other.controller_),
      speed_(other.speed_),
      triggers_(other.triggers_),
      bools_(other.bools_) {}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bound_ = false;
    bindings_.clear();
    rest_.clear();
    curVals_.clear();
    prevVals_.clear();
    reported_.clear();
    ResetToEntry();
    if (controller_ && IsActiveAndEnabled()) EnterState(controller_->entry, 0);
}

void Animator::ResetToEntry() {
    cur_ = {};
    prev_ = {};
    fading_ = false;
    fadeDuration_ = fadeElapsed_ = 0;
    ++serial_;
    const std::size_t n = controller_ ? controller_->parameters.size() : 0;
    triggers_.assign(n, 0);
    bools_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) bools_[i] = controller_->parameters[i].defaultValue ? 1 : 0;
    if (bound_) curVals_ = prevVals_ = rest_;
}

void Animator::OnEnable() {
    Engine::Current().GetSystem<AnimatorSystem>().Register(*this);
    if (controller_ && cur_.state < 0) EnterState(controller_->entry, 0);
}

void Animator::OnDisable() {
    if (auto* sys = Engine::Current().FindSystem<AnimatorSystem>()) sys->Unregister(*this);
    ResetToEntry();
}

// ---- control ------------------------------------------------------------------------------------

void Animator::Play(const std::string& state) { CrossFade(state, 0); }

void Animator::CrossFade(const std::string& state, float seconds) {
    if (!controller_) {
        Debug::LogError(
            fmt::format("Animator on {} has no controller; cannot play \"{}\"", PathOf(gameObject()), state), this);
        return;
    }
    const int index = controller_->FindState(state);
    if (index < 0) {
        Debug::LogError(
            fmt::format("Animator on {} ({}) has no state \"{}\"", PathOf(gameObject()), controller_->name, state),
            this);
        return;
    }
    EnterState(index, std::isfinite(seconds) && seconds > 0 ? seconds : 0);
}

int Animator::Parameter(const std::string& name, AnimParameterType type, const char* what) const {
    const int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p < 0 || controller_->parameters[p].type != type) {
        Debug::LogError(fmt::format("Animator on {} has no {} parameter \"{}\"", PathOf(gameObject()), what, name),
                        this);
        return -1;
    }
    return p;
}

void Animator::SetTrigger(const std::string& trigger) {
    if (int p = Parameter(trigger, AnimParameterType::Trigger, "trigger"); p >= 0) triggers_[p] = 1;
}

void Animator::ResetTrigger(const std::string& trigger) {
    if (int p = Parameter(trigger, AnimParameterType::Trigger, "trigger"); p >= 0) triggers_[p] = 0;
}

bool Animator::IsTriggerSet(const std::string& trigger) const {
    const int p = Parameter(trigger, AnimParameterType::Trigger, "trigger");
    return p >= 0 && triggers_[p];
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int p = Parameter(name, AnimParameterType::Bool, "bool"); p >= 0) bools_[p] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
    const int p = Parameter(name, AnimParameterType::Bool, "bool");
    return p >= 0 && bools_[p];
}

void Animator::SetSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0 ? speed : 0; }

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return controller_ && cur_.state >= 0 ? controller_->states[cur_.state].name : none;
}

float Animator::LayerNormalizedTime(const Layer& layer) const {
    if (!controller_ || layer.state < 0) return 0;
    const AnimState& s = controller_->states[layer.state];
    if (!s.loop) return layer.finished ? 1.0f : std::min(1.0f, static_cast<float>(layer.time / s.length));
    return static_cast<float>(layer.passes + layer.time / s.length);
}

float Animator::NormalizedTime() const { return LayerNormalizedTime(cur_); }

// ---- the step ---------------------------------------------------------------------------------

void Animator::EnterState(int state, float fade) {
    // A blend cut short leaves the pose of the state it was leaving; put that back to rest.
    if (fading_ && prev_.state >= 0) RestoreRest(prev_.state);
    prev_ = cur_;
    fading_ = prev_.state >= 0;
    fadeDuration_ = fade;
    fadeElapsed_ = 0;
    std::swap(curVals_, prevVals_);
    curVals_ = rest_;
    cur_ = Layer{};
    cur_.state = state;
    ++serial_;
}

void Animator::Advance(float dt) {
    if (!controller_ || !IsActiveAndEnabled()) return;
    const auto keep = controller_;  // an event handler may swap the controller under us
    if (cur_.state < 0) EnterState(keep->entry, 0);
    if (!bound_) Bind();
    const double delta = static_cast<double>(dt) * speed_;
    if (delta > 0) {
        const uint32_t serial = serial_;
        const bool same = AdvanceLayer(cur_, delta * keep->states[cur_.state].speed, true);
        if (!IsActiveAndEnabled() || controller_ != keep) return;
        if (same && serial == serial_) {
            if (fading_) AdvanceLayer(prev_, delta * keep->states[prev_.state].speed, false);
            fadeElapsed_ += static_cast<float>(delta);
        }
    }
    CheckTransitions();
    const float weight = !fading_ || fadeDuration_ <= 0 ? 1.0f : std::min(1.0f, fadeElapsed_ / fadeDuration_);
    ApplyPose(weight);
    if (fading_ && weight >= 1) {
        fading_ = false;
        prev_ = {};
    }
}

bool Animator::AdvanceLayer(Layer& layer, double delta, bool fireEvents) {
    if (layer.finished || !(delta > 0)) return true;
    const AnimState& s = controller_->states[layer.state];
    const double len = s.length;
    double t = layer.time + delta;
    int passes = 0;
    for (;;) {
        if (fireEvents) {
            const double upTo = std::min(t, len);
            while (layer.nextEvent < s.events.size() && s.events[layer.nextEvent].time <= upTo) {
                const AnimEvent& ev = s.events[layer.nextEvent++];
                // After a handler replaced the state, `layer` describes the new one: stop here.
                if (!FireEvent(ev)) return false;
            }
        }
        if (t < len) break;
        if (!s.loop) {
            layer.time = len;
            layer.finished = true;
            return true;
        }
        t -= len;
        layer.passes = AddPasses(layer.passes, 1);
        layer.nextEvent = 0;
        if (++passes >= kMaxPassesPerStep && t >= len) {
            const double skipped = std::floor(t / len);
            layer.passes = AddPasses(layer.passes, skipped);
            t -= skipped * len;
        }
    }
    layer.time = t;
    return true;
}

std::vector<const AnimEvent*> Animator::UnansweredEvents() const {
    std::vector<const AnimEvent*> out;
    const SceneObject* go = gameObject();
    if (!controller_ || !go) return out;
    for (const AnimState& s : controller_->states)
        for (const AnimEvent& ev : s.events) {
            bool offered = false;
            for (const auto& c : go->Components()) offered = offered || c->Type().FindOp(ev.op) != nullptr;
            if (!offered) out.push_back(&ev);
        }
    return out;
}

bool Animator::FireEvent(const AnimEvent& ev) {
    SceneObject* go = gameObject();
    if (!go) return true;
    const uint32_t serial = serial_;
    static const std::vector<Json> kNoArgs;
    bool found = false;
    // By index: a handler may add components (the list may grow) but removals wait for the
    // end of the frame.
    for (std::size_t i = 0; i < go->Components().size(); ++i) {
        Component* c = go->Components()[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        const OpInfo* op = c->Type().FindOp(ev.op);
        if (!op) continue;
        found = true;
        const OpResult r = op->call(*c, op->arity == 0 ? kNoArgs : ev.args);
        if (!r.ok && std::find(reported_.begin(), reported_.end(), ev.op) == reported_.end()) {
            reported_.push_back(ev.op);
            Debug::LogError(fmt::format("animation event {} on {}: {}", ev.op, PathOf(go), r.error), this);
        }
        if (serial_ != serial || !IsActiveAndEnabled()) return false;
    }
    if (!found && std::find(reported_.begin(), reported_.end(), ev.op) == reported_.end()) {
        reported_.push_back(ev.op);
        Debug::LogError(
            fmt::format("animation event {} on {}: no component there has that operation", ev.op, PathOf(go)), this);
    }
    return true;
}

void Animator::CheckTransitions() {
    if (IsInTransition() || cur_.state < 0) return;
    const auto& list = controller_->transitions;
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimTransition& t : list) {
            if (pass == 0 ? t.from != -1 : t.from != cur_.state) continue;
            if (t.from == -1 && t.to == cur_.state) continue;  // from-any never re-enters its own target
            if (!Holds(t)) continue;
            if (t.trigger >= 0) triggers_[t.trigger] = 0;
            EnterState(t.to, t.duration);
            return;
        }
    }
}

bool Animator::Holds(const AnimTransition& t) const {
    if (t.trigger >= 0 && !triggers_[t.trigger]) return false;
    for (const AnimBoolCondition& b : t.bools)
        if ((bools_[b.parameter] != 0) != b.value) return false;
    if (t.hasExitTime && LayerNormalizedTime(cur_) < t.exitTime) return false;
    return true;
}

// ---- pose -----------------------------------------------------------------------------------

void Animator::Bind() {
    bound_ = true;
    const auto& paths = controller_->paths;
    bindings_.assign(paths.size(), {});
    rest_.assign(paths.size() * kN, 0.0f);
    Transform* self = transform();
    for (std::size_t b = 0; b < paths.size(); ++b) {
        Transform* t = !self ? nullptr : paths[b].empty() ? self : self->Find(paths[b]);
        if (!t) {
            Debug::LogError(fmt::format("Animator on {} ({}): no object at \"{}\" for its pose curves",
                                        PathOf(gameObject()), controller_->name, paths[b]),
                            this);
            continue;
        }
        bindings_[b] = t;
        const Vector3 p = t->LocalPosition();
        const Vector3 e = t->LocalEulerAngles();
        const Vector3 s = t->LocalScale();
        float* r = &rest_[b * kN];
        for (int i = 0; i < 3; ++i) {
            r[i] = p[i];
            r[3 + i] = WrapAngle(e[i]);
            r[6 + i] = s[i];
        }
    }
    curVals_ = rest_;
    prevVals_ = rest_;
}

void Animator::EvaluateInto(const Layer& layer, std::vector<float>& values) const {
    const AnimState& s = controller_->states[layer.state];
    const float time = static_cast<float>(layer.time);
    for (const AnimCurve& c : s.curves) values[c.binding * kN + static_cast<int>(c.property)] = c.Evaluate(time);
}

void Animator::ApplyPose(float weight) {
    if (!bound_ || bindings_.empty() || cur_.state < 0) return;
    const AnimState& cs = controller_->states[cur_.state];
    const AnimState* ps = fading_ && prev_.state >= 0 ? &controller_->states[prev_.state] : nullptr;
    EvaluateInto(cur_, curVals_);
    if (ps) EvaluateInto(prev_, prevVals_);
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
        const uint16_t mask = cs.bindingMask[b] | (ps ? ps->bindingMask[b] : 0);
        if (!mask) continue;
        Transform* t = bindings_[b].Get();
        if (!t) continue;
        float v[kN] = {};
        for (int p = 0; p < kN; ++p) {
            if (!(mask & (1u << p))) continue;
            const float to = curVals_[b * kN + p];
            if (!ps) {
                v[p] = to;
                continue;
            }
            const float from = prevVals_[b * kN + p];
            // Angles blend the short way round.
            const float diff = (p >= 3 && p < 6) ? WrapAngle(to - from) : to - from;
            v[p] = weight >= 1 ? to : from + diff * weight;
        }
        if (mask & kPositionBits) {
            Vector3 pos = t->LocalPosition();
            for (int i = 0; i < 3; ++i)
                if (mask & (1u << i)) pos[i] = v[i];
            t->SetLocalPosition(pos);
        }
        if (mask & kEulerBits) {
            // From the rest angles, not read back from the rotation: Euler read-back is ambiguous.
            Vector3 e(rest_[b * kN + 3], rest_[b * kN + 4], rest_[b * kN + 5]);
            for (int i = 0; i < 3; ++i)
                if (mask & (1u << (3 + i))) e[i] = v[3 + i];
            t->SetLocalEulerAngles(e);
        }
        if (mask & kScaleBits) {
            Vector3 sc = t->LocalScale();
            for (int i = 0; i < 3; ++i)
                if (mask & (1u << (6 + i))) sc[i] = v[6 + i];
            t->SetLocalScale(sc);
        }
    }
}

void Animator::RestoreRest(int state) {
    if (!bound_ || !controller_) return;
    const AnimState& s = controller_->states[state];
    for (std::size_t b = 0; b < bindings_.size(); ++b) {
        const uint16_t mask = s.bindingMask[b];
        Transform* t = bindings_[b].Get();
        if (!mask || !t) continue;
        const float* r = &rest_[b * kN];
        Vector3 pos = t->LocalPosition();
        Vector3 sc = t->LocalScale();
        for (int i = 0; i < 3; ++i) {
            if (mask & (1u << i)) pos[i] = r[i];
            if (mask & (1u << (6 + i))) sc[i] = r[6 + i];
        }
        if (mask & kPositionBits) t->SetLocalPosition(pos);
        if (mask & kEulerBits) t->SetLocalEulerAngles(Vector3(r[3], r[4], r[5]));
        if (mask & kScaleBits) t->SetLocalScale(sc);
    }
}

}  // namespace rf
