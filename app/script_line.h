#pragma once
// One line of a script, read: split into its words, and the command those words make. The commands
// themselves, each with how its words are read, are the table in app/script_commands.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/member_path.h"
#include "app/script_value.h"
#include "platform/core/math.h"

namespace th {

struct CommandEntry;

using Tokens = std::vector<std::string>;

// Cuts the comment off a line and splits the rest into tokens. Quoted strings, [vectors] and {paths}
// stay whole, spaces and all. `text` is the line without its comment, for messages.
bool splitLine(std::string_view raw, std::string& text, Tokens& tokens, std::string& error);

// One line of a script, read: what its command needs to run, checked before the first line runs.
struct ScriptCommand {
    const CommandEntry* entry = nullptr;
    int line = 0;
    std::string text;
    std::string name;  // scene, key, saved key, log text, ads action or field, pointer or touch phase
    MemberPath path, other;
    CompareOp op = CompareOp::Equal;
    Literal value;
    std::vector<Literal> args;
    int64_t frames = 0;
    bool down = false;
    Vec2 point;          // click, pointer and touch: window pixels
    int32_t finger = 0;  // touch: the finger's id
    std::string part;    // pad: the button or axis
    float amount = 0;    // pad axis, tilt: the value
};

// How the commands read their words; each is false with a message.
bool usage(const char* form, std::string& error);  // "expected FORM"
// A scene name, a key or a text: a quoted string or a bare token.
bool nameOf(const std::string& token, std::string& out, std::string& error);
// An integer or a number written as it is, not a {PATH}.
bool numberLiteral(const std::string& token, Literal& out, std::string& error);
bool compareOp(const std::string& token, CompareOp& op, std::string& error, bool allowContains = true);

}  // namespace th
