#include "platform/input/key_event.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"

namespace th {

void KeyEvent::onFrame() {
    if (runtime().input().released(key)) onReleased.invoke();
}

void KeyEvent::registerType() {
    registerComponent<KeyEvent>("KeyEvent").field("key", &KeyEvent::key).field("onReleased", &KeyEvent::onReleased);
}

}  // namespace th
