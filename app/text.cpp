/*
 * Functions without shared state that turn script text into values and values back into text.
 * readQuoted and quoted handle the same escapes for newline, tab, quote and backslash, so those
 * two lists have to change together. formatNumber and joinWords build pieces of printed output.
 */
#include "app/text.h"

#include <cmath>
#include <cstdio>

#include "platform/core/text.h"

namespace th {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// On failure pos still stands at the opening quote, while out may hold the part read so far.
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

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += isControlChar(c) ? hexEscape(c) : std::string(1, static_cast<char>(c));
        }
    }
    return out + "\"";
}

std::string formatNumber(double v) {
    char buf[64];
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        // -0 equals 0 and is replaced by it, which drops the sign. Below 1e15 a whole number has
        // at most 15 digits; 1e15 itself takes the other branch and prints as "1e+15".
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    } else {
        std::snprintf(buf, sizeof buf, "%.7g", v);
    }
    return buf;
}

std::string joinWords(const std::vector<std::string>& words, std::string_view last) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        // For a, b, c and "or", i = 1 adds ", " and i = 2, the last, adds " or ".
        if (i > 0) out += i + 1 == words.size() ? " " + std::string(last) + " " : std::string(", ");
        out += words[i];
    }
    return out;
}

}  // namespace th
