#pragma once
// The kinds of field value, and the plain ones among them: a plain kind is stored as one C++ type and
// needs nothing but its value (no names, no links into the scene). Each plain kind is described once,
// here, by its C++ type; what reads or writes field values visits that list, so a plain kind added here
// fails to compile wherever a reader or writer lacks it (scene files: platform/scene_files/scene_file.cpp;
// the script driver: app/field_values.cpp).
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/math.h"

namespace th {

enum class ValueKind { Bool, Int, Float, String, Vec2, Vec3, Color, Enum, ObjectRef, ComponentRef, Record, List, Event };

// The description of a plain kind, by its C++ type: the kind and the type's name in messages.
template <class T>
struct PlainKind;
template <ValueKind K>
struct PlainKindOf {
    static constexpr ValueKind kind = K;
};
template <> struct PlainKind<bool> : PlainKindOf<ValueKind::Bool> { static constexpr std::string_view name = "bool"; };
template <> struct PlainKind<int32_t> : PlainKindOf<ValueKind::Int> { static constexpr std::string_view name = "int"; };
template <> struct PlainKind<float> : PlainKindOf<ValueKind::Float> { static constexpr std::string_view name = "float"; };
template <> struct PlainKind<std::string> : PlainKindOf<ValueKind::String> { static constexpr std::string_view name = "string"; };
template <> struct PlainKind<Vec2> : PlainKindOf<ValueKind::Vec2> { static constexpr std::string_view name = "vector2"; };
template <> struct PlainKind<Vec3> : PlainKindOf<ValueKind::Vec3> { static constexpr std::string_view name = "vector3"; };
template <> struct PlainKind<Color> : PlainKindOf<ValueKind::Color> { static constexpr std::string_view name = "colour"; };

template <class... T>
struct PlainTypeList {};
// Every plain kind's C++ type, once.
using PlainTypes = PlainTypeList<bool, int32_t, float, std::string, Vec2, Vec3, Color>;

template <class T>
inline constexpr bool isPlainType = requires { PlainKind<T>::kind; };

// Calls fn(std::type_identity<T>{}) for each plain type T, in the list's order.
template <class Fn>
void forEachPlainType(Fn&& fn) {
    [&]<class... T>(PlainTypeList<T...>) { (fn(std::type_identity<T>{}), ...); }(PlainTypes{});
}

// Calls fn(std::type_identity<T>{}) with the C++ type T of a plain kind; false, without a call, for a
// kind that is not plain.
template <class Fn>
bool withPlainType(ValueKind kind, Fn&& fn) {
    return [&]<class... T>(PlainTypeList<T...>) {
        return ((kind == PlainKind<T>::kind ? (fn(std::type_identity<T>{}), true) : false) || ...);
    }(PlainTypes{});
}

}  // namespace th
