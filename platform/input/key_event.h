#pragma once
// Turns a key into a scene event: when the key is let go while the object is shown, the bindings of
// `onReleased` run. Acting on the release means a key still held cannot carry over into the screen the
// event opens.
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace th {

class KeyEvent : public Component {
public:
    static void registerType();

    std::string key = "Escape";
    Event onReleased;

    void onFrame() override;
};

}  // namespace th
