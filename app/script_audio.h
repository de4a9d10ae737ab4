#pragma once
// The script's checks on the sound mix, entries of the command table (app/script_commands.h):
//   expect audio.GROUP.level OP V, print audio.GROUP.level
//       root mean square of the group's output over the last 0.1 s (full scale 1)
//   expect audio.GROUP.frequency OP V, print audio.GROUP.frequency
//       the strongest period of that output as a frequency in Hz (0 when silent): the engine's note
// GROUP is Music, SFX or master (everything). They listen to the mix in memory: a headless run, or the
// window on a machine without a sound card.
#include <string>

#include "app/script_line.h"

namespace th {

class ScriptDriver;

bool parseExpectAudio(const Tokens& tokens, ScriptCommand& out, std::string& error);
bool runExpectAudio(ScriptDriver& driver, const ScriptCommand& command);
bool parsePrintAudio(const Tokens& tokens, ScriptCommand& out, std::string& error);
bool runPrintAudio(ScriptDriver& driver, const ScriptCommand& command);

}  // namespace th
