#pragma once
// A field's stored value and the script's values: reading one as the other, and converting a script
// value into the C++ type the field stores, where the conversion is exact.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script_value.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

// "an int", "a list of TestWheel", "a reference to TestRig".
std::string aType(const TypeDesc& type);
// What a script may write into a field of this type: "[x, y, z]", "a value of Terrain (Mud, Sand)".
std::string takes(const TypeDesc& type);

bool isRefType(const TypeDesc& type);  // an object or a component reference

// The value stored at `address` as a field of type `type`; lists, records and events as their text.
Value valueAt(const TypeDesc& type, void* address);
// The value a component keeps by name.
Value valueOfArg(const OpArg& arg);

// Storage through which a property passes its value, one slot for each kind a script can read or write.
struct FieldSlots {
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    Vec2 v2;
    Vec3 v3;
    Color c;
    alignas(int32_t) unsigned char e[sizeof(int32_t)] = {};
    Ref<SceneObject> o;

    // The slot for that kind, or nullptr for a kind a script cannot pass whole.
    void* slot(ValueKind kind);
};

// The exact conversions: a whole number in range to an int32, a number in range to a float, a vector
// of n numbers to n floats.
bool toInt32(const Value& value, int32_t& out);
bool toFloat(const Value& value, float& out);
bool toAxes(const Value& value, size_t n, float* out);

// Puts `value` into the slot of `type` (not a component reference); false when it does not convert.
bool convertInto(const TypeDesc& type, const Value& value, FieldSlots& slots);
// Stores the slot of `type` at a field's address.
void storeAt(const TypeDesc& type, const FieldSlots& slots, void* address);

}  // namespace th
