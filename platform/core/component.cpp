/*
 * Connects a component to its scene object and to the current Runtime. Activity is worked out from
 * the component's own switch and its object's state, while routines and delayed calls are handed
 * to the runtime with this component as their owner, so no schedule is kept here.
 */
#include "platform/core/component.h"

#include "platform/core/component_memory.h"

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {

void* Component::operator new(std::size_t size) { return component_memory::allocate(size); }
void Component::operator delete(void* block, std::size_t size) { component_memory::release(block, size); }

const std::string& Component::typeName() const { return type_->name; }

// The flag changes before the runtime is told, so code run from that call already sees the new
// value. On an inactive object the value is only stored.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->activeInHierarchy()) Runtime::current().componentEnabledChanged(*this);
}

bool Component::inLiveScene() const { return object_ && object_->live(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

Runtime& Component::runtime() const { return Runtime::current(); }

void Component::startRoutine(Routine routine) { Runtime::current().startRoutine(*this, std::move(routine)); }
void Component::stopAllRoutines() { Runtime::current().stopRoutines(*this); }

void Component::invoke(const std::string& operation, float delay) {
    // The -1 stands where invokeRepeating passes its interval, as a single call has none.
    Runtime::current().addInvoke(*this, operation, delay, -1);
}
void Component::invokeRepeating(const std::string& operation, float first, float every) {
    Runtime::current().addInvoke(*this, operation, first, every);
}
void Component::cancelInvoke(const std::string& operation) { Runtime::current().cancelInvoke(*this, &operation); }
// A null name means every pending call of this component, where the overload above passes one
// operation.
void Component::cancelInvoke() { Runtime::current().cancelInvoke(*this, nullptr); }
bool Component::isInvoking(const std::string& operation) const {
    return Runtime::current().isInvoking(*this, operation);
}

}  // namespace th
