#pragma once
// The commands of the script language, one table entry each: the words that start its line, how the
// rest of the line is read, and what it does when it runs.
#include <string>
#include <string_view>

#include "app/script_line.h"

namespace th {

class ScriptDriver;

struct CommandEntry {
    // The words that start the line: "scene", "expect pref". A last word ending in '.' matches that
    // name alone or with a member after it: "expect ads." matches `expect ads.banner` and `expect ads`.
    std::string_view words;
    // Reads the whole line, words included, into the command; false with a message.
    bool (*parse)(const Tokens& tokens, ScriptCommand& out, std::string& error);
    // Runs the command; false when the run cannot go on (the driver has reported why). Empty for a
    // command this build lacks, whose parse always refuses it.
    bool (*run)(ScriptDriver& driver, const ScriptCommand& command);
    // Acts on the simulated ad network: an error in a run without one.
    bool needsAds = false;
};

// The command whose words start the line, the longest match; nullptr for an unknown command.
const CommandEntry* findCommand(const Tokens& tokens);

}  // namespace th
