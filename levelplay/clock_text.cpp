#include "levelplay/clock_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace th {

namespace {

double rounded(float value) { return std::round(static_cast<double>(value)); }  // halves away from zero

// One field: "05", "42", "100", "-03"; a value that is no number at all reads as such, never garbage.
std::string field(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const double r = rounded(value);
    const double magnitude = std::fabs(r);
    std::string out = r < 0 ? "-" : "";
    char digits[64];
    size_t length = 0;
    // A clock's values are small whole numbers: written as an integer, the text "%02.0f" would give.
    if (magnitude < 1e15) {
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(magnitude));
        length = static_cast<size_t>(end - digits);
    } else {
        length = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%.0f", magnitude));
    }
    if (length < 2) out += '0';
    out.append(digits, length);
    return out;
}

}  // namespace

std::string clockText(float minutes, float seconds, float miliseconds) {
    return field(minutes) + ":" + field(seconds) + ":" + field(miliseconds);
}

bool ClockText::Field::update(float value) {
    const double now = std::isnan(value) ? value : rounded(value);
    // -0.4 and 0.4 both read "00": equal as doubles, as they should be.
    if (set && (now == shown || (std::isnan(now) && std::isnan(shown)))) return false;
    set = true;
    shown = now;
    text = field(value);
    return true;
}

const std::string& ClockText::show(float minutes, float seconds, float miliseconds) {
    bool changed = fields_[0].update(minutes);
    changed |= fields_[1].update(seconds);
    changed |= fields_[2].update(miliseconds);
    if (changed) {
        text_.assign(fields_[0].text).append(1, ':').append(fields_[1].text).append(1, ':').append(fields_[2].text);
    }
    return text_;
}

}  // namespace th
