/*
 * Holds the values a script can write or find: parseLiteral turns a token into a Value or a member
 * path, formatValue turns a Value back into text for messages, and compareValues decides an expect
 * line. A Value's kind says which of its fields counts, and the of... makers set the two together.
 * Comparison goes by the kinds of both sides and has two ways to end: true with the answer in
 * result, or false with a message when the question makes no sense for those kinds.
 */
#include "app/script_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/text.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"

namespace th {

namespace {

// An absolute margin, the same for large and small numbers; used for numbers that are not both
// whole and for each axis of a vector.
constexpr double kTolerance = 1e-4;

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

// A value as a message quotes it: a line of any length stays one readable line.
std::string shown(std::string_view text) {
    constexpr size_t kShown = 80;
    return text.size() > kShown ? std::string(text.substr(0, kShown)) + "..." : std::string(text);
}

// A number: an optional sign, digits with at most one point, an optional exponent.
bool parseNumber(std::string_view text, Value& out, std::string& error) {
    size_t pos = 0;
    if (!text.empty() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    size_t digits = 0;
    bool point = false, exponent = false;
    // A second point ends the scan, so 1.5.2 stops before ".2" and is refused below for its
    // leftover text.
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
        // An exponent without digits, as in 1e or 1e+, makes the whole number malformed; clearing
        // digits sends it to the error below.
        if (expDigits == 0) digits = 0;
    }
    if (digits == 0 || pos != text.size()) {
        error = "malformed value " + shown(text);
        return false;
    }
    // from_chars accepts a leading minus but no plus, so the plus is dropped: +5 is read as 5. The
    // text is not empty here, since at least one digit was seen.
    std::string s(text.front() == '+' ? text.substr(1) : text);
    // The spelling picks the kind: 5 is an Int and later compares exactly with other whole values,
    // while 5.0 and 5e0 are Floats and compare within the tolerance.
    if (!point && !exponent) {
        int64_t i = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), i);
        // An integer beyond int64_t is an error and does not fall back to a Float, which would
        // lose digits silently.
        if (ec != std::errc() || end != s.data() + s.size()) {
            error = "the number " + shown(text) + " is out of range";
            return false;
        }
        out = Value::ofInt(i);
        return true;
    }
    double d = std::strtod(s.c_str(), nullptr);
    // strtod gives infinity for a number too large for a double, such as 1e999.
    if (!std::isfinite(d)) {
        error = "the number " + shown(text) + " is out of range";
        return false;
    }
    out = Value::ofFloat(d);
    return true;
}

}  // namespace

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
// A null pointer becomes a None value, so a Value made here with kind Object has an object behind
// it; formatValue and objectOf rely on that when they follow the pointer. ofComponent does the
// same.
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

// Mostly writes a value as a script would: none, true and [1, 2] read back through parseLiteral.
// Strings keep their quotes, so a failed check shows the text "3" apart from the number 3.
std::string formatValue(const Value& v) {
    switch (v.kind) {
        case Value::Kind::None: return "none";
        case Value::Kind::Bool: return v.boolean ? "true" : "false";
        case Value::Kind::Int: return std::to_string(v.integer);
        case Value::Kind::Float: return formatNumber(v.number);
        case Value::Kind::String: return quoted(v.text);
        case Value::Kind::Word:
        case Value::Kind::Composite: return v.text;
        case Value::Kind::Vector: {
            std::string out = "[";
            for (size_t i = 0; i < v.axes.size(); ++i) out += (i ? ", " : "") + formatNumber(v.axes[i]);
            return out + "]";
        }
        case Value::Kind::Enum: {
            // Falls back to the bare number when the type is unknown or has no name for it.
            const std::string* name =
                v.enumType ? v.enumType->enumName(static_cast<int32_t>(v.integer)) : nullptr;
            return name ? *name : std::to_string(v.integer);
        }
        case Value::Kind::Object: return "@" + v.object->path();
        case Value::Kind::Component: return "@" + v.component->object().path() + "." + v.component->typeName();
    }
    return "?";
}

