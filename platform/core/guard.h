#pragma once
// Runs one callback of a component and keeps its failure to itself: a missing reference or any other
// error ends only that callback, with one log line naming the component, the callback and the field.
#include <exception>
#include <string>
#include <utility>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace th {

void reportMissingReference(const Component& component, const std::string& callback, const MissingReference& e);
void reportCallbackError(const Component& component, const std::string& callback, const std::exception& e);

template <class F>
bool runGuarded(const Component& component, const std::string& callback, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const MissingReference& e) {
        reportMissingReference(component, callback, e);
    } catch (const std::exception& e) {
        reportCallbackError(component, callback, e);
    }
    return false;
}

}  // namespace th
