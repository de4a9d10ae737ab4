#pragma once
// Where a member path leads in the running game (app/member_path.h), and the value found there.
#include <memory>
#include <string>

#include "app/member_path.h"
#include "app/script_value.h"

namespace th {

class Component;
class Runtime;
class SceneObject;
struct FieldDesc;
struct TypeDesc;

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

}  // namespace th
