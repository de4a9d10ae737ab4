#include "app/member_path.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/visual/sky_material.h"

namespace th {

namespace {

constexpr double kTolerance = 1e-4;

bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A quoted name or string starting at text[pos] == '"'; pos ends past the closing quote.
bool readQuoted(std::string_view text, size_t& pos, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = pos + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[++i];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case '"':
                case '\\': out += e; break;
                default:
                    error = std::string("unknown escape \\") + e + " in a quoted string";
                    return false;
            }
            continue;
        }
        out += c;
    }
    error = "a quoted string has no closing quote";
    return false;
}

bool readIdent(std::string_view text, size_t& pos, std::string& out) {
    size_t start = pos;
    if (pos >= text.size() || !isIdentStart(text[pos])) return false;
    while (pos < text.size() && isIdentChar(text[pos])) ++pos;
    out = std::string(text.substr(start, pos - start));
    return true;
}

bool readIndex(std::string_view text, size_t& pos, size_t& out) {
    size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    if (pos == start) return false;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + pos, out);
    return ec == std::errc() && end == text.data() + pos;
}

// An object path or a tag after "@" or "tag:": quoted, or up to the first '.' or '['.
bool readObjectName(std::string_view text, size_t& pos, std::string& out, std::string& error, const char* what) {
    if (pos < text.size() && text[pos] == '"') return readQuoted(text, pos, out, error);
    size_t start = pos;
    while (pos < text.size() && text[pos] != '.' && text[pos] != '[') {
        if (isSpace(text[pos]) || text[pos] == '"') {
            error = std::string(what) + " holds a space or a quote; write it in quotes";
            return false;
        }
        ++pos;
    }
    out = std::string(text.substr(start, pos - start));
    if (out.empty()) {
        error = std::string(what) + " is empty";
        return false;
    }
    return true;
}

std::string formatNumber(double v) {
    char buf[64];
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    } else {
        std::snprintf(buf, sizeof buf, "%.7g", v);
    }
    return buf;
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

const char* kindText(const Value& v) {
    switch (v.kind) {
        case Value::Kind::None: return "an empty reference";
        case Value::Kind::Bool: return "true or false";
        case Value::Kind::Int: return "an integer";
        case Value::Kind::Float: return "a number";
        case Value::Kind::String: return "a string";
        case Value::Kind::Word: return "a bare word";
        case Value::Kind::Vector: return "a vector";
        case Value::Kind::Enum: return "an enumeration value";
        case Value::Kind::Object: return "an object";
        case Value::Kind::Component: return "a component";
        case Value::Kind::Composite: return "a list, record or event";
    }
    return "a value";
}

std::string typeText(const TypeDesc& type) {
    if (type.kind == ValueKind::ComponentRef) {
        const ComponentType* t = type.componentType();
        return "reference to " + (t ? t->name : std::string("a component"));
    }
    return type.name;
}

// "an int", "a list of TestWheel".
std::string aType(const TypeDesc& type) {
    std::string name = typeText(type);
    bool vowel = !name.empty() && std::strchr("aeiouAEIOU", name.front()) != nullptr;
    return (vowel ? "an " : "a ") + name;
}

}  // namespace

// ----- paths -----

bool parseMemberPath(std::string_view text, MemberPath& out, std::string& error) {
    out = MemberPath{};
    out.text = std::string(text);
    if (text.empty()) {
        error = "a path is missing";
        return false;
    }
    size_t pos = 0;
    if (text[0] == '@') {
        out.root = MemberPath::Root::Object;
        pos = 1;
        if (!readObjectName(text, pos, out.rootName, error, "the object path")) return false;
    } else if (text.substr(0, 4) == "tag:") {
        out.root = MemberPath::Root::Tag;
        pos = 4;
        if (!readObjectName(text, pos, out.rootName, error, "the tag")) return false;
    } else {
        out.root = MemberPath::Root::Type;
        if (!readIdent(text, pos, out.rootName)) {
            error = "\"" + std::string(text) + "\" is not a path (a component type, @object/path or tag:NAME)";
            return false;
        }
        if (pos < text.size() && text[pos] == '#') {
            ++pos;
            size_t k = 0;
            if (!readIndex(text, pos, k)) {
                error = "a number follows '#' in \"" + std::string(text) + "\"";
                return false;
            }
            out.instance = k;
        }
    }
    while (pos < text.size()) {
        PathStep step;
        if (text[pos] == '.') {
            ++pos;
            step.kind = PathStep::Kind::Member;
            bool ok = pos < text.size() && text[pos] == '"' ? readQuoted(text, pos, step.name, error)
                                                            : readIdent(text, pos, step.name);
            if (!ok) {
                if (error.empty()) error = "a name follows '.' in \"" + std::string(text) + "\"";
                return false;
            }
        } else if (text[pos] == '[') {
            ++pos;
            step.kind = PathStep::Kind::Index;
            if (!readIndex(text, pos, step.index) || pos >= text.size() || text[pos] != ']') {
                error = "an index is a whole number in brackets, as in [0], in \"" + std::string(text) + "\"";
                return false;
            }
            ++pos;
        } else {
            error = "unexpected '" + std::string(1, text[pos]) + "' in the path \"" + std::string(text) + "\"";
            return false;
        }
        out.steps.push_back(std::move(step));
    }
    return true;
}

