#include "levelplay/clock_text.h"

#include <cmath>
#include <cstdio>

namespace th {

namespace {

// One field: "05", "42", "100", "-03"; a value that is no number at all reads as such, never garbage.
std::string field(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    double rounded = std::round(static_cast<double>(value));  // halves away from zero
    const bool negative = rounded < 0;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%02.0f", std::fabs(rounded));
    return negative ? "-" + std::string(digits) : std::string(digits);
}

}  // namespace

std::string clockText(float minutes, float seconds, float miliseconds) {
    return field(minutes) + ":" + field(seconds) + ":" + field(miliseconds);
}

}  // namespace th
