// ActionList: what a button (or any UI event) runs when it fires: actions bound to code, or to
// an operation by name on a component so that scenes and templates can bind them as data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/description.h"

namespace rf {

// - Actions run in the order they were added; the list is copied before running, so an action
//   may add or remove actions without disturbing the current run.
// - A by-name action whose target is gone, or whose operation fails, is logged and skipped.
// - Copying a template remaps by-name targets inside it (the description registers them);
//   code actions are copied as they are, so bind by name in templates.
class ActionList {
public:
    struct Action {
        std::function<void()> code;
        Ref<Component> target;
        std::string op;
        std::vector<Json> args;
    };

    void AddListener(std::function<void()> code) { actions_.push_back({std::move(code), nullptr, {}, {}}); }
    void AddListener(Component* target, std::string op, std::vector<Json> args = {}) {
        actions_.push_back({nullptr, Ref<Component>(target), std::move(op), std::move(args)});
    }
    void RemoveAllListeners() { actions_.clear(); }
    std::size_t Count() const { return actions_.size(); }
    const std::vector<Action>& Actions() const { return actions_; }
    std::vector<Action>& Actions() { return actions_; }
    /// Runs every action. `owner` names the list's component in error messages.
    void Invoke(const Object* owner = nullptr) const;
    /// "Type.Op" per by-name action ("<code>" for code), for inspection.
    std::vector<std::string> Describe() const;
    /// The indexes of by-name actions whose target offers no such operation (each would log
    /// an error when it runs): what check-data reports.
    std::vector<std::size_t> Unanswered() const;

private:
    std::vector<Action> actions_;
};

/// An action list in a file: [{"target": path, "component": type, "op": name, "args": [...]}].
/// Without "component" the action goes to the target object's transform, whose SetActive
/// shows or hides the object. Setting a list replaces every action it had.
template <>
struct FieldFromJson<ActionList> {
    static std::string Read(const Json& j, ActionList& out, const FieldContext& ctx);
};

template <>
struct RefVisit<ActionList> {
    static constexpr bool has = true;
    static void Visit(ActionList& list, const std::function<void(RefBase&)>& f) {
        for (auto& a : list.Actions()) f(a.target);
    }
};

}  // namespace rf
