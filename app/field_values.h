#pragma once
// A field's stored value and the script's values: reading one as the other, and writing a script value
// into the C++ type a field stores, where the conversion is exact. The plain kinds
// (platform/core/value_kinds.h) each have one description here; enumerations and references, which
// need their type's names or the scene, are written out beside them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/script_value.h"
#include "platform/core/reflection.h"

namespace th {

// "an int", "a list of TestWheel", "a reference to TestRig".
std::string aType(const TypeDesc& type);
// What a script may write into a field of this type: "[x, y, z]", "a value of Terrain (Mud, Sand)".
std::string takes(const TypeDesc& type);

bool isRefType(const TypeDesc& type);  // an object or a component reference

// The names of the axes of a vector or colour kind ("x", "y", "z"; "r", "g", "b", "a"); empty for
// the other kinds.
std::span<const std::string_view> axisNames(ValueKind kind);

// The value stored at `address` as a field of type `type`; lists, records and events as their text.
Value valueAt(const TypeDesc& type, void* address);
// The value a component keeps by name.
Value valueOfArg(const OpArg& arg);

// The kinds a script reads and writes whole, and a property passes whole through its get and set: the
// plain kinds, enumerations and object references.
bool passesWhole(ValueKind kind);
// Calls fn with a value-initialised temporary of the C++ type that a property of this type passes;
// false, without a call, for a kind that does not pass whole.
bool withPropertySlot(const TypeDesc& type, const std::function<void(void* slot)>& fn);
// Writes `value` at `address` as a field of type `type` (a kind that passes whole); false, leaving the
// field as it was, when the value does not convert exactly.
bool writeAt(const TypeDesc& type, const Value& value, void* address);

// The exact conversions: a whole number in range to an int32, a number in range to a float, a vector
// of n numbers to n floats.
bool toInt32(const Value& value, int32_t& out);
bool toFloat(const Value& value, float& out);
bool toAxes(const Value& value, size_t n, float* out);

}  // namespace th
