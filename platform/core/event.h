#pragma once
// Events of controls and volumes (a button's click, a slider's change, a key let go) and their bindings:
// each binding calls an operation of a component on a target object, as a scene file names them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/op_arg.h"
#include "platform/core/ref.h"

namespace th {

class SceneObject;
struct BoundCall;

struct Binding {
    Ref<SceneObject> target;
    std::string component;  // component type on the target
    std::string operation;
    std::vector<OpArg> args;  // as written in the scene; none means "the event's own value, if any"
    // The target's path from the scene's roots, when the scene file named it so. A target that goes
    // (or is on its way out) is looked for again there: a menu's button bound to a controller that
    // survives scene loads reaches the survivor once the menu's own copy of it has given way.
    std::string path{};

    // Finds what the names lead to (the component type, the target's component of that type, the
    // operation with its arguments converted) and keeps it, so a click looks nothing up by name. Scene
    // files resolve their bindings as they load; a binding made in code resolves at its first call.
    // False with the reason when the call cannot be made; a component not on the target yet is looked for
    // again at the next call. The names and arguments are read once: to change them, put a new Binding in
    // place (a new target is noticed).
    bool resolve(CallError& error) const;

    // What resolve found, shared by copies of the binding.
    mutable std::shared_ptr<BoundCall> bound{};  // the braces let code write Binding{target, type, op, args}
};

class Event {
public:
    std::vector<Binding> bindings;
    // Calls every binding in order; `value` reaches operations that take one and were bound without
    // an argument (a slider's new value, a toggle's state).
    void invoke(const OpArg& value = {}) const;
};

}  // namespace th
