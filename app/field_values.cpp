#include "app/field_values.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {

std::string typeText(const TypeDesc& type) {
    if (type.kind == ValueKind::ComponentRef) {
        const ComponentType* t = type.componentType();
        return "reference to " + (t ? t->name : std::string("a component"));
    }
    return type.name;
}

}  // namespace

std::string aType(const TypeDesc& type) {
    std::string name = typeText(type);
    bool vowel = !name.empty() && std::strchr("aeiouAEIOU", name.front()) != nullptr;
    return (vowel ? "an " : "a ") + name;
}

void* FieldSlots::slot(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool: return &b;
        case ValueKind::Int: return &i;
        case ValueKind::Float: return &f;
        case ValueKind::String: return &s;
        case ValueKind::Vec2: return &v2;
        case ValueKind::Vec3: return &v3;
        case ValueKind::Color: return &c;
        case ValueKind::Enum: return e;
        case ValueKind::ObjectRef: return &o;
        default: return nullptr;
    }
}

namespace {

std::string compositeText(const TypeDesc& type, void* address) {
    switch (type.kind) {
        case ValueKind::Record: {
            std::string out = "{";
            bool first = true;
            for (auto& f : type.fields) {
                if (f.isProperty()) continue;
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
            return "event with " + std::to_string(n) + (n == 1 ? " binding" : " bindings");
        }
        default: return "?";
    }
}

}  // namespace

Value valueAt(const TypeDesc& type, void* address) {
    switch (type.kind) {
        case ValueKind::Bool: return Value::ofBool(*static_cast<const bool*>(address));
        case ValueKind::Int: return Value::ofInt(*static_cast<const int32_t*>(address));
        case ValueKind::Float: return Value::ofFloat(*static_cast<const float*>(address));
        case ValueKind::String: return Value::ofString(*static_cast<const std::string*>(address));
        case ValueKind::Vec2: {
            auto v = *static_cast<const Vec2*>(address);
            return Value::ofVector({v.x, v.y});
        }
        case ValueKind::Vec3: {
            auto v = *static_cast<const Vec3*>(address);
            return Value::ofVector({v.x, v.y, v.z});
        }
        case ValueKind::Color: {
            auto v = *static_cast<const Color*>(address);
            return Value::ofVector({v.r, v.g, v.b, v.a});
        }
        case ValueKind::Enum: {
            int32_t i = 0;
            std::memcpy(&i, address, sizeof i);  // enumerations are stored as 32-bit integers
            Value v;
            v.kind = Value::Kind::Enum;
            v.integer = i;
            v.enumType = &type;
            return v;
        }
        case ValueKind::ObjectRef: return Value::ofObject(type.refObject(address));
        case ValueKind::ComponentRef: return Value::ofComponent(type.refComponent(address));
        case ValueKind::Record:
        case ValueKind::List:
        case ValueKind::Event: {
            Value v;
            v.kind = Value::Kind::Composite;
            v.text = compositeText(type, address);
            return v;
        }
    }
    return {};
}

Value valueOfArg(const OpArg& arg) {
    if (auto* b = std::get_if<bool>(&arg)) return Value::ofBool(*b);
    if (auto* i = std::get_if<int32_t>(&arg)) return Value::ofInt(*i);
    if (auto* f = std::get_if<float>(&arg)) return Value::ofFloat(*f);
    if (auto* s = std::get_if<std::string>(&arg)) return Value::ofString(*s);
    return {};
}

bool isRefType(const TypeDesc& t) { return t.kind == ValueKind::ObjectRef || t.kind == ValueKind::ComponentRef; }

bool toInt32(const Value& v, int32_t& out) {
    if (!isWhole(v) || v.integer < INT32_MIN || v.integer > INT32_MAX) return false;
    out = static_cast<int32_t>(v.integer);
    return true;
}

bool toFloat(const Value& v, float& out) {
    if (v.kind != Value::Kind::Int && v.kind != Value::Kind::Float) return false;
    double d = numberOf(v);
    if (std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

bool toAxes(const Value& v, size_t n, float* out) {
    if (v.kind != Value::Kind::Vector || v.axes.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::fabs(v.axes[i]) > FLT_MAX) return false;
        out[i] = static_cast<float>(v.axes[i]);
    }
    return true;
}

std::string takes(const TypeDesc& t) {
    switch (t.kind) {
        case ValueKind::Bool: return "true or false";
        case ValueKind::Int: return "an integer";
        case ValueKind::Float: return "a number";
        case ValueKind::String: return "a quoted string";
        case ValueKind::Vec2: return "[x, y]";
        case ValueKind::Vec3: return "[x, y, z]";
        case ValueKind::Color: return "[r, g, b, a]";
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
        default: return "nothing a script can write";
    }
}

bool convertInto(const TypeDesc& t, const Value& v, FieldSlots& s) {
    switch (t.kind) {
        case ValueKind::Bool:
            if (v.kind != Value::Kind::Bool) return false;
            s.b = v.boolean;
            return true;
        case ValueKind::Int: return v.kind != Value::Kind::Enum && toInt32(v, s.i);
        case ValueKind::Float: return toFloat(v, s.f);
        case ValueKind::String:
            if (v.kind != Value::Kind::String) return false;
            s.s = v.text;
            return true;
        case ValueKind::Vec2: {
            float a[2];
            if (!toAxes(v, 2, a)) return false;
            s.v2 = {a[0], a[1]};
            return true;
        }
        case ValueKind::Vec3: {
            float a[3];
            if (!toAxes(v, 3, a)) return false;
            s.v3 = {a[0], a[1], a[2]};
            return true;
        }
        case ValueKind::Color: {
            float a[4];
            if (!toAxes(v, 4, a)) return false;
            s.c = {a[0], a[1], a[2], a[3]};
            return true;
        }
        case ValueKind::Enum: {
            int32_t e = 0;
            if (v.kind == Value::Kind::Word) {
                if (!t.enumValue(v.text, e)) return false;
            } else if (!toInt32(v, e)) {
                return false;
            }
            std::memcpy(s.e, &e, sizeof e);
            return true;
        }
        case ValueKind::ObjectRef:
            if (v.kind == Value::Kind::None) {
                s.o.reset();
                return true;
            }
            if (!objectOf(v)) return false;
            s.o = objectOf(v);
            return true;
        default: return false;
    }
}

void storeAt(const TypeDesc& t, const FieldSlots& s, void* address) {
    switch (t.kind) {
        case ValueKind::Bool: *static_cast<bool*>(address) = s.b; break;
        case ValueKind::Int: *static_cast<int32_t*>(address) = s.i; break;
        case ValueKind::Float: *static_cast<float*>(address) = s.f; break;
        case ValueKind::String: *static_cast<std::string*>(address) = s.s; break;
        case ValueKind::Vec2: *static_cast<Vec2*>(address) = s.v2; break;
        case ValueKind::Vec3: *static_cast<Vec3*>(address) = s.v3; break;
        case ValueKind::Color: *static_cast<Color*>(address) = s.c; break;
        case ValueKind::Enum: std::memcpy(address, s.e, sizeof s.e); break;
        case ValueKind::ObjectRef: t.assignObject(address, s.o.get()); break;
        default: break;
    }
}

}  // namespace th
