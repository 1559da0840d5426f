// Reading controller files. Every problem is collected with its JSON pointer instead of stopping
// at the first, so one run of check-data lists them all; unknown keys are errors because a
// misspelt key would otherwise fall back to a default without a word.
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace rf {

// ---- lookups and curve evaluation ---------------------------------------------------------------

int AnimatorController::FindState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameter) return static_cast<int>(i);
    return -1;
}

float AnimCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    const std::size_t i = static_cast<std::size_t>(it - keys.begin()) - 1;  // keys[i].time <= time < keys[i+1].time
    const AnimKey& a = keys[i];
    const AnimKey& b = keys[i + 1];
    const float span = b.time - a.time;
    const float u = (time - a.time) / span;
    if (!smooth) return a.value + (b.value - a.value) * u;
    // Cubic Hermite with Catmull-Rom slopes; flat at the first and last key so loops join softly.
    auto slope = [&](std::size_t k) {
        if (k == 0 || k + 1 >= keys.size()) return 0.0f;
        return (keys[k + 1].value - keys[k - 1].value) / (keys[k + 1].time - keys[k - 1].time);
    };
    const float m0 = slope(i) * span;
    const float m1 = slope(i + 1) * span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

std::string AnimDataError::ToString() const {
    return fmt::format("{}: {}: {}", file, pointer.empty() ? "/" : pointer, message);
}

// ---- validation -------------------------------------------------------------------------------

namespace {

struct PropertyName {
    const char* name;
    AnimProperty property;
};
constexpr PropertyName kProperties[] = {
    {"localPosition.x", AnimProperty::PositionX}, {"localPosition.y", AnimProperty::PositionY},
    {"localPosition.z", AnimProperty::PositionZ}, {"localEulerAngles.x", AnimProperty::EulerX},
    {"localEulerAngles.y", AnimProperty::EulerY}, {"localEulerAngles.z", AnimProperty::EulerZ},
    {"localScale.x", AnimProperty::ScaleX},       {"localScale.y", AnimProperty::ScaleY},
    {"localScale.z", AnimProperty::ScaleZ},
};

std::string Join(const std::string& ptr, std::string_view key) { return ptr + "/" + std::string(key); }
std::string Join(const std::string& ptr, std::size_t index) { return ptr + "/" + std::to_string(index); }

class Reader {
public:
    Reader(const std::string& file, std::vector<AnimDataError>& errors) : file_(file), errors_(errors) {}

    void Error(const std::string& ptr, std::string message) { errors_.push_back({file_, ptr, std::move(message)}); }

    bool IsObject(const Json& j, const std::string& ptr) {
        if (j.is_object()) return true;
        Error(ptr, "must be an object");
        return false;
    }

    void OnlyKeys(const Json& obj, const std::string& ptr, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
            if (!known) Error(Join(ptr, it.key()), "unknown key");
        }
    }

    const Json* Member(const Json& obj, const std::string& ptr, const char* key, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Error(Join(ptr, key), "is missing");
            return nullptr;
        }
        return &*it;
    }

    std::optional<std::string> Text(const Json& obj, const std::string& ptr, const char* key, bool required) {
        const Json* j = Member(obj, ptr, key, required);
        if (!j) return std::nullopt;
        if (!j->is_string()) {
            Error(Join(ptr, key), "must be a text");
            return std::nullopt;
        }
        return j->get<std::string>();
    }

    /// A finite number, at least `min` (or above it when `exclusive`).
    std::optional<float> Number(const Json& obj, const std::string& ptr, const char* key, bool required, float min,
                                bool exclusive = false) {
        const Json* j = Member(obj, ptr, key, required);
        if (!j) return std::nullopt;
        if (!j->is_number() || !std::isfinite(j->get<double>())) {
            Error(Join(ptr, key), "must be a number");
            return std::nullopt;
        }
        const float v = j->get<float>();
        if (exclusive ? !(v > min) : !(v >= min)) {
            Error(Join(ptr, key), fmt::format("must be {} {}", exclusive ? "greater than" : "at least", min));
            return std::nullopt;
        }
        return v;
    }

    std::optional<bool> Bool(const Json& obj, const std::string& ptr, const char* key, bool required) {
        const Json* j = Member(obj, ptr, key, required);
        if (!j) return std::nullopt;
        if (!j->is_boolean()) {
            Error(Join(ptr, key), "must be true or false");
            return std::nullopt;
        }
        return j->get<bool>();
    }

    const Json* Array(const Json& obj, const std::string& ptr, const char* key, bool required) {
        const Json* j = Member(obj, ptr, key, required);
        if (!j) return nullptr;
        if (!j->is_array()) {
            Error(Join(ptr, key), "must be an array");
            return nullptr;
        }
        return j;
    }

