#pragma once
// Text helpers that the platform and the program share.
#include <string>
#include <string_view>

namespace th {

// The ASCII control characters and DEL: what one log line or a printed value must not hold as is.
inline bool isControlChar(unsigned char c) { return c < 0x20 || c == 0x7f; }

// "\x1b" for the byte 0x1b.
std::string hexEscape(unsigned char c);

// The text with every control character spelled \xNN, so that it stays on one log line.
std::string printable(std::string_view text);

}  // namespace th
