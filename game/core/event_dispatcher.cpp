// The event bus: the live-bus rule, registration, removal and delivery.
#include "game/core/event_dispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/game_wide_state.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {

namespace {
constexpr const char* kEventNames[kEventIDCount] = {
#define RF_EVENT_ID_NAME(name, number) #name,
    RF_EVENT_IDS(RF_EVENT_ID_NAME)
#undef RF_EVENT_ID_NAME
};
}  // namespace

RF_GAME_WIDE_STATE("EventDispatcher", [] { EventDispatcher::s_instance = nullptr; });

const char* EventIDName(EventID id) {
    const int i = static_cast<int>(id);
    return i >= 0 && i < kEventIDCount ? kEventNames[i] : "?";
}

float EventParam::AsFloat(float fallback) const {
    if (const float* f = std::get_if<float>(&value_)) return *f;
    if (const int* i = std::get_if<int>(&value_)) return static_cast<float>(*i);
    Debug::LogError("event payload is not a number");
    return fallback;
}

int EventParam::AsInt(int fallback) const {
    if (const int* i = std::get_if<int>(&value_)) return *i;
    if (const float* f = std::get_if<float>(&value_)) return static_cast<int>(*f);
    Debug::LogError("event payload is not a number");
    return fallback;
}

RF_COMPONENT_IMPL(EventDispatcher)

void EventDispatcher::Describe(Description<EventDispatcher>& d) {
    d.Passive();
    d.Field("_listeners", [](const EventDispatcher& b) {
        Json out = Json::object();
        for (int i = 0; i < kEventIDCount; ++i)
            if (b._listeners[i].present) out[kEventNames[i]] = b._listeners[i].list ? b._listeners[i].list->size() : 0;
        return out;
    });
}

EventDispatcher& EventDispatcher::Instance() {
    if (EventDispatcher* live = s_instance.Get()) return *live;
    SceneObject* holder = SceneObject::Create("Singleton - EventDispatcher");
    EventDispatcher* bus = holder->AddComponent<EventDispatcher>();
    s_instance = bus;  // Awake has done the same when the holder is active
    return *bus;
}

void EventDispatcher::Awake() {
    EventDispatcher* live = s_instance.Get();
    if (live && live != this) {
        Destroy(gameObject());
        return;
    }
    s_instance = this;
}

void EventDispatcher::OnDestroy() {
    if (s_instance.Get() != this) return;
    ClearAllListener();
    s_instance = nullptr;
}

EventDispatcher::Entry* EventDispatcher::Slot(std::array<Entry, kEventIDCount>& all, EventID id) {
    const int i = static_cast<int>(id);
    assert(i >= 0 && i < kEventIDCount && "not an EventID");
    return i >= 0 && i < kEventIDCount ? &all[i] : nullptr;
}

EventDispatcher::List& EventDispatcher::Writable(Entry& e) {
    // Main thread only: use_count is exact. A list a post holds is copied, never edited.
    if (!e.list)
        e.list = std::make_shared<List>();
    else if (e.list.use_count() > 1)
        e.list = std::make_shared<List>(*e.list);
    return *e.list;
}

void EventDispatcher::RegisterListener(EventID eventID, EventCallback callback) {
    Entry* e = Slot(_listeners, eventID);
    if (!e || !callback) return;
    e->present = true;
    Writable(*e).push_back(std::move(callback));
}

void EventDispatcher::RemoveListener(EventID eventID, const EventCallback& callback) {
    Entry* e = Slot(_listeners, eventID);
    if (!e || !e->present || !e->list) return;
    const List& current = *e->list;
    auto it = std::find(current.rbegin(), current.rend(), callback);
    if (it == current.rend()) return;
    const auto index = static_cast<std::ptrdiff_t>(current.rend() - it) - 1;
    List& list = Writable(*e);
    list.erase(list.begin() + index);
}

void EventDispatcher::PostEvent(EventID eventID, const EventParam& param) {
    Entry* e = Slot(_listeners, eventID);
    if (!e || !e->present) return;
    if (!e->list || e->list->empty()) {
        e->present = false;
        e->list.reset();
        return;
    }
    // The snapshot keeps the list alive and unchanged even if a handler clears this bus.
    const std::shared_ptr<List> snapshot = e->list;
    for (const EventCallback& cb : *snapshot) cb(param);
}

void EventDispatcher::ClearAllListener() {
    for (Entry& e : _listeners) e = Entry{};
}

bool EventDispatcher::HasEntry(EventID eventID) const {
    const int i = static_cast<int>(eventID);
    return i >= 0 && i < kEventIDCount && _listeners[i].present;
}

std::size_t EventDispatcher::ListenerCount(EventID eventID) const {
    const int i = static_cast<int>(eventID);
    if (i < 0 || i >= kEventIDCount || !_listeners[i].list) return 0;
    return _listeners[i].list->size();
}

}  // namespace rf
