/*
 * Hands out numbered slots for scene objects and takes them back, reusing a freed slot under its
 * next generation.
 */
#include "platform/core/object_id.h"

namespace th {

ObjectId ObjectSlots::allocate(SceneObject* object) {
    auto& s = slots_;
    uint32_t index;
    if (!freeList_.empty()) {
        index = freeList_.back();
        freeList_.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = object;
    return {index, s[index].generation};
}

void ObjectSlots::release(ObjectId id) {
    if (!alive(id)) return;
    auto& slot = slots_[id.index];
    slot.object = nullptr;
    // On overflow 0 is skipped, since alive() refuses it: 4294967295 moves on to 1.
    if (++slot.generation == 0) slot.generation = 1;
    freeList_.push_back(id.index);
    ++releases_;
}

}  // namespace th