private:
    const std::string& file_;
    std::vector<AnimDataError>& errors_;
};

void ReadParameters(Reader& rd, const Json& doc, AnimatorController& c) {
    const Json* list = rd.Array(doc, "", "parameters", false);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string ptr = Join("/parameters", i);
        const Json& p = (*list)[i];
        if (!rd.IsObject(p, ptr)) continue;
        rd.OnlyKeys(p, ptr, {"name", "type", "default"});
        AnimParameter param;
        auto name = rd.Text(p, ptr, "name", true);
        auto type = rd.Text(p, ptr, "type", true);
        if (name && name->empty()) rd.Error(Join(ptr, "name"), "must not be empty");
        if (name && c.FindParameter(*name) >= 0) rd.Error(Join(ptr, "name"), "repeats the parameter \"" + *name + "\"");
        if (type && *type != "trigger" && *type != "bool")
            rd.Error(Join(ptr, "type"), "must be \"trigger\" or \"bool\"");
        if (!name || !type) continue;
        param.name = *name;
        param.type = *type == "bool" ? AnimParameterType::Bool : AnimParameterType::Trigger;
        if (auto def = rd.Bool(p, ptr, "default", false)) {
            if (param.type == AnimParameterType::Trigger) rd.Error(Join(ptr, "default"), "only a bool has a default");
            param.defaultValue = *def;
        }
        c.parameters.push_back(std::move(param));
    }
}

int BindingOf(AnimatorController& c, const std::string& path) {
    for (std::size_t i = 0; i < c.paths.size(); ++i)
        if (c.paths[i] == path) return static_cast<int>(i);
    c.paths.push_back(path);
    return static_cast<int>(c.paths.size()) - 1;
}

void ReadEvents(Reader& rd, const Json& clip, const std::string& clipPtr, AnimState& s) {
    const Json* list = rd.Array(clip, clipPtr, "events", false);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string ptr = Join(Join(clipPtr, "events"), i);
        const Json& e = (*list)[i];
        if (!rd.IsObject(e, ptr)) continue;
        rd.OnlyKeys(e, ptr, {"time", "op", "int", "float", "string"});
        auto time = rd.Number(e, ptr, "time", true, 0);
        auto op = rd.Text(e, ptr, "op", true);
        if (time && *time > s.length)
            rd.Error(Join(ptr, "time"), fmt::format("is past the clip's length {}", s.length));
        if (op && op->empty()) rd.Error(Join(ptr, "op"), "must name an operation");
        AnimEvent ev;
        int argCount = 0;
        if (auto it = e.find("int"); it != e.end()) {
            ++argCount;
            if (!it->is_number_integer())
                rd.Error(Join(ptr, "int"), "must be a whole number");
            else
                ev.args.push_back(*it);
        }
        if (auto it = e.find("float"); it != e.end()) {
            ++argCount;
            if (!it->is_number() || !std::isfinite(it->get<double>()))
                rd.Error(Join(ptr, "float"), "must be a number");
            else
                ev.args.push_back(Json(it->get<double>()));
        }
        if (auto it = e.find("string"); it != e.end()) {
            ++argCount;
            if (!it->is_string())
                rd.Error(Join(ptr, "string"), "must be a text");
            else
                ev.args.push_back(*it);
        }
        if (argCount > 1) rd.Error(ptr, "an event takes at most one of \"int\", \"float\" and \"string\"");
        if (!time || !op) continue;
        ev.time = std::min(*time, s.length);
        ev.op = *op;
        ev.pointer = Join(ptr, "op");
        s.events.push_back(std::move(ev));
    }
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
}

