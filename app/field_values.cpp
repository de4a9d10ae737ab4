/*
 * Translates between the bytes a field stores and the values a script handles, using the field's
 * type description. For the plain kinds, withPlainType turns the run-time kind into a C++ type,
 * and the matching ScriptKind supplies the wording, the axis names and both conversions.
 * Enumerations and references are handled in their own branches, because they need the type
 * description as well. Lists, records and events can only be read, as text, and reading them
 * recurses through valueAt for their parts.
 */
#include "app/field_values.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/core/scene_object.h"

namespace th {

// The range is tested on the wider integer before the cast, so 2147483648 is refused and does not
// wrap to a negative number.
bool toInt32(const Value& v, int32_t& out) {
    if (!isWhole(v) || v.integer < INT32_MIN || v.integer > INT32_MAX) return false;
    out = static_cast<int32_t>(v.integer);
    return true;
}

bool toFloat(const Value& v, float& out) {
    if (v.kind != Value::Kind::Int && v.kind != Value::Kind::Float) return false;
    double d = numberOf(v);
    // Checked before the cast, because converting a double beyond float's range is undefined; 1e39
    // is refused. Within the range the cast rounds to a float.
    if (std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

// The count must match exactly. A failure can leave out partly filled: [1, 1e39] stores the 1 and
// then returns false, so callers pass a scratch array and copy it only on success.
bool toAxes(const Value& v, size_t n, float* out) {
    if (v.kind != Value::Kind::Vector || v.axes.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::fabs(v.axes[i]) > FLT_MAX) return false;
        out[i] = static_cast<float>(v.axes[i]);
    }
    return true;
}

namespace {

constexpr std::string_view kVectorAxes[] = {"x", "y", "z"};
constexpr std::string_view kColorAxes[] = {"r", "g", "b", "a"};

// How a script reads and writes each plain kind: what it takes, the names of its axes, and the exact
// conversions to and from a script value. one for each C++ type in PlainTypes.
template <class T>
struct ScriptKind;

template <>
struct ScriptKind<bool> {
    static constexpr std::string_view takes = "true or false";
    static constexpr std::span<const std::string_view> axes{};
    static Value toValue(bool b) { return Value::ofBool(b); }
    static bool fromValue(const Value& v, bool& out) {
        // Only a real boolean is taken; the numbers 0 and 1 are refused.
        if (v.kind != Value::Kind::Bool) return false;
        out = v.boolean;
        return true;
    }
};

template <>
struct ScriptKind<int32_t> {
    static constexpr std::string_view takes = "an integer";
    static constexpr std::span<const std::string_view> axes{};
    static Value toValue(int32_t i) { return Value::ofInt(i); }
    // An enumeration value is no integer to a script, though it is stored as one.
    static bool fromValue(const Value& v, int32_t& out) { return v.kind != Value::Kind::Enum && toInt32(v, out); }
};

template <>
struct ScriptKind<float> {
    static constexpr std::string_view takes = "a number";
    static constexpr std::span<const std::string_view> axes{};
    static Value toValue(float f) { return Value::ofFloat(f); }
    // Whole numbers are accepted as well, so a script may write 3 into a float field.
    static bool fromValue(const Value& v, float& out) { return toFloat(v, out); }
};

template <>
struct ScriptKind<std::string> {
    static constexpr std::string_view takes = "a quoted string";
    static constexpr std::span<const std::string_view> axes{};
    static Value toValue(const std::string& s) { return Value::ofString(s); }
    static bool fromValue(const Value& v, std::string& out) {
        if (v.kind != Value::Kind::String) return false;
        out = v.text;
        return true;
    }
};

template <>
struct ScriptKind<Vec2> {
    static constexpr std::string_view takes = "[x, y]";
    // Shares the array with Vec3 but spans only its first two names, leaving out "z".
    static constexpr std::span<const std::string_view> axes{kVectorAxes, 2};
    static Value toValue(Vec2 v) { return Value::ofVector({v.x, v.y}); }
    static bool fromValue(const Value& v, Vec2& out) {
        float a[2];
        if (!toAxes(v, 2, a)) return false;
        out = {a[0], a[1]};
        return true;
    }
};

template <>
struct ScriptKind<Vec3> {
    static constexpr std::string_view takes = "[x, y, z]";
    static constexpr std::span<const std::string_view> axes{kVectorAxes, 3};
    static Value toValue(Vec3 v) { return Value::ofVector({v.x, v.y, v.z}); }
    static bool fromValue(const Value& v, Vec3& out) {
        float a[3];
        if (!toAxes(v, 3, a)) return false;
        out = {a[0], a[1], a[2]};
        return true;
    }
};

template <>
struct ScriptKind<Color> {
    static constexpr std::string_view takes = "[r, g, b, a]";
    static constexpr std::span<const std::string_view> axes{kColorAxes, 4};
    static Value toValue(Color c) { return Value::ofVector({c.r, c.g, c.b, c.a}); }
    static bool fromValue(const Value& v, Color& out) {
        float a[4];
        if (!toAxes(v, 4, a)) return false;
        out = {a[0], a[1], a[2], a[3]};
        return true;
    }
};

// A component reference is named after the component it points to, with a general wording when the
// type gives none. The article is left to aType.
std::string typeText(const TypeDesc& type) {
    if (type.kind == ValueKind::ComponentRef) {
        const ComponentType* t = type.componentType();
        return "reference to " + (t ? t->name : std::string("a component"));
    }
    return type.name;
}

// Builds the text for the kinds that have no single script value. Each part goes through valueAt,
// which calls back here for a list or record inside another, so nesting of any depth is written
// out.
std::string compositeText(const TypeDesc& type, void* address) {
    switch (type.kind) {
        case ValueKind::Record: {
            std::string out = "{";
            bool first = true;
            for (auto& f : type.fields) {
                // Properties pass through a get and set and are not read from an address, so they
                // are left out of the text.
                if (f.isProperty()) continue;
                // The separator depends on what has been written, not on the field's position,
                // since skipped properties may come first.
                out += (first ? "" : ", ") + f.name + " = " + formatValue(valueAt(*f.type, f.address(address)));
                first = false;
            }
            return out + "}";
        }
        case ValueKind::List: {
            std::string out = "[";
            size_t n = type.listSize(address);
            for (size_t i = 0; i < n; ++i)
                out += (i ? ", " : "") + formatValue(valueAt(*type.element, type.listAt(address, i)));
            return out + "]";
        }
        case ValueKind::Event: {
            size_t n = static_cast<const Event*>(address)->bindings.size();
            // Only the number of bindings is given: "event with 1 binding", but "event with 0
            // bindings".
            return "event with " + std::to_string(n) + (n == 1 ? " binding" : " bindings");
        }
        default: return "?";
    }
}

}  // namespace

std::string aType(const TypeDesc& type) {
    std::string name = typeText(type);
    // The empty test has to come first, as front() on an empty string is undefined. The article
    // follows the first letter, so "int" gives "an int" and "list of TestWheel" gives "a list of
    // TestWheel".
    bool vowel = !name.empty() && std::strchr("aeiouAEIOU", name.front()) != nullptr;
    return (vowel ? "an " : "a ") + name;
}

std::string takes(const TypeDesc& t) {
    switch (t.kind) {
        case ValueKind::Enum: {
            std::string names;
            for (auto& [n, v] : t.enumValues) names += (names.empty() ? "" : ", ") + n;
            return "a value of " + t.name + " (" + names + ")";
        }
        case ValueKind::ObjectRef: return "an object, as {PATH}, or none";
        case ValueKind::ComponentRef: {
            const ComponentType* c = t.componentType();
            return "a " + (c ? c->name : std::string("component")) + ", as {PATH}, or none";
        }
        default: {
            // This text stands for kinds that withPlainType does not know, such as lists and
            // records, because the lambda is then not called.
            std::string text = "nothing a script can write";
            withPlainType(t.kind, [&]<class T>(std::type_identity<T>) { text = ScriptKind<T>::takes; });
            return text;
        }
    }
}

bool isRefType(const TypeDesc& t) { return t.kind == ValueKind::ObjectRef || t.kind == ValueKind::ComponentRef; }

std::span<const std::string_view> axisNames(ValueKind kind) {
    // Stays empty for a kind that is not plain. The spans point at constants of static lifetime,
    // so callers may keep them.
    std::span<const std::string_view> names;
    withPlainType(kind, [&]<class T>(std::type_identity<T>) { names = ScriptKind<T>::axes; });
    return names;
}

Value valueAt(const TypeDesc& type, void* address) {
    switch (type.kind) {
        case ValueKind::Enum: {
            int32_t i = 0;
            std::memcpy(&i, address, sizeof i);  // enumerations are stored as 32-bit integers
            Value v;
            v.kind = Value::Kind::Enum;
            v.integer = i;
            // The value points at the type description and does not copy it, so the description
            // must outlive the value. The number is kept even when no name matches it.
            v.enumType = &type;
            return v;
        }
        case ValueKind::ObjectRef: return Value::ofObject(type.refObject(address));
        case ValueKind::ComponentRef: return Value::ofComponent(type.refComponent(address));
        case ValueKind::Record:
        case ValueKind::List:
        case ValueKind::Event: {
            Value v;
            // A composite value is a text snapshot of the field: later changes to the field do not
            // show in it, and writeAt has no conversion that would store it back.
            v.kind = Value::Kind::Composite;
            v.text = compositeText(type, address);
            return v;
        }
        default: {
            Value v;
            withPlainType(type.kind, [&]<class T>(std::type_identity<T>) {
                // The cast trusts the description: address must hold an object of exactly the C++
                // type that the kind stands for.
                v = ScriptKind<T>::toValue(*static_cast<const T*>(address));
            });
            return v;
        }
    }
}

Value valueOfArg(const OpArg& arg) {
    if (auto* b = std::get_if<bool>(&arg)) return Value::ofBool(*b);
    if (auto* i = std::get_if<int32_t>(&arg)) return Value::ofInt(*i);
    if (auto* f = std::get_if<float>(&arg)) return Value::ofFloat(*f);
    if (auto* s = std::get_if<std::string>(&arg)) return Value::ofString(*s);
    // An argument of another type gives a default-constructed value.
    return {};
}

bool passesWhole(ValueKind kind) {
    // The empty lambda does nothing; only the result matters, which tells whether the kind is a
    // plain one. Component references are not among these kinds, although valueAt can read them.
    return kind == ValueKind::Enum || kind == ValueKind::ObjectRef || withPlainType(kind, [](auto) {});
}

// The slot lives only for the duration of the call, so fn must fetch, use or pass on the value
// before it returns and must not keep the pointer.
bool withPropertySlot(const TypeDesc& type, const std::function<void(void* slot)>& fn) {
    if (type.kind == ValueKind::Enum) {
        // An enumeration's slot is a 32-bit integer, the same form that valueAt and writeAt copy,
        // so both work on a slot as they do on a field.
        int32_t e = 0;
        fn(&e);
        return true;
    }
    if (type.kind == ValueKind::ObjectRef) {
        Ref<SceneObject> o;
        fn(&o);
        return true;
    }
    return withPlainType(type.kind, [&]<class T>(std::type_identity<T>) {
        T value{};
        fn(&value);
    });
}

bool writeAt(const TypeDesc& t, const Value& v, void* address) {
    switch (t.kind) {
        case ValueKind::Enum: {
            int32_t e = 0;
            // A word is looked up among the type's names. Other values must fit an int32 and are
            // not compared with the names, so a number without a name is stored as it is.
            if (v.kind == Value::Kind::Word) {
                if (!t.enumValue(v.text, e)) return false;
            } else if (!toInt32(v, e)) {
                return false;
            }
            std::memcpy(address, &e, sizeof e);
            return true;
        }
        case ValueKind::ObjectRef: {
            SceneObject* o = objectOf(v);
            // A null object is accepted only from the value none, which clears the reference.
            // Without this test a value that is no object would clear it too.
            if (!o && v.kind != Value::Kind::None) return false;
            t.assignObject(address, o);
            return true;
        }
        default: {
            // Remains false when withPlainType makes no call, so lists, records, events and
            // component references are refused here.
            bool converted = false;
            withPlainType(t.kind, [&]<class T>(std::type_identity<T>) {
                // Converts into a local first and moves it into the field only on success, which
                // keeps the old value when, say, the last axis of a vector is out of range.
                T value{};
                converted = ScriptKind<T>::fromValue(v, value);
                if (converted) *static_cast<T*>(address) = std::move(value);
            });
            return converted;
        }
    }
}

}  // namespace th
