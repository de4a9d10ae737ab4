/*
 * Turns the overlaps of each physics step into enter, stay and exit calls on components. A step
 * runs beginStep, then addOverlap for each overlap, then endStep, which compares the sorted pairs
 * with the previous step's and decides the whole list of calls before making the first. Since
 * callbacks can change the scene, stillValid guards the calls.
 */
#include "platform/physics/trigger_contacts.h"

#include <algorithm>
#include <string>

#include "platform/core/guard.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace th {

void TriggerContacts::addOverlap(Collider& a, Collider& b) {
    Pair p;
    p.a = &a;
    p.b = &b;
    // Puts the lower membership first, so overlaps reported as (7, 3) and (3, 7) become the same
    // pair. Sorting, removing duplicates and the comparison between steps rely on this.
    if (b.membership() < a.membership()) std::swap(p.a, p.b);
    p.first = p.a->membership();
    p.second = p.b->membership();
    p.aObject = p.a->object().id();
    p.bObject = p.b->object().id();
    current_.push_back(p);
}

bool TriggerContacts::before(const Pair& x, const Pair& y) {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
}

void TriggerContacts::endStep() {
    std::sort(current_.begin(), current_.end(), before);
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());

    calls_.clear();
    size_t i = 0, j = 0;
    // Walks both sorted lists together. Previous (1,2), (1,4) and current (1,4), (2,3) give Exit
    // (1,2), Stay (1,4), Enter (2,3).
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && before(previous_[i], current_[j]))) {
            calls_.push_back({Kind::Exit, previous_[i++]});
        } else if (i == previous_.size() || before(current_[j], previous_[i])) {
            calls_.push_back({Kind::Enter, current_[j++]});
        } else {
            calls_.push_back({Kind::Stay, current_[j++]});
            ++i;
        }
    }
    // From here on the callbacks may end pairs (forget), so the new state is in place first.
    previous_.swap(current_);
    for (size_t k = 0; k < calls_.size(); ++k) {
        // A copy, because a callback that reaches clear() empties calls_ while this loop runs.
        const Call call = calls_[k];
        if (!stillValid(call.pair)) continue;
        callObject(call.kind, *call.pair.a, *call.pair.b, call.pair);
        if (!stillValid(call.pair)) continue;
        callObject(call.kind, *call.pair.b, *call.pair.a, call.pair);
    }
    calls_.clear();
}

// Calls already decided stay in calls_; endStep tests each with stillValid before making it.
void TriggerContacts::forget(uint64_t membership) {
    auto involved = [membership](const Pair& p) { return p.first == membership || p.second == membership; };
    std::erase_if(previous_, involved);
    std::erase_if(current_, involved);
}

void TriggerContacts::clear() {
    previous_.clear();
    current_.clear();
    calls_.clear();
}

bool TriggerContacts::stillValid(const Pair& p) {
    // The ids are tested first: only while both objects are alive may the collider pointers be
    // followed.
    return ObjectSlots::alive(p.aObject) && ObjectSlots::alive(p.bObject) && p.a->membership() == p.first &&
           p.b->membership() == p.second;
}

void TriggerContacts::callObject(Kind kind, Collider& self, Collider& other, const Pair& pair) {
    static const std::string enterName = "onTriggerEnter", stayName = "onTriggerStay", exitName = "onTriggerExit";
    const std::string& name = kind == Kind::Enter ? enterName : kind == Kind::Stay ? stayName : exitName;
    SceneObject& object = self.object();
    // Callbacks may add components, deactivate or destroy either object: re-check before every call.
    for (size_t i = 0; stillValid(pair) && i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.started() || !c.isActiveAndEnabled()) continue;
        runGuarded(c, name, [&] {
            switch (kind) {
                case Kind::Enter: c.onTriggerEnter(other); break;
                case Kind::Stay: c.onTriggerStay(other); break;
                case Kind::Exit: c.onTriggerExit(other); break;
            }
        });
    }
}

}  // namespace th
