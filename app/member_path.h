#pragma once
// Member paths of the script driver: names such as `gameManager.Dialogs[3].active`,
// `@Canvas/Hud.Button.interactable` or `tag:Player.position`, as written. Where they lead is
// app/path_read.h; the values found there are app/script_value.h.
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
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace th {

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

// ".name" or "[3]", as the step is written.
std::string stepText(const PathStep& step);

}  // namespace th
