/*
 * Spells ASCII control characters as visible escapes: a tab comes out as the four characters \x09,
 * while bytes from 0x80 up pass through unchanged.
 */
#include "platform/core/text.h"

#include <cstdio>

namespace th {

std::string hexEscape(unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    return buf;
}

std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (isControlChar(c))
            out += hexEscape(c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

}  // namespace th
