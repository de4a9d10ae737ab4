#pragma once
// The trigger pairs of one physics world from step to step, and the calls they cause: onTriggerEnter on
// the first step of an overlap, onTriggerStay on every later step of it, onTriggerExit on the first step
// without it. Each call reaches every started, active and enabled component of both colliders' objects,
// with the other collider as argument. Calls go out in a fixed order: pairs by the order in which their
// colliders joined the world, the earlier collider's object first.
#include <cstdint>
#include <vector>

#include "platform/core/object_id.h"

namespace th {

class Collider;

class TriggerContacts {
public:
    // This step's overlaps, in any order; a pair given twice counts once.
    void beginStep() { current_.clear(); }
    void addOverlap(Collider& a, Collider& b);
    // Compares this step's overlaps with the last step's and makes the calls.
    void endStep();
    // The collider left the world: its pairs end without a call into it or its partners.
    void forget(uint64_t membership);
    void clear();

private:
    struct Pair {
        uint64_t first = 0, second = 0;  // the colliders' memberships, first < second
        Collider* a = nullptr;
        Collider* b = nullptr;
        ObjectId aObject, bObject;
    };
    enum class Kind { Enter, Stay, Exit };
    struct Call {
        Kind kind;
        Pair pair;
    };

    static bool before(const Pair& x, const Pair& y);
    static bool same(const Pair& x, const Pair& y) { return x.first == y.first && x.second == y.second; }
    // Both colliders still live and in the world they were in when the call was decided.
    static bool stillValid(const Pair& p);
    static void callObject(Kind kind, Collider& self, Collider& other, const Pair& pair);

    std::vector<Pair> previous_, current_;
    std::vector<Call> calls_;
};

}  // namespace th
