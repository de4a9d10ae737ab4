// A script's text, read line by line into commands as the driver reads it before the first line runs
// (split into words, the command found, its words read). Nothing is run against a game.
#include <string>
#include <string_view>

#include "app/script_commands.h"
#include "app/script_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    th::fuzz::prepare();
    const std::string script = th::fuzz::text(data, size);
    std::string_view rest = script;
    while (true) {
        size_t newline = rest.find('\n');
        std::string_view raw = rest.substr(0, newline);
        th::ScriptCommand command;
        th::Tokens tokens;
        std::string error;
        if (!th::splitLine(raw, command.text, tokens, error)) {
            if (error.empty()) __builtin_trap();  // a refusal always says why
        } else if (!tokens.empty()) {
            command.entry = th::findCommand(tokens);
            if (command.entry && !command.entry->parse(tokens, command, error) && error.empty()) __builtin_trap();
        }
        if (newline == std::string_view::npos) break;
        rest.remove_prefix(newline + 1);
    }
    return 0;
}
