/*
 * Splits a script line into tokens and gives the commands' parse functions small readers for them.
 * splitLine leaves quotes, escapes and brackets in a token as written; nameOf and numberLiteral
 * pass such tokens to parseLiteral, which decodes them.
 */
#include "app/script_line.h"

#include "app/text.h"

namespace th {

bool splitLine(std::string_view raw, std::string& text, Tokens& tokens, std::string& error) {
    tokens.clear();
    std::string current;
    bool quoted = false, inToken = false;
    int depth = 0;
    size_t end = raw.size();
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (quoted) {
            current += c;
            // The escaped character is taken along with its backslash, so \" does not end the
            // string.
            if (c == '\\' && i + 1 < raw.size()) {
                current += raw[++i];
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '#' && !inToken && depth == 0) {
            end = i;
            break;
        }
        if (isSpace(c) && depth == 0) {
            if (inToken) tokens.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next token.
            current.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        current += c;
        // depth stays at 0 on a stray ], since below 0 no later space would split. An unclosed [
        // takes the rest of the line, # included, into one token.
        if (c == '"') quoted = true;
        else if (c == '[' || c == '{') ++depth;
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    if (quoted) {
        error = "a quoted string has no closing quote";
        return false;
    }
    if (inToken) tokens.push_back(std::move(current));
    text = std::string(trimmed(raw.substr(0, end)));
    return true;
}

bool nameOf(const std::string& token, std::string& out, std::string& error) {
    // A token such as "a"b is refused here, as parseLiteral allows nothing after the closing
    // quote.
    if (!token.empty() && token.front() == '"') {
        Literal l;
        if (!parseLiteral(token, l, error)) return false;
        out = l.value.text;
        return true;
    }
    out = token;
    return true;
}

bool usage(const char* form, std::string& error) {
    error = std::string("expected ") + form;
    return false;
}

bool numberLiteral(const std::string& token, Literal& out, std::string& error) {
    if (!parseLiteral(token, out, error)) return false;
    if (out.path || !isNumber(out.value)) {
        error = "expected a number, found " + token;
        return false;
    }
    return true;
}

bool compareOp(const std::string& token, CompareOp& op, std::string& error, bool allowContains) {
    if (!parseCompareOp(token, op) || (!allowContains && op == CompareOp::Contains)) {
        error = "\"" + token + "\" is not a comparison (== != < <= > >=" + (allowContains ? " contains)" : ")");
        return false;
    }
    return true;
}

}  // namespace th
