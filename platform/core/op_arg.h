#pragma once
// Arguments of registered operations, kept apart from the registry so the headers of controls and of
// components with named values stay small.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace th {

class Component;

// Argument of an operation: the value passed by a binding, a delayed call or a script.
using OpArg = std::variant<std::monostate, bool, int32_t, float, std::string>;

// "nothing", "true", "3", "2.5", "\"Snow\"": an argument as messages show it.
std::string describeArg(const OpArg& arg);

// Calls the operation `name` on `component` with `args`, coercing them; errors are logged, never thrown.
bool callOperation(Component& component, std::string_view name, const std::vector<OpArg>& args);

}  // namespace th
