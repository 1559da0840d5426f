// EventDispatcherExtension: the helpers components use to reach the live bus. The component
// passed only names the caller; the call goes to EventDispatcher::Instance().
//   EventDispatcherExtension::PostEvent(this, EventID::HitEnemy, damage);
//   EventDispatcherExtension::RegisterListener(this, EventID::UpdateSlot, &MergeSlot::UpdateSlot);
#pragma once

#include <type_traits>

#include "game/core/event_dispatcher.h"

namespace rf {

class EventDispatcherExtension {
public:
    EventDispatcherExtension() = delete;

    static void RegisterListener(const Component* /*listener*/, EventID eventID, EventCallback callback) {
        EventDispatcher::Instance().RegisterListener(eventID, std::move(callback));
    }
    /// Registers `fn` of the listener itself, the usual case.
    template <class X, class Handler>
    requires std::is_member_function_pointer_v<Handler>
    static void RegisterListener(X* listener, EventID eventID, Handler fn) {
        EventDispatcher::Instance().RegisterListener(eventID, EventCallback::Bind(listener, fn));
    }
    /// Removes what the call above registered.
    template <class X, class Handler>
    requires std::is_member_function_pointer_v<Handler>
    static void RemoveListener(X* listener, EventID eventID, Handler fn) {
        EventDispatcher::Instance().RemoveListener(eventID, EventCallback::Bind(listener, fn));
    }
    static void PostEvent(const Component* /*sender*/, EventID eventID, const EventParam& param) {
        EventDispatcher::Instance().PostEvent(eventID, param);
    }
    static void PostEvent(const Component* /*sender*/, EventID eventID) {
        EventDispatcher::Instance().PostEvent(eventID, EventParam{});
    }
};

}  // namespace rf
