#pragma once
// The values of the script language: found in the game, written in a script, printed and compared.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/member_path.h"

namespace th {

class Component;
class SceneObject;
struct TypeDesc;

// A value read from the game or written in a script.
struct Value {
    enum class Kind {
        None,       // an empty reference
        Bool,
        Int,
        Float,
        String,
        Word,       // a bare word of a script: an enumeration value's name
        Vector,     // 2, 3 or 4 numbers: vectors and colours
        Enum,
        Object,
        Component,
        Composite,  // a list, a record or an event: printed, never compared
    };
    Kind kind = Kind::None;
    bool boolean = false;
    int64_t integer = 0;          // Int, Enum
    double number = 0;            // Float
    std::string text;             // String, Word, Composite
    std::vector<double> axes;     // Vector
    bool angles = false;          // Vector of Euler degrees: axes compare modulo 360
    const TypeDesc* enumType = nullptr;
    SceneObject* object = nullptr;
    Component* component = nullptr;

    static Value none() { return {}; }
    static Value ofBool(bool b);
    static Value ofInt(int64_t i);
    static Value ofFloat(double f);
    static Value ofString(std::string s);
    static Value ofWord(std::string w);
    static Value ofVector(std::vector<double> axes, bool angles = false);
    static Value ofObject(SceneObject* o);        // none for nullptr
    static Value ofComponent(Component* c);       // none for nullptr
};

// "5", "0.25", "\"Level 1\"", "[1, 0, 2]", "Forest", "none", "@Canvas/Hud", "@Controller.gameManager".
std::string formatValue(const Value& value);

// The object a value stands for where a command needs one: an object, or a component's object.
SceneObject* objectOf(const Value& value);

bool isNumber(const Value& value);  // Int or Float
bool isWhole(const Value& value);   // Int or Enum
double numberOf(const Value& value);  // of Int, Float or Enum

// A value as written in a script: a constant, or `{PATH}` for the value found at another path.
struct Literal {
    Value value;
    std::optional<MemberPath> path;
};
// Integers, floats, true/false, "quoted strings", bare words, [x, y, z], none and {PATH}.
bool parseLiteral(std::string_view text, Literal& out, std::string& error);

enum class CompareOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains };
bool parseCompareOp(std::string_view text, CompareOp& out);
const char* compareOpText(CompareOp op);

// Numbers are equal within 1e-4 (vectors per axis), strings exactly, references by identity, an
// enumeration by name or number. False with a message when the two cannot be compared that way.
bool compareValues(const Value& found, CompareOp op, const Value& expected, bool& result, std::string& error);

}  // namespace th
