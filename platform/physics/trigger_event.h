#pragma once
// Turns a trigger volume into a scene event: when a collider with the given tag enters, the bindings of
// `onEnter` run. A truck enters with several colliders in the same step (body, sensors), so by default
// only the first entry fires; clear `once` for an event that fires on every entry.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

class TriggerEvent : public Component {
public:
    static void registerType();

    std::string tag = "Player";
    bool once = true;
    bool fired = false;
    Event onEnter;

    void onTriggerEnter(Collider& other) override;
};

}  // namespace th
