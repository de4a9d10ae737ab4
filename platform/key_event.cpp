#include "platform/key_event.h"

#include "platform/runtime.h"

namespace th {

void KeyEvent::onFrame() {
    if (runtime().input().released(key)) onReleased.invoke();
}

}  // namespace th
