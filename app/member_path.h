#pragma once
// Member paths of the script driver: where a name such as `gameManager.Dialogs[3].active`,
// `@Canvas/Hud.Button.interactable` or `tag:Player.position` leads in the running game, and the values
// found there, read, written and compared.
//
//   path  := root step*
//   root  := Type | Type#k | @object/path | tag:NAME | sky  (object paths and tags may be "quoted")
//   step  := .name | [index]
//
// `Type` is the first live component of that type whose object is active in the hierarchy (else the
// first live one), searching the running scene in hierarchy order, then the survivors; `Type#k` is the
// k-th live one in that order, counting from 0; `Type.staticField` needs no live component; `sky` is
// the running scene's sky material.
// Every object has name, tag, active, activeInHierarchy, position, rotation (Euler degrees) and parent,
// and `.TypeName` for its component of that type. A component has its fields, then its named values,
// then its object's members. Lists have `count`; vectors and colours have x, y, z / r, g, b, a.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th {

class Component;
class Runtime;
class SceneObject;
struct FieldDesc;
struct TypeDesc;

struct PathStep {
    enum class Kind { Member, Index };
    Kind kind = Kind::Member;
    std::string name;  // Member
    size_t index = 0;  // Index
};

struct MemberPath {
    enum class Root { Type, Object, Tag };
    Root root = Root::Type;
    std::string rootName;            // the type name, the object path or the tag
    std::optional<size_t> instance;  // Type#k
    std::vector<PathStep> steps;
    std::string text;                // as written, for messages
};

// False with a message when `text` is not a member path.
bool parseMemberPath(std::string_view text, MemberPath& out, std::string& error);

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

// Where a path leads. Holds plain pointers into the game: use it at once, before the next frame or
// callback can destroy what it points into.
struct Place {
    enum class Kind { Object, Component, Memory, Property, Named, ObjectMember, Axis, ListCount };
    enum class Member { Name, Tag, Active, ActiveInHierarchy, Position, Rotation, Parent };
    Kind kind = Kind::Object;
    SceneObject* object = nullptr;    // Object, ObjectMember
    Component* component = nullptr;   // Component, Property (its owner), Named
    const TypeDesc* type = nullptr;   // Memory, Property, ListCount (the list's type)
    void* address = nullptr;          // Memory, ListCount
    const FieldDesc* field = nullptr; // Property
    std::string name;                 // Named
    Member member = Member::Name;     // ObjectMember
    std::shared_ptr<const Place> whole;  // Axis: the vector it is one axis of
    int axis = 0;
    std::string text;                 // the path up to here
};

// Resolving or reading a path: found, cut short by an empty reference on the way (a failed check,
// not a broken script), or not a path that can lead anywhere (a broken script).
struct Resolved {
    enum class Status { Ok, Empty, Error };
    Status status = Status::Error;
    Place place;
    std::string message;  // Empty: "gameManager.hud is none"; Error: what is wrong
};
Resolved resolvePath(const MemberPath& path, Runtime& runtime);

struct Evaluation {
    Resolved::Status status = Resolved::Status::Error;
    Value value;
    std::string message;
};
Evaluation readPlace(const Place& place);
Evaluation evaluatePath(const MemberPath& path, Runtime& runtime);
// The value of a literal: itself, or the value at its path.
Evaluation evaluateLiteral(const Literal& literal, Runtime& runtime);

// Writes `value` at `place`, converting where the conversion is exact (an integer to a float, a word to
// an enumeration value, an object to its component of a reference's type); false with a message.
bool writePlace(const Place& place, const Value& value, std::string& error);

}  // namespace th
