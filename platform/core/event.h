#pragma once
// Events of controls and volumes (a button's click, a slider's change, a key let go) and their bindings:
// each binding calls an operation of a component on a target object, as a scene file names them.
#include <string>
#include <vector>

#include "platform/core/op_arg.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;

struct Binding {
    Ref<SceneObject> target;
    std::string component;  // component type on the target
    std::string operation;
    std::vector<OpArg> args;  // as written in the scene; none means "the event's own value, if any"
};

class Event {
public:
    std::vector<Binding> bindings;
    // Calls every binding in order; `value` reaches operations that take one and were bound without
    // an argument (a slider's new value, a toggle's state).
    void invoke(const OpArg& value = {}) const;
};

}  // namespace th