// ----- values -----

Value Value::ofBool(bool b) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}
Value Value::ofInt(int64_t i) {
    Value v;
    v.kind = Kind::Int;
    v.integer = i;
    return v;
}
Value Value::ofFloat(double f) {
    Value v;
    v.kind = Kind::Float;
    v.number = f;
    return v;
}
Value Value::ofString(std::string s) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}
Value Value::ofWord(std::string w) {
    Value v;
    v.kind = Kind::Word;
    v.text = std::move(w);
    return v;
}
Value Value::ofVector(std::vector<double> axes, bool angles) {
    Value v;
    v.kind = Kind::Vector;
    v.axes = std::move(axes);
    v.angles = angles;
    return v;
}
Value Value::ofObject(SceneObject* o) {
    Value v;
    if (o) {
        v.kind = Kind::Object;
        v.object = o;
    }
    return v;
}
Value Value::ofComponent(Component* c) {
    Value v;
    if (c) {
        v.kind = Kind::Component;
        v.component = c;
    }
    return v;
}

std::string formatValue(const Value& v) {
    switch (v.kind) {
        case Value::Kind::None: return "none";
        case Value::Kind::Bool: return v.boolean ? "true" : "false";
        case Value::Kind::Int: return std::to_string(v.integer);
        case Value::Kind::Float: return formatNumber(v.number);
        case Value::Kind::String: return quote(v.text);
        case Value::Kind::Word:
        case Value::Kind::Composite: return v.text;
        case Value::Kind::Vector: {
            std::string out = "[";
            for (size_t i = 0; i < v.axes.size(); ++i) out += (i ? ", " : "") + formatNumber(v.axes[i]);
            return out + "]";
        }
        case Value::Kind::Enum: {
            const std::string* name =
                v.enumType ? v.enumType->enumName(static_cast<int32_t>(v.integer)) : nullptr;
            return name ? *name : std::to_string(v.integer);
        }
        case Value::Kind::Object: return "@" + v.object->path();
        case Value::Kind::Component: return "@" + v.component->object().path() + "." + v.component->typeName();
    }
    return "?";
}

SceneObject* objectOf(const Value& v) {
    if (v.kind == Value::Kind::Object) return v.object;
    if (v.kind == Value::Kind::Component) return &v.component->object();
    return nullptr;
}

bool parseLiteral(std::string_view text, Literal& out, std::string& error) {
    out = Literal{};
    if (text.empty()) {
        error = "a value is missing";
        return false;
    }
    if (text.front() == '"') {
        size_t pos = 0;
        std::string s;
        if (!readQuoted(text, pos, s, error)) return false;
        if (pos != text.size()) {
            error = "unexpected text after the quoted string " + std::string(text);
            return false;
        }
        out.value = Value::ofString(std::move(s));
        return true;
    }
    if (text.front() == '{') {
        if (text.back() != '}') {
            error = "a {PATH} value has no closing brace: " + std::string(text);
            return false;
        }
        MemberPath path;
        if (!parseMemberPath(text.substr(1, text.size() - 2), path, error)) return false;
        out.path = std::move(path);
        return true;
    }
    if (text.front() == '[') {
        if (text.back() != ']') {
            error = "a vector has no closing bracket: " + std::string(text);
            return false;
        }
        std::vector<double> axes;
        std::string_view inner = text.substr(1, text.size() - 2);
        size_t start = 0;
        while (true) {
            size_t comma = inner.find(',', start);
            std::string_view part = inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            while (!part.empty() && isSpace(part.front())) part.remove_prefix(1);
            while (!part.empty() && isSpace(part.back())) part.remove_suffix(1);
            Literal axis;
            std::string axisError;
            if (part.empty() || !parseLiteral(part, axis, axisError) ||
                (axis.value.kind != Value::Kind::Int && axis.value.kind != Value::Kind::Float) || axis.path) {
                error = "a vector holds numbers separated by commas: " + std::string(text);
                return false;
            }
            axes.push_back(axis.value.kind == Value::Kind::Int ? static_cast<double>(axis.value.integer) : axis.value.number);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (axes.size() < 2 || axes.size() > 4) {
            error = "a vector has 2, 3 or 4 numbers: " + std::string(text);
            return false;
        }
        out.value = Value::ofVector(std::move(axes));
        return true;
    }
    if (text == "none") return out.value = Value::none(), true;
    if (text == "true") return out.value = Value::ofBool(true), true;
    if (text == "false") return out.value = Value::ofBool(false), true;
    if (isIdentStart(text.front())) {
        for (char c : text)
            if (!isIdentChar(c)) {
                error = "malformed value " + std::string(text) + " (strings go in quotes)";
                return false;
            }
        out.value = Value::ofWord(std::string(text));
        return true;
    }
    // A number: an optional sign, digits with at most one point, an optional exponent.
    size_t pos = 0;
    if (text[pos] == '-' || text[pos] == '+') ++pos;
    size_t digits = 0;
    bool point = false, exponent = false;
    while (pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && !point))) {
        if (text[pos] == '.') point = true;
        else ++digits;
        ++pos;
    }
    if (digits > 0 && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        exponent = true;
        ++pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
        size_t expDigits = 0;
        while (pos < text.size() && isDigit(text[pos])) ++pos, ++expDigits;
        if (expDigits == 0) digits = 0;
    }
    if (digits == 0 || pos != text.size()) {
        error = "malformed value " + std::string(text);
        return false;
    }
    std::string s(text.front() == '+' ? text.substr(1) : text);
    if (!point && !exponent) {
        int64_t i = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        if (ec != std::errc() || end != s.data() + s.size()) {
            error = "the number " + std::string(text) + " is out of range";
            return false;
        }
        out.value = Value::ofInt(i);
        return true;
    }
    double d = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(d)) {
        error = "the number " + std::string(text) + " is out of range";
        return false;
    }
    out.value = Value::ofFloat(d);
    return true;
}

