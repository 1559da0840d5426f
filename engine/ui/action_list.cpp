// Running bound actions.
#include "engine/ui/action_list.h"

#include "engine/core/log.h"

namespace rf {

void ActionList::Invoke(const Object* owner) const {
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

}  // namespace rf
