#include "platform/input/key_event.h"

#include "platform/core/runtime.h"

namespace th {

void KeyEvent::onFrame() {
    if (runtime().input().released(key)) onReleased.invoke();
}

}  // namespace th
