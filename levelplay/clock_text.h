#pragma once
// The level clock as the player reads it: minutes, seconds and the running hundredths counter, each
// rounded to a whole number (halves away from zero) and shown with at least two digits, separated by
// colons. Minutes are not capped: 100 minutes read 100:00:00.
#include <string>

namespace th {

std::string clockText(float minutes, float seconds, float miliseconds);

}  // namespace th
