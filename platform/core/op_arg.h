#pragma once
// Arguments of registered operations, and calls prepared from them: the operation found once on a
// component type, its arguments converted once to what it takes, then run as often as needed. Bindings,
// delayed calls and the script driver's call line all go through prepareCall, so they accept the same
// arguments and refuse the rest with the same messages. Kept apart from the registry so the headers of
// controls and of components with named values stay small.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace th {

class Component;
struct ComponentType;
struct OpDesc;

// Argument of an operation: the value passed by a binding, a delayed call or a script.
using OpArg = std::variant<std::monostate, bool, int32_t, float, std::string>;

// "nothing", "true", "3", "2.5", "\"Snow\"": an argument as messages show it.
std::string describeArg(const OpArg& arg);

struct PreparedCall {
    const OpDesc* op = nullptr;
    std::vector<OpArg> args;  // already converted to the parameters' types

    // On a component of the type the call was prepared for (or one derived from it).
    void run(Component& component) const;
};

// Why a call cannot be made.
struct CallError {
    enum class Fault {
        NoTarget,       // a binding's target object, or its component of the named type, is missing
        NoOperation,
        ArgumentCount,
        Argument,       // an argument does not convert to its parameter's type
    };
    Fault fault = Fault::NoOperation;
    std::string message;  // the line to report, naming the type and the operation
    std::string reason;   // Argument only: what is wrong with it, without those names
};

// Finds the operation `op` on `type` or its bases (the one taking that many arguments when several share
// the name) and converts `args` for it. False, with `error` set, when there is no such operation, the
// number of arguments differs, or one of them does not convert.
bool prepareCall(const ComponentType& type, std::string_view op, std::vector<OpArg> args, PreparedCall& out,
                 CallError& error);
// The same for an operation already found; `type` names it in messages.
bool prepareCall(const ComponentType& type, const OpDesc& op, std::vector<OpArg> args, PreparedCall& out,
                 CallError& error);

// Prepares and runs the operation `name` on `component`; a call that cannot be made is logged, never thrown.
bool callOperation(Component& component, std::string_view name, const std::vector<OpArg>& args);

}  // namespace th
