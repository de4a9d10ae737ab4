#pragma once
// Writing a script value where a member path leads (app/path_read.h).
#include <string>

#include "app/path_read.h"

namespace th {

// Writes `value` at `place`, converting where the conversion is exact (an integer to a float, a word to
// an enumeration value, an object to its component of a reference's type); false with a message.
bool writePlace(const Place& place, const Value& value, std::string& error);

}  // namespace th
