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
//
// The simulated ad network, when the driver is given one:
//   ads online | ads offline | ads fill on | ads fill off    conditions for every load from now on
//   ads reward       each rewarded ad showing earns its reward, then closes
//   ads close        every ad showing closes without a reward
//   ads failshow     the next rewarded show fails to show
//   ads latereward   the rewarded ad closed most recently reports its reward now, after its close (a
//                    network that reports late; not in the game's design table, added for the ads' tests)
//   expect ads.FIELD OP VALUE, print ads.FIELD   with FIELD one of
//     banner (visible, hidden), lastRequest (npa, personalised, none), mediationConsent (none, true, false)
//     compared by == and != as bare words; online, fill (true, false) by == and !=; and the whole numbers
//     interstitials, rewardeds (ads shown), loads, initializations, showing (ads on screen now)
// After ads reward, ads close and ads latereward the driver delivers the network's events at once, so
// the game's handlers have run before the next line and the next frame.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace th {

class PreferenceStore;
class Runtime;
class SimulatedAdNetwork;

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

    // `expect log` and `expect nolog` read log lines from this serial on; by default, from the moment
    // the driver was made. The program sets it to before the first scene was loaded.
    void setLogStart(std::size_t serial) { logStart_ = serial; }
    // The network the `ads` commands act on; without one, every `ads` line is an error.
    void setAdNetwork(SimulatedAdNetwork* ads) { ads_ = ads; }

    // Runs a script; `file` names it in messages. Returns the exit code.
    int run(std::string_view script, const std::string& file);
    int runFile(const std::string& path);
    const ScriptOutcome& outcome() const { return outcome_; }

    // Frames run by `wait S`: S seconds of headless frames, rounded up.
    static int64_t framesFor(double seconds);

    struct Command;  // one line of a script, read; defined with the driver

private:
    bool execute(const Command& c);
    bool runExpect(const Command& c);
    bool runExpectPref(const Command& c);
    bool runCall(const Command& c);
    bool runSet(const Command& c);
    bool runTap(const Command& c);
    bool runMove(const Command& c);
    bool runPointer(const Command& c);
    bool runTouch(const Command& c);
    bool runScene(const Command& c);
    bool runAds(const Command& c);
    bool runExpectAds(const Command& c);
    void runFrames(int64_t n);

    bool error(const Command& c, const std::string& message);
    void note(const Command& c, const std::string& message);
    void check(const Command& c, bool passed, const std::string& expected, const std::string& found);
    void summary();

    Runtime& runtime_;
    PreferenceStore& prefs_;
    std::ostream& out_;
    std::string file_;
    std::size_t logStart_;
    SimulatedAdNetwork* ads_ = nullptr;
    ScriptOutcome outcome_;
};

}  // namespace th
