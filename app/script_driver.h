#pragma once
// The script driver: plays the game headless under a script of commands, one a line, and checks what
// the game shows. `#` starts a comment (at the start of a line or after a space: `gameManager#1` is a
// path). Output, to the stream it is given:
//   FILE:LINE: expect failed: <the line>: expected <value>, found <value>   for each failed check
//   FILE:LINE: error: <what is wrong>      a line that cannot be executed; the run ends there
//   FILE:LINE: note: <text>                a tap on a hidden or disabled button, which presses nothing
//   PATH = VALUE                           for each print
//   N passed, M failed                     always the last line
// The exit code is 0 when every check passed, 1 when one failed, 2 when a line could not be executed.
// Every line is read before the first runs, so a mistyped command stops the script before it starts.
// The commands are the table in app/script_commands.cpp; the `ads` lines are app/script_ads.h.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_value.h"

namespace th {

class AudioOutput;
class DeviceAutopilot;
class DeviceInput;
class PreferenceStore;
class Runtime;
class SimulatedAdNetwork;
class WindowBackend;
struct ScriptCommand;

struct ScriptOutcome {
    int passed = 0;
    int failed = 0;
    bool broken = false;  // a line could not be executed
    int exitCode() const { return broken ? 2 : failed > 0 ? 1 : 0; }
};

class ScriptDriver {
public:
    // The runtime has its scene source and services set, and the first scene loaded. `pref` lines read
    // and write `prefs`, the game's own store in a run of the program.
    ScriptDriver(Runtime& runtime, PreferenceStore& prefs, std::ostream& out);
    ~ScriptDriver();

    // `expect log` and `expect nolog` read log lines from this serial on; by default, from the moment
    // the driver was made. The program sets it to before the first scene was loaded.
    void setLogStart(std::size_t serial) { logStart_ = serial; }
    // The network the `ads` commands act on; without one, every `ads` line is an error.
    void setAdNetwork(SimulatedAdNetwork* ads) { ads_ = ads; }
    // The window a script plays in; without one (headless), `screenshot` is an error.
    void setWindow(WindowBackend* window) { window_ = window; }
    // The sound output the `audio` checks listen to; without one they are errors.
    void setAudio(AudioOutput* audio) { audio_ = audio; }
    // The keyboard, pad and tilt handling `pad` and `tilt` lines feed; without it they are errors.
    void setDevices(DeviceInput* devices) { devices_ = devices; }

    // Runs a script; `file` names it in messages. Returns the exit code.
    int run(std::string_view script, const std::string& file);
    int runFile(const std::string& path);
    const ScriptOutcome& outcome() const { return outcome_; }

    // Frames run by `wait S`: S seconds of headless frames, rounded up.
    static int64_t framesFor(double seconds);

    // What the commands act on and where they report, for their actions in app/script_commands.cpp.
    Runtime& runtime() { return runtime_; }
    PreferenceStore& prefs() { return prefs_; }
    SimulatedAdNetwork* ads() { return ads_; }  // set whenever an `ads` line runs
    WindowBackend* window() { return window_; }
    AudioOutput* audio() { return audio_; }
    DeviceInput* devices() { return devices_; }
    // `drive keys` and `drive pad`: the autopilot at the devices before each frame; nullptr stops it,
    // letting go of what it held.
    void setDeviceAutopilot(std::unique_ptr<DeviceAutopilot> pilot);
    std::size_t logStart() const { return logStart_; }
    std::ostream& out() { return out_; }
    void runFrames(int64_t n);
    // A line that cannot be executed: the run ends there. Always false, for `return error(...)`.
    bool error(const ScriptCommand& c, const std::string& message);
    void note(const ScriptCommand& c, const std::string& message);
    void check(const ScriptCommand& c, bool passed, const std::string& expected, const std::string& found);

private:
    // Reads a line's tokens into its command; false with a message for a line that cannot run.
    bool readCommand(const std::vector<std::string>& tokens, ScriptCommand& c, std::string& problem) const;
    void summary();

    Runtime& runtime_;
    PreferenceStore& prefs_;
    std::ostream& out_;
    std::string file_;
    std::size_t logStart_;
    SimulatedAdNetwork* ads_ = nullptr;
    WindowBackend* window_ = nullptr;
    AudioOutput* audio_ = nullptr;
    DeviceInput* devices_ = nullptr;
    std::unique_ptr<DeviceAutopilot> deviceAutopilot_;
    ScriptOutcome outcome_;
};

// "250", "> 1": what a check expected, as its failure prints it.
std::string expectedText(CompareOp op, const std::string& value);
// Checks a found value against the command's operator and value, as every expect line does; false (an
// error of the script) when the two cannot be compared that way.
bool checkFound(ScriptDriver& d, const ScriptCommand& c, const Value& found);

}  // namespace th
