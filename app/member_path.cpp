/*
 * Turns the text of a member path into a root and a list of steps, without looking at the running
 * game. A single position moves left to right: the root is read first, then the loop consumes one
 * step per turn until the text ends. The small readers share that position and advance it past
 * what they accept. A failure stops the parse with a message and leaves the output partly filled.
 */
#include "app/member_path.h"

#include <charconv>

#include "app/text.h"

namespace th {

namespace {

bool readIdent(std::string_view text, size_t& pos, std::string& out) {
    size_t start = pos;
    if (pos >= text.size() || !isIdentStart(text[pos])) return false;
    while (pos < text.size() && isIdentChar(text[pos])) ++pos;
    out = std::string(text.substr(start, pos - start));
    return true;
}

// Reads decimal digits into a size_t. Having no digits is a failure, and from_chars reports a
// number too large for size_t instead of wrapping, so an overflowing index is refused.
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
    // Stops without consuming '.' or '[', which belong to the first step: in tag:Player.position
    // the name is Player and the step loop resumes at the dot.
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

}  // namespace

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
        // Text with neither prefix is read as a type name; sky arrives here too and is told apart
        // when the path is resolved.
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
            // Stays unset without '#', which resolution treats differently from #0: no number
            // prefers an active component, #0 takes the first live one.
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
            // The closing bracket is checked before pos moves past it; the bounds test covers text
            // that ends after the digits, such as list[3.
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

std::string stepText(const PathStep& s) {
    return s.kind == PathStep::Kind::Member ? "." + s.name : "[" + std::to_string(s.index) + "]";
}

}  // namespace th
