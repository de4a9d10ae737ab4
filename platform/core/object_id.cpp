#include "platform/core/object_id.h"

namespace th {

std::vector<ObjectSlots::Slot>& ObjectSlots::slots() {
    static std::vector<Slot> s;
    return s;
}

std::vector<uint32_t>& ObjectSlots::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

ObjectId ObjectSlots::allocate(SceneObject* object) {
    auto& s = slots();
    uint32_t index;
    if (!freeList().empty()) {
        index = freeList().back();
        freeList().pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void ObjectSlots::release(ObjectId id) {
    if (!alive(id)) return;
    auto& slot = slots()[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeList().push_back(id.index);
}

}  // namespace th