bool parseCompareOp(std::string_view text, CompareOp& out) {
    static const std::pair<const char*, CompareOp> ops[] = {
        {"==", CompareOp::Equal},       {"!=", CompareOp::NotEqual},          {"<", CompareOp::Less},
        {"<=", CompareOp::LessOrEqual}, {">", CompareOp::Greater},            {">=", CompareOp::GreaterOrEqual},
        {"contains", CompareOp::Contains}};
    for (auto& [t, op] : ops)
        if (text == t) return out = op, true;
    return false;
}

const char* compareOpText(CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return "==";
        case CompareOp::NotEqual: return "!=";
        case CompareOp::Less: return "<";
        case CompareOp::LessOrEqual: return "<=";
        case CompareOp::Greater: return ">";
        case CompareOp::GreaterOrEqual: return ">=";
        case CompareOp::Contains: return "contains";
    }
    return "?";
}

namespace {

bool isRefLike(const Value& v) {
    return v.kind == Value::Kind::None || v.kind == Value::Kind::Object || v.kind == Value::Kind::Component;
}
bool isNumeric(const Value& v) {
    return v.kind == Value::Kind::Int || v.kind == Value::Kind::Float || v.kind == Value::Kind::Enum;
}
bool isWhole(const Value& v) { return v.kind == Value::Kind::Int || v.kind == Value::Kind::Enum; }
double numberOf(const Value& v) { return v.kind == Value::Kind::Float ? v.number : static_cast<double>(v.integer); }

// Outcome of an ordered comparison: -1, 0 (equal within the tolerance) or 1.
int order(double a, double b) {
    if (std::fabs(a - b) <= kTolerance) return 0;
    return a < b ? -1 : 1;
}

bool ordered(CompareOp op, int cmp, bool& result) {
    switch (op) {
        case CompareOp::Equal: result = cmp == 0; return true;
        case CompareOp::NotEqual: result = cmp != 0; return true;
        case CompareOp::Less: result = cmp < 0; return true;
        case CompareOp::LessOrEqual: result = cmp <= 0; return true;
        case CompareOp::Greater: result = cmp > 0; return true;
        case CompareOp::GreaterOrEqual: result = cmp >= 0; return true;
        case CompareOp::Contains: return false;
    }
    return false;
}

bool equality(CompareOp op, bool equal, bool& result) {
    if (op == CompareOp::Equal) return result = equal, true;
    if (op == CompareOp::NotEqual) return result = !equal, true;
    return false;
}

double angleDifference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

bool compareValues(const Value& found, CompareOp op, const Value& expected, bool& result, std::string& error) {
    auto cannot = [&](const char* how) {
        error = std::string("cannot compare ") + kindText(found) + " with " + kindText(expected) + how;
        return false;
    };
    if (found.kind == Value::Kind::Composite || expected.kind == Value::Kind::Composite)
        return cannot(": compare its elements or fields");
    if (isRefLike(found) || isRefLike(expected)) {
        if (!isRefLike(found) || !isRefLike(expected)) return cannot("");
        bool same;
        if (found.kind == Value::Kind::None || expected.kind == Value::Kind::None)
            same = found.kind == expected.kind;
        else if (found.kind == Value::Kind::Component && expected.kind == Value::Kind::Component)
            same = found.component == expected.component;
        else
            same = objectOf(found) == objectOf(expected);  // a component stands for its object
        if (!equality(op, same, result)) return cannot(" other than by == and !=");
        return true;
    }
    if (op == CompareOp::Contains) {
        if (found.kind != Value::Kind::String || expected.kind != Value::Kind::String)
            return cannot(": contains is for text");
        result = found.text.find(expected.text) != std::string::npos;
        return true;
    }
    // An enumeration value against a bare word: by name.
    if (found.kind == Value::Kind::Enum && expected.kind == Value::Kind::Word) {
        int32_t v = 0;
        if (!found.enumType || !found.enumType->enumValue(expected.text, v)) {
            error = expected.text + " is not a value of " + (found.enumType ? found.enumType->name : "the enumeration");
            return false;
        }
        if (!equality(op, v == found.integer, result)) return cannot(" by name other than by == and !=");
        return true;
    }
    if (found.kind == Value::Kind::Word || expected.kind == Value::Kind::Word) {
        error = std::string("a bare word compares only with an enumeration value (strings go in quotes); found ") +
                kindText(found);
        return false;
    }
    if (isNumeric(found) && isNumeric(expected)) {
        int cmp;
        if (isWhole(found) && isWhole(expected))
            cmp = found.integer == expected.integer ? 0 : (found.integer < expected.integer ? -1 : 1);
        else
            cmp = order(numberOf(found), numberOf(expected));
        return ordered(op, cmp, result);
    }
    if (found.kind == Value::Kind::Bool && expected.kind == Value::Kind::Bool) {
        if (!equality(op, found.boolean == expected.boolean, result)) return cannot(" other than by == and !=");
        return true;
    }
    if (found.kind == Value::Kind::String && expected.kind == Value::Kind::String) {
        int c = found.text.compare(expected.text);
        return ordered(op, c == 0 ? 0 : (c < 0 ? -1 : 1), result);
    }
    if (found.kind == Value::Kind::Vector && expected.kind == Value::Kind::Vector) {
        if (found.axes.size() != expected.axes.size()) {
            error = "cannot compare a vector of " + std::to_string(found.axes.size()) + " with one of " +
                    std::to_string(expected.axes.size());
            return false;
        }
        bool angles = found.angles || expected.angles;
        bool equal = true;
        for (size_t i = 0; i < found.axes.size(); ++i) {
            double d = angles ? angleDifference(found.axes[i], expected.axes[i]) : found.axes[i] - expected.axes[i];
            if (std::fabs(d) > kTolerance) equal = false;
        }
        if (!equality(op, equal, result)) return cannot(" other than by == and !=");
        return true;
    }
    return cannot("");
}

// ----- resolving -----

namespace {

Resolved ok(Place p) {
    Resolved r;
    r.status = Resolved::Status::Ok;
    r.place = std::move(p);
    return r;
}
Resolved empty(std::string message) {
    Resolved r;
    r.status = Resolved::Status::Empty;
    r.message = std::move(message);
    return r;
}
Resolved fail(std::string message) {
    Resolved r;
    r.status = Resolved::Status::Error;
    r.message = std::move(message);
    return r;
}

Place objectPlace(SceneObject* o, std::string text) {
    Place p;
    p.kind = Place::Kind::Object;
    p.object = o;
    p.text = std::move(text);
    return p;
}
Place componentPlace(Component* c, std::string text) {
    Place p;
    p.kind = Place::Kind::Component;
    p.component = c;
    p.text = std::move(text);
    return p;
}

bool objectMember(std::string_view name, Place::Member& out) {
    static const std::pair<const char*, Place::Member> members[] = {
        {"name", Place::Member::Name},
        {"tag", Place::Member::Tag},
        {"active", Place::Member::Active},
        {"activeInHierarchy", Place::Member::ActiveInHierarchy},
        {"position", Place::Member::Position},
        {"rotation", Place::Member::Rotation},
        {"parent", Place::Member::Parent}};
    for (auto& [n, m] : members)
        if (name == n) return out = m, true;
    return false;
}

// Storage through which a property passes its value, one slot for each kind a script can read or write.
struct Scratch {
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    Vec2 v2;
    Vec3 v3;
    Color c;
    alignas(int32_t) unsigned char e[sizeof(int32_t)] = {};
    Ref<SceneObject> o;