// A component answers with the object it sits on, which lets compareValues match a component
// against an object. Other kinds, None included, give nullptr.
SceneObject* objectOf(const Value& v) {
    if (v.kind == Value::Kind::Object) return v.object;
    if (v.kind == Value::Kind::Component) return &v.component->object();
    return nullptr;
}
bool isNumber(const Value& v) { return v.kind == Value::Kind::Int || v.kind == Value::Kind::Float; }
// Enumeration values count as whole because they keep their number in integer, as an Int does.
bool isWhole(const Value& v) { return v.kind == Value::Kind::Int || v.kind == Value::Kind::Enum; }
// Meant for Int, Float and Enum; for another kind it would return an integer field that has no
// meaning there.
double numberOf(const Value& v) { return v.kind == Value::Kind::Float ? v.number : static_cast<double>(v.integer); }

// The first character picks the form: a quote, a brace, a bracket, a letter-like start, or else a
// number. On success either out.path is set, for a {PATH} whose value is not looked up here, or
// out.value is.
bool parseLiteral(std::string_view text, Literal& out, std::string& error) {
    // Clears what an earlier call left, so a stale path cannot remain beside a new value.
    out = Literal{};
    if (text.empty()) {
        error = "a value is missing";
        return false;
    }
    if (text.front() == '"') {
        size_t pos = 0;
        std::string s;
        if (!readQuoted(text, pos, s, error)) return false;
        // readQuoted moves pos past the closing quote; anything after it, as in "a"b, is an error.
        if (pos != text.size()) {
            error = "unexpected text after the quoted string " + shown(text);
            return false;
        }
        out.value = Value::ofString(std::move(s));
        return true;
    }
    if (text.front() == '{') {
        // Also catches a lone {, whose last character is the brace itself, so size() - 2 below
        // cannot wrap around. The bracket test further down does the same for a lone [.
        if (text.back() != '}') {
            error = "a {PATH} value has no closing brace: " + shown(text);
            return false;
        }
        MemberPath path;
        if (!parseMemberPath(text.substr(1, text.size() - 2), path, error)) return false;
        out.path = std::move(path);
        return true;
    }
    if (text.front() == '[') {
        if (text.back() != ']') {
            error = "a vector has no closing bracket: " + shown(text);
            return false;
        }
        std::vector<double> axes;
        std::string_view inner = text.substr(1, text.size() - 2);
        size_t start = 0;
        while (true) {
            // For [1, 2.5] the first pass reads 1 and sets start after the comma; the second finds
            // no comma, trims the space, reads 2.5 and ends the loop.
            size_t comma = inner.find(',', start);
            std::string_view part =
                trimmed(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            // Axes are plain numbers: a vector never holds another value, so reading one never nests.
            Value axis;
            std::string axisError;
            // An empty part is refused, which covers [], [1,,2] and a trailing comma as in [1,
            // 2,]. The message from parseNumber is dropped for one that quotes the whole vector.
            if (part.empty() || !parseNumber(part, axis, axisError)) {
                error = "a vector holds numbers separated by commas: " + shown(text);
                return false;
            }
            axes.push_back(numberOf(axis));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (axes.size() < 2 || axes.size() > 4) {
            error = "a vector has 2, 3 or 4 numbers: " + shown(text);
            return false;
        }
        out.value = Value::ofVector(std::move(axes));
        return true;
    }
    // These three words are tested before the identifier rule, which would otherwise take them as
    // bare words.
    if (text == "none") return out.value = Value::none(), true;
    if (text == "true") return out.value = Value::ofBool(true), true;
    if (text == "false") return out.value = Value::ofBool(false), true;
    if (isIdentStart(text.front())) {
        // A bare word has identifier characters only, so ads.banner is refused here with the hint
        // about quotes.
        for (char c : text)
            if (!isIdentChar(c)) {
                error = "malformed value " + shown(text) + " (strings go in quotes)";
                return false;
            }
        out.value = Value::ofWord(std::string(text));
        return true;
    }
    return parseNumber(text, out.value, error);
}

bool parseCompareOp(std::string_view text, CompareOp& out) {
    // Spellings are matched whole, so the order of the entries does not matter. A new operator
    // also needs its text in compareOpText and a case in ordered().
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

// None belongs here so that an empty reference can be compared with an object or a component.
bool isRefLike(const Value& v) {
    return v.kind == Value::Kind::None || v.kind == Value::Kind::Object || v.kind == Value::Kind::Component;
}
bool isNumeric(const Value& v) { return isNumber(v) || v.kind == Value::Kind::Enum; }

// Outcome of an ordered comparison: -1, 0 (equal within the tolerance) or 1.
int order(double a, double b) {
    // Near values count as equal for every operator: 0.99995 is not < 1, and 1.00005 is <= 1.
    if (std::fabs(a - b) <= kTolerance) return 0;
    return a < b ? -1 : 1;
}

// Turns a -1, 0 or 1 into the operator's answer. False means the operator has no order to apply;
// compareValues deals with contains earlier, so its numbers and strings do not get that far.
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

// For kinds without an order. On any other operator it returns false and leaves result alone, and
// the caller writes the message.
bool equality(CompareOp op, bool equal, bool& result) {
    if (op == CompareOp::Equal) return result = equal, true;
    if (op == CompareOp::NotEqual) return result = !equal, true;
    return false;
}

double angleDifference(double a, double b) {
    // fmod leaves a value between -360 and 360, so one shift is enough to bring it within -180 to
    // 180. For 359 and 1 the difference 358 becomes -2; for 350 and -10 it is 360, which becomes
    // 0.
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

// The order of the tests matters: each one settles its kinds, and the later ones rely on that.
// When it returns false, error is set and result must not be read.
bool compareValues(const Value& found, CompareOp op, const Value& expected, bool& result, std::string& error) {
    auto cannot = [&](const char* how) {
        error = std::string("cannot compare ") + kindText(found) + " with " + kindText(expected) + how;
        return false;
    };
    if (found.kind == Value::Kind::Composite || expected.kind == Value::Kind::Composite)
        return cannot(": compare its elements or fields");
    // One reference against something that is not a reference is an error, not merely unequal:
    // none against 0 cannot be compared.
    if (isRefLike(found) || isRefLike(expected)) {
        if (!isRefLike(found) || !isRefLike(expected)) return cannot("");
        bool same;
        // An empty reference equals only another empty one. This comes first because the cases
        // below follow the pointers. Two components must be the same component, even on one
        // object; a component against an object compares the owner.
        if (found.kind == Value::Kind::None || expected.kind == Value::Kind::None)
            same = found.kind == expected.kind;
        else if (found.kind == Value::Kind::Component && expected.kind == Value::Kind::Component)
            same = found.component == expected.component;
        else
            same = objectOf(found) == objectOf(expected);  // a component stands for its object
        if (!equality(op, same, result)) return cannot(" other than by == and !=");
        return true;
    }
    // Handled before the kinds below, so they need not expect it. The check is for a substring and
    // case matters.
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
        // Names take no order, but the same value can be compared by < or > with a number, in the
        // numeric case below.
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
        // Whole numbers are compared as integers, since a double cannot tell 9007199254740993 from
        // 9007199254740992. If either side is a Float, both go through order() and its tolerance.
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
        // Text is ordered character by character, not by numeric value: "10" comes before "9".
        // compare() may return any negative or positive number, so it is reduced to -1, 0 or 1.
        return ordered(op, c == 0 ? 0 : (c < 0 ? -1 : 1), result);
    }
    if (found.kind == Value::Kind::Vector && expected.kind == Value::Kind::Vector) {
        // Vectors of different sizes are an error even for !=.
        if (found.axes.size() != expected.axes.size()) {
            error = "cannot compare a vector of " + std::to_string(found.axes.size()) + " with one of " +
                    std::to_string(expected.axes.size());
            return false;
        }
        // One side's flag is enough: parseLiteral passes none for the vectors it reads, so a found
        // rotation brings it. A found 350 then equals a written -10.
        bool angles = found.angles || expected.angles;
        bool equal = true;
        for (size_t i = 0; i < found.axes.size(); ++i) {
            double d = angles ? angleDifference(found.axes[i], expected.axes[i]) : found.axes[i] - expected.axes[i];
            // One axis outside the tolerance makes the vectors unequal, so != holds as soon as a
            // single axis differs.
            if (std::fabs(d) > kTolerance) equal = false;
        }
        if (!equality(op, equal, result)) return cannot(" other than by == and !=");
        return true;
    }
    // Reached by mixed kinds that no case above accepts, such as a string against a number or a
    // Bool against an Int.
    return cannot("");
}

}  // namespace th
