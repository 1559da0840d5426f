// Running bound actions.
#include "engine/ui/action_list.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

// Runs, checks and reads lists of actions, each either a code callback or an operation called by
// name on a component. Reading from JSON resolves the path to an object, picks a component on it
// and checks the operation and its argument count, so a bad entry is refused before it can be
// bound. Invoke looks the target up again through its Ref on every run and reports problems
// against owner; code takes precedence over op, and an entry with neither is passed over.
void ActionList::Invoke(const Object* owner) const {
    // The copy also keeps the callable being run alive if its own action clears or replaces the
    // list.
    const std::vector<Action> run = actions_;
    for (const Action& a : run) {
        if (a.code) {
            a.code();
            continue;
        }
        if (a.op.empty()) continue;
        Component* target = a.target.Get();
        if (!target) {
            Debug::LogError(fmt::format("action '{}' skipped: its target is gone", a.op), owner);
            continue;
        }
        OpResult r = target->CallOp(a.op, a.args);
        if (!r.ok) Debug::LogError(fmt::format("action {}.{} failed: {}", target->Type().name, a.op, r.error), owner);
    }
}

// Code actions and actions whose target is gone are left out. The indexes point into Actions(), so
// they go stale once the list changes.
std::vector<std::size_t> ActionList::Unanswered() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (const Component* t = actions_[i].target.Get(); !actions_[i].code && t && !t->Type().FindOp(actions_[i].op))
            out.push_back(i);
    return out;
}

std::vector<std::string> ActionList::Describe() const {
    std::vector<std::string> out;
    for (const Action& a : actions_) {
        if (a.code) {
            out.emplace_back("<code>");
        } else if (Component* t = a.target.Get()) {
            out.push_back(t->Type().name + "." + a.op);
        } else {
            out.push_back("<gone>." + a.op);
        }
    }
    return out;
}

// Returns an empty string on success, otherwise a message naming the first bad entry by its
// zero-based index. Entries collect in a local list, so an error in the third leaves out as it
// was.
std::string FieldFromJson<ActionList>::Read(const Json& j, ActionList& out, const FieldContext& ctx) {
    if (!j.is_array()) return "expected a list of actions, got " + detail::TypeWord(j);
    ActionList list;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& a = j[i];
        const std::string at = "action " + std::to_string(i) + ": ";
        if (!a.is_object()) return at + "expected an object {target, component, op, args}";
        for (const auto& [key, value] : a.items())
            if (key != "target" && key != "component" && key != "op" && key != "args")
                return at + "unknown key '" + key + "'";
        if (!a.contains("op") || !a["op"].is_string()) return at + "needs \"op\", the operation's name";
        const std::string op = a["op"].get<std::string>();
        std::vector<Json> args;
        if (a.contains("args")) {
            if (!a["args"].is_array()) return at + "\"args\" must be a list";
            args.assign(a["args"].begin(), a["args"].end());
        }
        SceneObject* target = nullptr;
        const std::string path = a.value("target", std::string("."));
        if (!ctx.resolve) return at + "references cannot be set here";
        if (!a.value("target", Json("")).is_string()) return at + "\"target\" must be a path";
        target = ctx.resolve(path);
        if (!target) return at + "path '" + path + "' leads nowhere";
        Component* c = nullptr;
        if (a.contains("component")) {
            if (!a["component"].is_string()) return at + "\"component\" must be a type name";
            const std::string type = a["component"].get<std::string>();
            // The first component whose type name matches exactly wins; a null from ComponentAt
            // ends the search.
            for (std::size_t k = 0; Component* each = ComponentAt(target, k); ++k)
                if (each->Type().name == type) {
                    c = each;
                    break;
                }
            if (!c) return at + "object at '" + path + "' has no " + type;
        } else {
            c = target->transform();
        }
        const OpInfo* info = c->Type().FindOp(op);
        if (!info) return at + c->Type().name + " has no operation '" + op + "'";
        // Only the number of arguments is compared: an operation of arity 2 given ["x"] is refused
        // with "takes 2 argument(s), got 1".
        if (info->arity != static_cast<int>(args.size()))
            return at + c->Type().name + "." + op + " takes " + std::to_string(info->arity) + " argument(s), got " +
                   std::to_string(args.size());
        list.AddListener(c, op, std::move(args));
    }
    out = std::move(list);
    return {};
}

}  // namespace rf
