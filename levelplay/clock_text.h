#pragma once
// The level clock as the player reads it: minutes, seconds and the running hundredths counter, each
// rounded to a whole number (halves away from zero) and shown with at least two digits, separated by
// colons. Minutes are not capped: 100 minutes read 100:00:00.
#include <string>

namespace th {

std::string clockText(float minutes, float seconds, float miliseconds);

// The same text for a clock shown every frame: a field is formatted again only when its shown value
// changes (the hundredths most frames, the minutes once a minute), and the whole text only then.
class ClockText {
public:
    // The text clockText gives for these values; valid until the next call.
    const std::string& show(float minutes, float seconds, float miliseconds);

private:
    struct Field {
        double shown = 0;  // the rounded value; NaN for a value that is no number
        bool set = false;
        std::string text;
        bool update(float value);  // true when the shown text changed
    };
    Field fields_[3];
    std::string text_;
};

}  // namespace th
