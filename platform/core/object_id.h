#pragma once
// Generational handles for scene objects. A slot's generation moves on when its object is destroyed,
// so every handle to the old object reads as dead without touching the freed object.
#include <cstdint>
#include <vector>

namespace th {

class SceneObject;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    friend bool operator==(ObjectId a, ObjectId b) { return a.index == b.index && a.generation == b.generation; }
};

// Process-wide, so references kept in static fields stay safe across scene loads and runtimes.
class ObjectSlots {
public:
    static ObjectId allocate(SceneObject* object);
    static void release(ObjectId id);
    static bool alive(ObjectId id) {
        return id.generation != 0 && id.index < slots_.size() && slots_[id.index].generation == id.generation;
    }
    static SceneObject* get(ObjectId id) { return alive(id) ? slots_[id.index].object : nullptr; }
    // Moves on with every release: while it stands still, every object found alive is still alive.
    static uint64_t releases() { return releases_; }

private:
    struct Slot {
        uint32_t generation = 1;
        SceneObject* object = nullptr;
    };
    // Inline, so every liveness test is a bounds check and a compare; constant-initialised, so objects
    // made while other statics start up find them ready.
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> freeList_;
    static inline uint64_t releases_ = 0;
};

}  // namespace th