void ReadCurves(Reader& rd, const Json& clip, const std::string& clipPtr, AnimState& s, AnimatorController& c) {
    const Json* list = rd.Array(clip, clipPtr, "curves", false);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string ptr = Join(Join(clipPtr, "curves"), i);
        const Json& cj = (*list)[i];
        if (!rd.IsObject(cj, ptr)) continue;
        rd.OnlyKeys(cj, ptr, {"path", "property", "interpolation", "keys"});
        AnimCurve curve;
        auto path = rd.Text(cj, ptr, "path", false);
        auto prop = rd.Text(cj, ptr, "property", true);
        bool ok = true;
        if (prop) {
            auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                                   [&](const PropertyName& p) { return *prop == p.name; });
            if (it == std::end(kProperties)) {
                rd.Error(Join(ptr, "property"),
                         "must be localPosition, localEulerAngles or localScale followed by .x, .y or .z");
                ok = false;
            } else {
                curve.property = it->property;
            }
        } else {
            ok = false;
        }
        if (auto interp = rd.Text(cj, ptr, "interpolation", false)) {
            if (*interp == "smooth")
                curve.smooth = true;
            else if (*interp != "linear")
                rd.Error(Join(ptr, "interpolation"), "must be \"linear\" or \"smooth\"");
        }
        const Json* keys = rd.Array(cj, ptr, "keys", true);
        if (keys && keys->empty()) {
            rd.Error(Join(ptr, "keys"), "needs at least one key");
            ok = false;
        }
        if (!keys) ok = false;
        for (std::size_t k = 0; keys && k < keys->size(); ++k) {
            const Json& kj = (*keys)[k];
            const std::string kptr = Join(Join(ptr, "keys"), k);
            if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number() || !kj[1].is_number() ||
                !std::isfinite(kj[0].get<double>()) || !std::isfinite(kj[1].get<double>())) {
                rd.Error(kptr, "must be [time, value] with two numbers");
                ok = false;
                continue;
            }
            const AnimKey key{kj[0].get<float>(), kj[1].get<float>()};
            if (key.time < 0) {
                rd.Error(kptr, "time must be at least 0");
                ok = false;
            } else if (!curve.keys.empty() && !(key.time > curve.keys.back().time)) {
                rd.Error(kptr, "times must increase from key to key");
                ok = false;
            }
            curve.keys.push_back(key);
        }
        if (!ok) continue;
        curve.binding = BindingOf(c, path.value_or(""));
        s.curves.push_back(std::move(curve));
    }
}

void ReadStates(Reader& rd, const Json& doc, AnimatorController& c) {
    const Json* list = rd.Array(doc, "", "states", true);
    if (!list) return;
    if (list->empty()) rd.Error("/states", "needs at least one state");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string ptr = Join("/states", i);
        const Json& sj = (*list)[i];
        if (!rd.IsObject(sj, ptr)) continue;
        rd.OnlyKeys(sj, ptr, {"name", "speed", "clip"});
        AnimState s;
        auto name = rd.Text(sj, ptr, "name", true);
        if (name && name->empty()) rd.Error(Join(ptr, "name"), "must not be empty");
        if (name && *name == "any") rd.Error(Join(ptr, "name"), "\"any\" is kept for transitions from any state");
        if (name && c.FindState(*name) >= 0) rd.Error(Join(ptr, "name"), "repeats the state \"" + *name + "\"");
        s.name = name.value_or("");
        s.speed = rd.Number(sj, ptr, "speed", false, 0).value_or(1.0f);
        const std::string clipPtr = Join(ptr, "clip");
        if (const Json* clip = rd.Member(sj, ptr, "clip", true); clip && rd.IsObject(*clip, clipPtr)) {
            rd.OnlyKeys(*clip, clipPtr, {"length", "loop", "events", "curves"});
            s.length = rd.Number(*clip, clipPtr, "length", true, 0, true).value_or(1.0f);
            s.loop = rd.Bool(*clip, clipPtr, "loop", false).value_or(false);
            ReadEvents(rd, *clip, clipPtr, s);
            ReadCurves(rd, *clip, clipPtr, s, c);
        }
        // A placeholder keeps later indexes right when the name was bad; the load fails anyway.
        c.states.push_back(std::move(s));
    }
}

