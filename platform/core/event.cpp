#include "platform/core/event.h"

#include <array>
#include <span>

#include "platform/core/guard.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

// What a binding leads to. Made from the binding's names once; the component and the call are filled in
// when the target's component is first found.
struct BoundCall {
    Ref<SceneObject> target;
    ObjectId origin;   // the binding's own target, which `target` may have been moved on from
    std::string path;  // where to look for a target that went
    std::string component, operation;  // for messages
    std::vector<OpArg> args;           // as written
    std::string label;                 // "binding Pause": the callback a failure inside is reported under
    const ComponentType* type = nullptr;  // named by `component`; none when no type has that name

    // The target's first component of that type. A component leaves its object only with the object, and
    // new ones go after the old, so the first found stays the first for as long as the target lives.
    Ref<Component> found;
    bool callable = false;
    bool takesEventValue = false;  // bound without an argument to an operation that takes one
    PreparedCall call;             // when callable; for an event's value only the operation
    CallError problem;             // when not

    Component* findComponent(CallError& error);
    void followPath();
    void prepareFor(const Component& c);
    void run(const OpArg& value);
};

// The object now at the binding's path, when the one it had went or is going.
void BoundCall::followPath() {
    SceneObject* t = target.get();
    if ((t && !t->pendingDestroy()) || path.empty() || !Runtime::exists()) return;
    SceneObject* now = Runtime::current().find(path);
    if (!now || now == t || now->pendingDestroy()) return;
    target = now;
    found = {};
    callable = false;
}

Component* BoundCall::findComponent(CallError& error) {
    followPath();
    SceneObject* t = target.get();
    if (!t) {
        error = {CallError::Fault::NoTarget, "binding to " + component + "." + operation + ": its target object is gone",
                 {}};
        return nullptr;
    }
    if (Component* c = found.get()) return c;
    Component* c = type ? t->getComponent(*type) : nullptr;
    if (!c) {
        error = {CallError::Fault::NoTarget,
                 "binding to " + component + "." + operation + ": no " + component + " on " + t->path(), {}};
        return nullptr;
    }
    found = c;
    prepareFor(*c);
    return c;
}

void BoundCall::prepareFor(const Component& c) {
    // On the component's own type, which may derive from the named one.
    const ComponentType& own = c.type();
    const OpDesc* op = own.findOp(operation, args.size());
    takesEventValue = op && args.empty() && op->params.size() == 1;
    if (takesEventValue) {
        call.op = op;
        callable = true;
    } else {
        callable = prepareCall(own, operation, args, call, problem);
    }
}

void BoundCall::run(const OpArg& value) {
    CallError error;
    Component* c = findComponent(error);
    if (!c) {
        logError(error.message);
        return;
    }
    if (!callable) {
        logError(problem.message);
        return;
    }
    if (!takesEventValue) {
        runGuarded(*c, label, [&] { call.run(*c); });
        return;
    }
    // Converted at each call: what the event passes (a slider's float, a toggle's bool) varies.
    std::vector<OpArg> given;
    if (!std::holds_alternative<std::monostate>(value)) given.push_back(value);
    PreparedCall withValue;
    if (!prepareCall(c->type(), *call.op, std::move(given), withValue, error)) {
        logError(error.message);
        return;
    }
    runGuarded(*c, label, [&] { withValue.run(*c); });
}

namespace {
// The binding's bound call, made afresh when it has none yet or was given another target.
const std::shared_ptr<BoundCall>& boundOf(const Binding& b) {
    if (!b.bound || !(b.bound->origin == b.target.objectId())) {
        auto call = std::make_shared<BoundCall>();
        call->target = b.target;
        call->origin = b.target.objectId();
        call->path = b.path;
        call->component = b.component;
        call->operation = b.operation;
        call->args = b.args;
        call->label = "binding " + b.operation;
        call->type = TypeRegistry::get().find(b.component);
        b.bound = std::move(call);
    }
    return b.bound;
}
}  // namespace

bool Binding::resolve(CallError& error) const {
    BoundCall& call = *boundOf(*this);
    if (!call.findComponent(error)) return false;
    if (!call.callable) {
        error = call.problem;
        return false;
    }
    return true;
}

void Event::invoke(const OpArg& value) const {
    // Taken before any of them runs: a bound operation may change or remove the very control that raised
    // the event, and every binding it had still runs, as bound. Most events have one or two.
    constexpr size_t kInline = 4;
    const size_t n = bindings.size();
    std::array<std::shared_ptr<BoundCall>, kInline> few;
    std::vector<std::shared_ptr<BoundCall>> many(n > kInline ? n : 0);
    std::span<std::shared_ptr<BoundCall>> calls = n > kInline ? std::span(many) : std::span(few).first(n);
    for (size_t i = 0; i < n; ++i) calls[i] = boundOf(bindings[i]);
    for (auto& call : calls) call->run(value);
}

}  // namespace th
