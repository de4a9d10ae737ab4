#include "platform/core/event.h"

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

void Event::invoke(const OpArg& value) const {
    // A copy: a bound operation may change the very control that raised the event.
    std::vector<Binding> copy = bindings;
    for (auto& b : copy) {
        SceneObject* target = b.target.get();
        if (!target) {
            logError("binding to " + b.component + "." + b.operation + ": its target object is gone");
            continue;
        }
        const ComponentType* type = TypeRegistry::get().find(b.component);
        Component* c = type ? target->getComponent(*type) : nullptr;
        if (!c) {
            logError("binding to " + b.component + "." + b.operation + ": no " + b.component + " on " + target->path());
            continue;
        }
        const OpDesc* op = c->type().findOp(b.operation, b.args.size());
        std::vector<OpArg> args = b.args;
        if (args.empty() && op && op->params.size() == 1 && !std::holds_alternative<std::monostate>(value))
            args.push_back(value);
        runGuarded(*c, "binding " + b.operation, [&] { callOperation(*c, b.operation, args); });
    }
}

}  // namespace th