void ReadTransitions(Reader& rd, const Json& doc, AnimatorController& c) {
    const Json* list = rd.Array(doc, "", "transitions", false);
    if (!list) return;
    auto stateRef = [&](const Json& tj, const std::string& ptr, const char* key, bool allowAny) -> std::optional<int> {
        auto name = rd.Text(tj, ptr, key, true);
        if (!name) return std::nullopt;
        if (allowAny && *name == "any") return -1;
        const int index = c.FindState(*name);
        if (index < 0) {
            rd.Error(Join(ptr, key), "names no state: \"" + *name + "\"");
            return std::nullopt;
        }
        return index;
    };
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string ptr = Join("/transitions", i);
        const Json& tj = (*list)[i];
        if (!rd.IsObject(tj, ptr)) continue;
        rd.OnlyKeys(tj, ptr, {"from", "to", "trigger", "bools", "exitTime", "duration"});
        AnimTransition t;
        auto from = stateRef(tj, ptr, "from", true);
        auto to = stateRef(tj, ptr, "to", false);
        bool ok = from && to;
        if (auto trig = rd.Text(tj, ptr, "trigger", false)) {
            const int p = c.FindParameter(*trig);
            if (p < 0 || c.parameters[p].type != AnimParameterType::Trigger) {
                rd.Error(Join(ptr, "trigger"), "names no trigger parameter: \"" + *trig + "\"");
                ok = false;
            }
            t.trigger = p;
        }
        if (const Json* bools = rd.Member(tj, ptr, "bools", false)) {
            if (!bools->is_object()) {
                rd.Error(Join(ptr, "bools"), "must be an object of bool parameter names to true or false");
                ok = false;
            } else {
                for (auto it = bools->begin(); it != bools->end(); ++it) {
                    const int p = c.FindParameter(it.key());
                    if (p < 0 || c.parameters[p].type != AnimParameterType::Bool) {
                        rd.Error(Join(Join(ptr, "bools"), it.key()), "names no bool parameter");
                        ok = false;
                    } else if (!it->is_boolean()) {
                        rd.Error(Join(Join(ptr, "bools"), it.key()), "must be true or false");
                        ok = false;
                    } else {
                        t.bools.push_back({p, it->get<bool>()});
                    }
                }
            }
        }
        if (auto exit = rd.Number(tj, ptr, "exitTime", false, 0)) {
            t.hasExitTime = true;
            t.exitTime = *exit;
        }
        t.duration = rd.Number(tj, ptr, "duration", false, 0).value_or(0.0f);
        if (!tj.contains("trigger") && !tj.contains("bools") && !tj.contains("exitTime"))
            rd.Error(ptr, "needs a trigger, a bool condition or an exit time, or it would fire every frame");
        if (!ok) continue;
        t.from = *from;
        t.to = *to;
        c.transitions.push_back(std::move(t));
    }
}

}  // namespace

AnimControllerLoad ParseAnimatorController(const Json& doc, const std::string& file) {
    AnimControllerLoad out;
    Reader rd(file, out.errors);
    if (!rd.IsObject(doc, "")) return out;
    rd.OnlyKeys(doc, "", {"parameters", "entry", "states", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    c->name = std::filesystem::path(file).stem().string();
    ReadParameters(rd, doc, *c);
    ReadStates(rd, doc, *c);
    ReadTransitions(rd, doc, *c);
    if (auto entry = rd.Text(doc, "", "entry", true)) {
        c->entry = c->FindState(*entry);
        if (c->entry < 0) rd.Error("/entry", "names no state: \"" + *entry + "\"");
    }
    if (!out.errors.empty()) return out;
    for (AnimState& s : c->states) {
        s.bindingMask.assign(c->paths.size(), 0);
        for (const AnimCurve& cv : s.curves)
            s.bindingMask[cv.binding] |= static_cast<uint16_t>(1u << static_cast<int>(cv.property));
    }
    out.controller = std::move(c);
    return out;
}

AnimControllerLoad LoadAnimatorController(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string text, error;
    if (!ReadTextFile(file, text, error)) return {nullptr, {{name, "", error}}};
    Json doc;
    if (JsonTextError e; !ParseJsonText(text, doc, e)) return {nullptr, {{name, "", "is " + e.Message()}}};
    return ParseAnimatorController(doc, name);
}

// ---- the library ------------------------------------------------------------------------------

namespace {
std::map<std::string, std::shared_ptr<const AnimatorController>>& ControllerCache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::Get(const std::filesystem::path& file) {
    const std::string key = file.lexically_normal().string();
    auto& cache = ControllerCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    AnimControllerLoad load = LoadAnimatorController(file);
    for (const auto& e : load.errors) Debug::LogError(e.ToString());
    cache[key] = load.controller;
    return load.controller;
}

std::vector<AnimDataError> AnimatorControllerLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::vector<AnimDataError> all;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return {{folder.string(), "", "is not a folder"}};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        AnimControllerLoad load = LoadAnimatorController(f);
        if (load.controller) ControllerCache()[f.lexically_normal().string()] = load.controller;
        all.insert(all.end(), load.errors.begin(), load.errors.end());
    }
    return all;
}

void AnimatorControllerLibrary::Clear() { ControllerCache().clear(); }

}  // namespace rf
