/*
 * Turns a failed callback into one error line that names the component type, the callback, the
 * object's path and the cause.
 */
#include "platform/core/guard.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {
std::string where(const Component& component, const std::string& callback) {
    return component.typeName() + "." + callback + " on \"" + component.object().path() + "\"";
}
}  // namespace

void reportMissingReference(const Component& component, const std::string& callback, const MissingReference& e) {
    // The exception gives only the empty reference's address, so the component's fields are
    // searched by it; if none matches, the target type has to do.
    std::string field = describeFieldAt(component, e.refAddress());
    if (field.empty()) field = "a reference to " + e.targetType();
    logError("missing reference in " + where(component, callback) + ": " + field + " is empty");
}

void reportCallbackError(const Component& component, const std::string& callback, const std::exception& e) {
    logError("error in " + where(component, callback) + ": " + e.what());
}

}  // namespace th
