#pragma once
// Start-up of the program: options, the content folder, settings, services and the first scene, then
// the script driver or the headless game.
//   trailhaul [--headless] [--script FILE] [--prefs FILE] [--settings FILE] [--content DIR]
//             [--scene NAME] [--seconds S] [--record FILE] [--replay FILE] [--frame-stats N]
// Without --headless, the game plays in a window when `window` makes one that opens; else headless,
// with one line saying why.
// Exit codes: 0 success; 1 a failed script check, or a replay that did not drive as recorded; 2 bad
// options, a bad settings or scene file, a first scene that cannot be loaded, a script line that
// cannot be executed, or a recording that cannot be read or written.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/window_backend.h"

namespace th {

struct ProgramOptions {
    bool headless = false;
    bool help = false;
    std::string script;
    std::string prefs;
    std::string settings;
    std::string content;
    std::string scene = "Splash";
    std::optional<double> seconds;
    std::string record;  // write the run's driving to this file
    std::string replay;  // play this recorded drive back instead of live input
    int64_t frameStats = 0;  // draw this many frames (after the script, if any) and print their times
};

// The arguments after the program's name; `--name VALUE` or `--name=VALUE`.
bool parseProgramOptions(const std::vector<std::string>& args, ProgramOptions& out, std::string& error);
std::string programUsage();

// The content folder: `given`, else <exeDir>/content, else <exeDir>/../share/trailhaul/content (each
// only when it holds scenes), else the source tree's.
std::string findContentDir(const std::string& given, const std::string& exeDir);
// The sound clips: <content>/sounds, else the ones the build made beside the program.
std::string findSoundsDir(const std::string& contentDir, const std::string& exeDir);

int runProgram(const std::vector<std::string>& args, const std::string& exeDir, std::ostream& out, std::ostream& err,
               const WindowBackendFactory& window = {});

// "frame time over N frames: median A ms, 95th percentile B ms, 99th percentile C ms"
std::string frameStatsLine(std::vector<double> milliseconds);

}  // namespace th
