// Object identity: ids from a 64-bit counter, slots with generations for weak handles.
#include "engine/core/object.h"

namespace rf {

uint64_t ObjectRegistry::NextId() {
    static uint64_t next = 0;
    return ++next;
}

std::size_t ObjectRegistry::LiveCount() { return Slots().size() - 1 - FreeSlots().size(); }

Object::Object() { Register(); }

Object::Object(const Object&) { Register(); }

void Object::Register() {
    auto& slots = ObjectRegistry::Slots();
    auto& free = ObjectRegistry::FreeSlots();
    id_ = ObjectRegistry::NextId();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[slot_].object = this;
    generation_ = slots[slot_].generation;
}

Object::~Object() {
    auto& s = ObjectRegistry::Slots()[slot_];
    s.object = nullptr;
    ++s.generation;
    ObjectRegistry::FreeSlots().push_back(slot_);
}

}  // namespace rf