    void* slot(ValueKind kind) {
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
};

Value valueAt(const TypeDesc& type, void* address);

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

Value fromArg(const OpArg& arg) {
    if (auto* b = std::get_if<bool>(&arg)) return Value::ofBool(*b);
    if (auto* i = std::get_if<int32_t>(&arg)) return Value::ofInt(*i);
    if (auto* f = std::get_if<float>(&arg)) return Value::ofFloat(*f);
    if (auto* s = std::get_if<std::string>(&arg)) return Value::ofString(*s);
    return {};
}

bool isRefType(const TypeDesc& t) { return t.kind == ValueKind::ObjectRef || t.kind == ValueKind::ComponentRef; }

// A place that holds a reference, followed to what it refers to.
Resolved follow(const Place& p) {
    Evaluation e = readPlace(p);
    if (e.status != Resolved::Status::Ok) {
        Resolved r;
        r.status = e.status;
        r.message = e.message;
        return r;
    }
    if (e.value.kind == Value::Kind::None) return empty(p.text + " is none");
    if (e.value.kind == Value::Kind::Object) return ok(objectPlace(e.value.object, p.text));
    return ok(componentPlace(e.value.component, p.text));
}

bool holdsReference(const Place& p) {
    if (p.kind == Place::Kind::Memory || p.kind == Place::Kind::Property) return isRefType(*p.type);
    return p.kind == Place::Kind::ObjectMember && p.member == Place::Member::Parent;
}

Resolved axisOf(const Place& whole, ValueKind kind, const std::string& name, const std::string& text) {
    static const char* vecAxes[] = {"x", "y", "z"};
    static const char* colorAxes[] = {"r", "g", "b", "a"};
    const char** names = kind == ValueKind::Color ? colorAxes : vecAxes;
    int count = kind == ValueKind::Color ? 4 : kind == ValueKind::Vec2 ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        if (name != names[i]) continue;
        Place p;
        p.kind = Place::Kind::Axis;
        p.whole = std::make_shared<const Place>(whole);
        p.axis = i;
        p.text = text;
        return ok(std::move(p));
    }
    return fail(whole.text + " has no axis " + name);
}

Resolved stepFromObject(SceneObject* o, const PathStep& step, const std::string& from, const std::string& text) {
    if (step.kind == PathStep::Kind::Index) return fail(from + " is an object; it has no elements");
    Place::Member member;
    if (objectMember(step.name, member)) {
        Place p;
        p.kind = Place::Kind::ObjectMember;
        p.object = o;
        p.member = member;
        p.text = text;
        return ok(std::move(p));
    }
    if (const ComponentType* type = TypeRegistry::get().find(step.name)) {
        Component* c = o->getComponent(*type);
        if (!c) return fail(from + " (@" + o->path() + ") has no " + type->name);
        return ok(componentPlace(c, text));
    }
    return fail(from + " is an object; it has no member or component " + step.name);
}

Resolved stepFromComponent(Component* c, const PathStep& step, const std::string& from, const std::string& text) {
    if (step.kind == PathStep::Kind::Index) return fail(from + " is a component; it has no elements");
    if (const FieldDesc* f = c->type().findField(step.name)) {
        Place p;
        p.type = f->type;
        p.text = text;
        if (f->isProperty()) {
            p.kind = Place::Kind::Property;
            p.component = c;
            p.field = f;
        } else {
            p.kind = Place::Kind::Memory;
            p.address = f->address(static_cast<void*>(c));
        }
        return ok(std::move(p));
    }
    if (const ComponentType* owner = c->type().namedValuesOwner()) {
        OpArg probe;
        if (owner->getNamed(*c, step.name, probe)) {
            Place p;
            p.kind = Place::Kind::Named;
            p.component = c;
            p.name = step.name;
            p.text = text;
            return ok(std::move(p));
        }
    }
    Place::Member member;
    if (objectMember(step.name, member) || TypeRegistry::get().find(step.name))
        return stepFromObject(&c->object(), step, from, text);
    return fail(c->typeName() + " has no field " + step.name);
}

Resolved stepInto(const Place& at, const PathStep& step, const std::string& text) {
    const std::string what = step.kind == PathStep::Kind::Member ? "member " + step.name : "element [" + std::to_string(step.index) + "]";
    switch (at.kind) {
        case Place::Kind::Object: return stepFromObject(at.object, step, at.text, text);
        case Place::Kind::Component: return stepFromComponent(at.component, step, at.text, text);
        case Place::Kind::Memory: {
            const TypeDesc& t = *at.type;
            if (t.kind == ValueKind::Record && step.kind == PathStep::Kind::Member) {
                const FieldDesc* f = t.findField(step.name);
                if (!f || f->isProperty()) return fail(at.text + " (" + t.name + ") has no field " + step.name);
                Place p;
                p.kind = Place::Kind::Memory;
                p.type = f->type;
                p.address = f->address(at.address);
                p.text = text;
                return ok(std::move(p));
            }
            if (t.kind == ValueKind::List) {
                if (step.kind == PathStep::Kind::Index) {
                    size_t n = t.listSize(at.address);
                    if (step.index >= n)
                        return fail(at.text + " has " + std::to_string(n) + " element" + (n == 1 ? "" : "s") +
                                    "; there is no [" + std::to_string(step.index) + "]");
                    Place p;
                    p.kind = Place::Kind::Memory;
                    p.type = t.element;
                    p.address = t.listAt(at.address, step.index);
                    p.text = text;
                    return ok(std::move(p));
                }
                if (step.name == "count") {
                    Place p;
                    p.kind = Place::Kind::ListCount;
                    p.type = &t;
                    p.address = at.address;
                    p.text = text;
                    return ok(std::move(p));
                }
            }
            if ((t.kind == ValueKind::Vec2 || t.kind == ValueKind::Vec3 || t.kind == ValueKind::Color) &&
                step.kind == PathStep::Kind::Member)
                return axisOf(at, t.kind, step.name, text);
            return fail(at.text + " is " + aType(t) + "; it has no " + what);
        }
        case Place::Kind::Property: {
            const TypeDesc& t = *at.type;
            if ((t.kind == ValueKind::Vec2 || t.kind == ValueKind::Vec3 || t.kind == ValueKind::Color) &&
                step.kind == PathStep::Kind::Member)
                return axisOf(at, t.kind, step.name, text);
            return fail(at.text + " is " + aType(t) + "; it has no " + what);
        }
        case Place::Kind::ObjectMember:
            if ((at.member == Place::Member::Position || at.member == Place::Member::Rotation) &&
                step.kind == PathStep::Kind::Member)
                return axisOf(at, ValueKind::Vec3, step.name, text);
            return fail(at.text + " has no " + what);
        case Place::Kind::Named:
        case Place::Kind::Axis:
        case Place::Kind::ListCount: return fail(at.text + " is a plain value; it has no " + what);
    }
    return fail("unreachable");
}

std::string stepText(const PathStep& s) {
    return s.kind == PathStep::Kind::Member ? "." + s.name : "[" + std::to_string(s.index) + "]";
}

Resolved resolveRoot(const MemberPath& path, Runtime& runtime, size_t& firstStep) {
    firstStep = 0;
    switch (path.root) {
        case MemberPath::Root::Object: {
            SceneObject* o = runtime.find(path.rootName);
            if (!o) return fail("no object at \"" + path.rootName + "\"");
            return ok(objectPlace(o, "@" + path.rootName));
        }
        case MemberPath::Root::Tag: {
            SceneObject* o = runtime.findWithTag(path.rootName);
            if (!o) return fail("no active object tagged \"" + path.rootName + "\"");
            return ok(objectPlace(o, "tag:" + path.rootName));
        }
        case MemberPath::Root::Type: break;
    }
    const ComponentType* type = TypeRegistry::get().find(path.rootName);
    if (!type && path.rootName == "sky" && !path.instance) {
        // The running scene's sky material, a reference like any component field.
        Place p;
        p.kind = Place::Kind::Memory;
        p.type = &componentRefDesc<SkyMaterial>();
        p.address = &runtime.scene().sky;
        p.text = "sky";
        return ok(std::move(p));
    }
    if (!type) return fail("no component type " + path.rootName);
    std::string text = path.rootName;
    if (path.instance) text += "#" + std::to_string(*path.instance);

    if (!path.steps.empty() && path.steps[0].kind == PathStep::Kind::Member) {
        const FieldDesc* f = type->findField(path.steps[0].name);
        if (f && f->isStatic) {
            firstStep = 1;
            Place p;
            p.kind = Place::Kind::Memory;
            p.type = f->type;
            p.address = f->address(nullptr);
            p.text = path.rootName + "." + f->name;
            return ok(std::move(p));
        }
    }

    std::vector<Component*> live;
    runtime.forEachObject([&](SceneObject& o) {
        for (auto& c : o.components())
            if (c->type().isA(*type)) live.push_back(c.get());
    });
    if (path.instance) {
        if (*path.instance >= live.size())
            return fail("there " + std::string(live.size() == 1 ? "is " : "are ") + std::to_string(live.size()) +
                        " live " + type->name + (live.size() == 1 ? "" : " components") + "; there is no " + text);
        return ok(componentPlace(live[*path.instance], text));
    }
    if (live.empty()) return fail("no live " + type->name);
    for (Component* c : live)
        if (c->object().activeInHierarchy()) return ok(componentPlace(c, text));
    return ok(componentPlace(live.front(), text));
}

Evaluation evaluation(Value v) {
    Evaluation e;
    e.status = Resolved::Status::Ok;
    e.value = std::move(v);
    return e;
}
Evaluation evaluationOf(const Resolved& r) {
    Evaluation e;
    e.status = r.status;
    e.message = r.message;
    return e;
}

}  // namespace

Resolved resolvePath(const MemberPath& path, Runtime& runtime) {
    try {
        size_t first = 0;
        Resolved cur = resolveRoot(path, runtime, first);
        std::string text = cur.place.text;
        for (size_t i = first; i < path.steps.size() && cur.status == Resolved::Status::Ok; ++i) {
            if (holdsReference(cur.place)) {
                cur = follow(cur.place);
                if (cur.status != Resolved::Status::Ok) break;
            }
            text += stepText(path.steps[i]);
            cur = stepInto(cur.place, path.steps[i], text);
        }
        return cur;
    } catch (const MissingReference& e) {
        return empty(path.text + ": " + e.what());
    } catch (const std::exception& e) {
        return fail(path.text + ": " + e.what());
    }
}

Evaluation readPlace(const Place& p) {
    try {
        switch (p.kind) {
            case Place::Kind::Object: return evaluation(Value::ofObject(p.object));
            case Place::Kind::Component: return evaluation(Value::ofComponent(p.component));
            case Place::Kind::Memory: return evaluation(valueAt(*p.type, p.address));
            case Place::Kind::Property: {
                Scratch s;
                void* slot = s.slot(p.type->kind);
                if (!slot) return evaluationOf(fail(p.text + " (" + aType(*p.type) + ") cannot be read by a script"));
                p.field->get(static_cast<void*>(p.component), slot);
                return evaluation(valueAt(*p.type, slot));
            }
            case Place::Kind::Named: {
                OpArg arg;
                const ComponentType* owner = p.component->type().namedValuesOwner();
                if (!owner || !owner->getNamed(*p.component, p.name, arg))
                    return evaluationOf(fail(p.text + " is gone"));
                return evaluation(fromArg(arg));
            }
            case Place::Kind::ObjectMember: {
                SceneObject& o = *p.object;
                switch (p.member) {
                    case Place::Member::Name: return evaluation(Value::ofString(o.name()));
                    case Place::Member::Tag: return evaluation(Value::ofString(o.tag()));
                    case Place::Member::Active: return evaluation(Value::ofBool(o.activeSelf()));
                    case Place::Member::ActiveInHierarchy: return evaluation(Value::ofBool(o.activeInHierarchy()));
                    case Place::Member::Position: {
                        Vec3 v = o.position();
                        return evaluation(Value::ofVector({v.x, v.y, v.z}));
                    }
                    case Place::Member::Rotation: {
                        Vec3 v = o.rotation().eulerAngles();
                        return evaluation(Value::ofVector({v.x, v.y, v.z}, true));
                    }
                    case Place::Member::Parent: return evaluation(Value::ofObject(o.parent()));
                }
                break;
            }
            case Place::Kind::Axis: {
                Evaluation whole = readPlace(*p.whole);
                if (whole.status != Resolved::Status::Ok) return whole;
                return evaluation(Value::ofFloat(whole.value.axes.at(static_cast<size_t>(p.axis))));
            }
            case Place::Kind::ListCount:
                return evaluation(Value::ofInt(static_cast<int64_t>(p.type->listSize(p.address))));
        }
        return evaluationOf(fail("unreachable"));
    } catch (const MissingReference& e) {
        return evaluationOf(empty(p.text + ": " + e.what()));
    } catch (const std::exception& e) {
        return evaluationOf(fail(p.text + ": " + e.what()));
    }
}

Evaluation evaluatePath(const MemberPath& path, Runtime& runtime) {
    Resolved r = resolvePath(path, runtime);
    if (r.status != Resolved::Status::Ok) return evaluationOf(r);
    return readPlace(r.place);
}

Evaluation evaluateLiteral(const Literal& literal, Runtime& runtime) {
    if (literal.path) return evaluatePath(*literal.path, runtime);
    return evaluation(literal.value);
}

// ----- writing -----

namespace {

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

bool mismatch(const Place& p, const Value& v, std::string& error) {
    error = p.text + " takes " + takes(*p.type) + ", not " + formatValue(v);
    return false;
}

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

// Converts `v` into the scratch slot of the place's type.
bool convert(const Place& p, const Value& v, Scratch& s, std::string& error) {
    const TypeDesc& t = *p.type;
    switch (t.kind) {
        case ValueKind::Bool:
            if (v.kind != Value::Kind::Bool) return mismatch(p, v, error);
            s.b = v.boolean;
            return true;
        case ValueKind::Int:
            if (v.kind == Value::Kind::Enum || !toInt32(v, s.i)) return mismatch(p, v, error);
            return true;
        case ValueKind::Float:
            if (!toFloat(v, s.f)) return mismatch(p, v, error);
            return true;
        case ValueKind::String:
            if (v.kind != Value::Kind::String) return mismatch(p, v, error);
            s.s = v.text;
            return true;
        case ValueKind::Vec2: {
            float a[2];
            if (!toAxes(v, 2, a)) return mismatch(p, v, error);
            s.v2 = {a[0], a[1]};
            return true;
        }
        case ValueKind::Vec3: {
            float a[3];
            if (!toAxes(v, 3, a)) return mismatch(p, v, error);
            s.v3 = {a[0], a[1], a[2]};
            return true;
        }
        case ValueKind::Color: {
            float a[4];
            if (!toAxes(v, 4, a)) return mismatch(p, v, error);
            s.c = {a[0], a[1], a[2], a[3]};
            return true;
        }
        case ValueKind::Enum: {
            int32_t e = 0;
            if (v.kind == Value::Kind::Word) {
                if (!t.enumValue(v.text, e)) return mismatch(p, v, error);
            } else if (!toInt32(v, e)) {
                return mismatch(p, v, error);
            }
            std::memcpy(s.e, &e, sizeof e);
            return true;
        }
        case ValueKind::ObjectRef:
            if (v.kind == Value::Kind::None) {
                s.o.reset();
                return true;
            }
            if (!objectOf(v)) return mismatch(p, v, error);
            s.o = objectOf(v);
            return true;
        default: return mismatch(p, v, error);
    }
}

void store(const TypeDesc& t, Scratch& s, void* address) {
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

bool writeComponentRef(const Place& p, const Value& v, std::string& error) {
    const TypeDesc& t = *p.type;
    if (v.kind == Value::Kind::None) {
        t.clearRef(p.address);
        return true;
    }
    Component* c = nullptr;
    if (v.kind == Value::Kind::Component) {
        c = v.component;
    } else if (v.kind == Value::Kind::Object) {
        const ComponentType* type = t.componentType();
        c = type ? v.object->getComponent(*type) : nullptr;
        if (!c) {
            error = formatValue(v) + " has no " + (type ? type->name : std::string("such component")) + " for " + p.text;
            return false;
        }
    } else {
        return mismatch(p, v, error);
    }
    if (!t.assignComponent(p.address, c)) return mismatch(p, v, error);
    return true;
}

bool writeNamed(const Place& p, const Value& v, std::string& error) {
    const ComponentType* owner = p.component->type().namedValuesOwner();
    OpArg current, arg;
    if (owner) owner->getNamed(*p.component, p.name, current);
    int32_t i = 0;
    float f = 0;
    switch (v.kind) {
        case Value::Kind::Bool: arg = v.boolean; break;
        case Value::Kind::Int:
            if (std::holds_alternative<float>(current) && toFloat(v, f)) arg = f;
            else if (toInt32(v, i)) arg = i;
            else return error = "the number " + formatValue(v) + " is out of range for " + p.text, false;
            break;
        case Value::Kind::Float:
            if (!toFloat(v, f)) return error = "the number " + formatValue(v) + " is out of range for " + p.text, false;
            arg = f;
            break;
        case Value::Kind::String:
        case Value::Kind::Word: arg = v.text; break;
        default: return error = p.text + " takes a number, true/false or a string, not " + formatValue(v), false;
    }
    if (!owner || !owner->setNamed(*p.component, p.name, arg)) {
        error = p.text + " cannot be set to " + formatValue(v);
        return false;
    }
    return true;
}

bool writeObjectMember(const Place& p, const Value& v, std::string& error) {
    SceneObject& o = *p.object;
    auto wrong = [&](const char* wants) {
        error = p.text + " takes " + wants + ", not " + formatValue(v);
        return false;
    };
    float a[3];
    switch (p.member) {
        case Place::Member::Name:
            if (v.kind != Value::Kind::String) return wrong("a quoted string");
            o.setName(v.text);
            return true;
        case Place::Member::Tag:
            if (v.kind != Value::Kind::String) return wrong("a quoted string");
            o.setTag(v.text);
            return true;
        case Place::Member::Active:
            if (v.kind != Value::Kind::Bool) return wrong("true or false");
            o.setActive(v.boolean);
            return true;
        case Place::Member::ActiveInHierarchy:
            error = p.text + " follows from the object's and its parents' active flags; set active instead";
            return false;
        case Place::Member::Position:
            if (!toAxes(v, 3, a)) return wrong("[x, y, z]");
            o.setPosition({a[0], a[1], a[2]});
            return true;
        case Place::Member::Rotation:
            if (!toAxes(v, 3, a)) return wrong("[x, y, z] in degrees");
            o.setRotation(Quat::euler({a[0], a[1], a[2]}));
            return true;
        case Place::Member::Parent: {
            SceneObject* parent = nullptr;
            if (v.kind != Value::Kind::None) {
                parent = objectOf(v);
                if (!parent) return wrong("an object, as {PATH}, or none");
            }
            o.setParent(parent);
            if (o.parent() != parent) {
                error = "cannot put @" + o.path() + " under " + formatValue(v);
                return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace

bool writePlace(const Place& p, const Value& v, std::string& error) {
    try {
        switch (p.kind) {
            case Place::Kind::Object:
            case Place::Kind::Component:
                error = p.text + " is " + (p.kind == Place::Kind::Object ? "an object" : "a component") +
                        "; set one of its members";
                return false;
            case Place::Kind::Memory: {
                if (p.type->kind == ValueKind::ComponentRef) return writeComponentRef(p, v, error);
                Scratch s;
                if (!s.slot(p.type->kind)) {
                    error = p.text + " is " + aType(*p.type) + "; set its elements or fields one by one";
                    return false;
                }
                if (!convert(p, v, s, error)) return false;
                store(*p.type, s, p.address);
                return true;
            }
            case Place::Kind::Property: {
                if (!p.field->set) {
                    error = p.text + " is read-only";
                    return false;
                }
                Scratch s;
                void* slot = s.slot(p.type->kind);
                if (!slot) {
                    error = p.text + " (" + aType(*p.type) + ") cannot be written by a script";
                    return false;
                }
                if (!convert(p, v, s, error)) return false;
                p.field->set(static_cast<void*>(p.component), slot);
                return true;
            }
            case Place::Kind::Named: return writeNamed(p, v, error);
            case Place::Kind::ObjectMember: return writeObjectMember(p, v, error);
            case Place::Kind::Axis: {
                float f = 0;
                if (!toFloat(v, f)) {
                    error = p.text + " takes a number, not " + formatValue(v);
                    return false;
                }
                Evaluation whole = readPlace(*p.whole);
                if (whole.status != Resolved::Status::Ok) {
                    error = whole.message;
                    return false;
                }
                Value changed = whole.value;
                changed.axes.at(static_cast<size_t>(p.axis)) = f;
                return writePlace(*p.whole, changed, error);
            }
            case Place::Kind::ListCount:
                error = p.text + " is the length of a list; it cannot be set";
                return false;
        }
        return false;
    } catch (const std::exception& e) {
        error = p.text + ": " + e.what();
        return false;
    }
}

}  // namespace th
