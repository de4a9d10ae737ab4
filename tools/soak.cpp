// The soak run: plays the menu, the garage (with its rewarded video), a level (paused for an
// interstitial, then won) and back to the menu, over and over for a given time of real time, headless,
// and reports the memory the process holds: its peak, and how it grew after the first minute. A run
// that keeps something for every cycle shows up as steady growth.
//   trailhaul_soak SECONDS [--content DIR]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "app/headless_game.h"
#include "app/program.h"
#include "app/script_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/settings.h"
#include "platform/services/preference_store.h"

namespace {

namespace fs = std::filesystem;

// From the splash to the menu, with the privacy notice answered and the menu's interstitial closed.
constexpr const char* kPrelude = R"(pref int "Privacy" 1
expect scene Splash
wait 4
expect scene MainMenu
frames 1
ads close
wait 1
)";

// One lap from the menu back to the menu. The garage's video pays once per run; later laps find its
// button hidden, which presses nothing.
constexpr const char* kLap = R"(tap @Canvas/MainMenu/Buttons/GarageButton
wait 1
tap @Canvas/Garage/ItemStore/NextButton
tap @Canvas/Garage/ItemStore/VideoButton
wait 0.5
ads reward
wait 1
tap @Canvas/Garage/ItemStore/BackButton
tap @Canvas/MainMenu/Buttons/PlayButton
tap @Canvas/LevelSelection/Window/Grid/Level01
tap @Canvas/LevelSelection/Window/NextButton
wait 7
expect scene GamePlay
wait 7
tap @Canvas/Hud/PauseButton
expect ads.showing == 1
ads close
wait 1
tap @Canvas/Dialogs/PausePanel/Window/ResumeButton
move gameManager.SelectedPlayer to @LevelParent/Level01/Goal
wait 8
expect gameManager.Dialogs[1].active == true
ads close
wait 1
tap @Canvas/Dialogs/LevelCompletePanel/Window/MenuButton
wait 7
expect scene MainMenu
ads close
wait 1
expect ads.showing == 0
)";

// Resident and peak resident memory of this process, in KiB.
struct Memory {
    long rss = 0;
    long peak = 0;
};

Memory memoryNow() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rss = std::strtol(line.c_str() + 6, nullptr, 10);
        if (line.rfind("VmHWM:", 0) == 0) m.peak = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return m;
}

double mib(long kib) { return static_cast<double>(kib) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    using namespace th;
    double seconds = argc > 1 ? std::strtod(argv[1], nullptr) : 0;
    std::string contentArg = argc > 3 && std::string(argv[2]) == "--content" ? argv[3] : "";
    if (!(seconds > 0)) {
        std::cerr << "usage: trailhaul_soak SECONDS [--content DIR]\n";
        return 2;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const std::string content = findContentDir(contentArg, exe.parent_path().string());
    Settings settings;
    std::string error;
    if (!Settings::load(content + "/settings.json", settings, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    Log::get().setEcho(false);  // the game's own lines would be millions; failures are printed below
    registerAllTypes();

    std::string folder = (fs::temp_directory_path() / "trailhaul-soak-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::cerr << "trailhaul_soak: no temporary folder\n";
        return 2;
    }
    int failures = 0;
    long laps = 0;
    Memory firstMinute, end;
    double elapsed = 0;
    {
        HeadlessGame game(folder + "/prefs.sqlite", settings, content);
        Runtime& runtime = game.runtime;
        if (!runtime.loadSceneNow("Splash", error)) {
            std::cerr << "trailhaul_soak: cannot load the splash: " << error << "\n";
            return 2;
        }
        // Each lap's report goes to a fresh stream, so the driver's output does not pile up either.
        auto play = [&](const char* script, const char* name) {
            std::ostringstream out;
            ScriptDriver driver(runtime, game.store, out);
            driver.setAdNetwork(&game.ads);
            if (driver.run(script, name) == 0) return true;
            ++failures;
            std::cerr << out.str();
            return false;
        };
        if (!play(kPrelude, "soak prelude")) return 1;

        const double baselineAt = seconds < 240 ? seconds / 4 : 60;
        const auto start = std::chrono::steady_clock::now();
        double nextReport = 60;
        bool baselineTaken = false;
        while (elapsed < seconds && failures < 10) {
            play(kLap, "soak lap");
            ++laps;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!baselineTaken && elapsed >= baselineAt) {
                firstMinute = memoryNow();
                baselineTaken = true;
            }
            if (elapsed >= nextReport) {
                Memory m = memoryNow();
                std::printf("%6.0f s  %8ld laps  RSS %7.1f MiB  peak %7.1f MiB\n", elapsed, laps, mib(m.rss), mib(m.peak));
                std::fflush(stdout);
                nextReport += 60;
            }
        }
        end = memoryNow();
    }
    fs::remove_all(folder, ec);

    std::printf("soak: %.0f s, %ld laps (menu, garage, level, menu), %d failed; %zu log lines (the log keeps "
                "the latest 100,000)\n",
                elapsed, laps, failures, Log::get().nextSerial());
    std::printf("peak RSS %.1f MiB; RSS %.1f MiB after %.0f s, %.1f MiB at the end: growth %+.1f MiB (%+.2f KiB a lap)\n",
                mib(end.peak), mib(firstMinute.rss), seconds < 240 ? seconds / 4 : 60.0, mib(end.rss),
                mib(end.rss - firstMinute.rss), laps > 0 ? static_cast<double>(end.rss - firstMinute.rss) / static_cast<double>(laps) : 0.0);
    return failures == 0 ? 0 : 1;
}
