#include "app/program.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include <unistd.h>

#include "app/ad_overlay.h"
#include "app/drive_session.h"
#include "app/game_types.h"
#include "app/headless_game.h"
#include "app/script_driver.h"
#include "app/user_settings.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_output.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/scene_file.h"
#include "platform/scene_files/settings.h"
#include "platform/services/preference_store.h"

namespace th {

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void onStopSignal(int) { g_stopRequested = 1; }

// SIGINT and SIGTERM end the headless game after the frame that is running.
class StopSignals {
public:
    StopSignals() {
        g_stopRequested = 0;
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool requested() const { return g_stopRequested != 0; }

private:
    struct sigaction oldInt_ = {}, oldTerm_ = {};
};

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && out >= 0;
}

// Every scene file must load before the game starts; the first one that does not ends the start-up.
// The check parses each file once and the loader keeps it, so the first load of each scene (the menu's
// at once) reads it from memory. A file that cannot be a scene (a "MainMenu copy.json" an editor left
// behind, notes) is skipped with one line naming it: no load can ever ask for it.
bool checkSceneFiles(const SceneFileLoader& loader, const std::string& contentDir, std::ostream& err, std::string& error) {
    fs::path dir = fs::path(contentDir) / "scenes";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return true;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        if (file.extension() != ".json")
            err << "trailhaul: skipping " << file.string() << ": not a scene file (scenes are NAME.json)\n";
        else if (!SceneFileLoader::isSceneName(name))
            err << "trailhaul: skipping " << file.string() << ": \"" << name
                << "\" is not a scene name (letters, digits, \"_\" and \"-\")\n";
        else if (!loader.check(name, error))
            return false;
    }
    return true;
}

// A store file in the temporary folder, gone with the holder.
struct TempStoreFile {
    TempStoreFile() {
        std::error_code ec;
        path = (fs::temp_directory_path(ec) / ("trailhaul-replay-" + std::to_string(::getpid()) + ".sqlite")).string();
    }
    ~TempStoreFile() {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
    }
    TempStoreFile(const TempStoreFile&) = delete;
    TempStoreFile& operator=(const TempStoreFile&) = delete;
    std::string path;
};

}  // namespace

std::string programUsage() {
    return "usage: trailhaul [--headless] [--script FILE] [--prefs FILE] [--settings FILE] [--content DIR]\n"
           "                 [--scene NAME] [--seconds S] [--record FILE] [--replay FILE] [--frame-stats N]\n";
}

bool parseProgramOptions(const std::vector<std::string>& args, ProgramOptions& out, std::string& error) {
    out = ProgramOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--headless" || name == "--help" || name == "-h") {
            if (value) {
                error = name + " takes no value";
                return false;
            }
            (name == "--headless" ? out.headless : out.help) = true;
            continue;
        }
        std::string* target = name == "--script"     ? &out.script
                              : name == "--prefs"    ? &out.prefs
                              : name == "--settings" ? &out.settings
                              : name == "--content"  ? &out.content
                              : name == "--scene"    ? &out.scene
                              : name == "--record"   ? &out.record
                              : name == "--replay"   ? &out.replay
                                                     : nullptr;
        if (!target && name != "--seconds" && name != "--frame-stats") {
            error = name.starts_with("-") ? "unknown option " + name : "unexpected argument " + name;
            return false;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (value->empty()) {
            error = name + " needs a value";
            return false;
        }
        if (target) {
            *target = *value;
            continue;
        }
        if (name == "--frame-stats") {
            char* end = nullptr;
            const long long n = std::strtoll(value->c_str(), &end, 10);
            if (end != value->c_str() + value->size() || n < 1 || n > 1'000'000) {
                error = "--frame-stats takes a number of frames from 1 to 1000000, not " + *value;
                return false;
            }
            out.frameStats = n;
            continue;
        }
        double s = 0;
        if (!parseSeconds(*value, s)) {
            error = "--seconds takes a number of seconds, 0 or more, not " + *value;
            return false;
        }
        out.seconds = s;
    }
    if (out.seconds && !out.script.empty()) {
        error = "--seconds is for the game without a script; a script runs its own frames";
        return false;
    }
    if (!out.replay.empty() && (!out.script.empty() || out.seconds || !out.record.empty())) {
        error = "--replay plays a recorded drive on its own, without --script, --seconds or --record";
        return false;
    }
    if (out.frameStats && (out.seconds || !out.replay.empty())) {
        error = "--frame-stats measures its own frames, without --seconds or --replay";
        return false;
    }
    return true;
}

std::string findContentDir(const std::string& given, const std::string& exeDir) {
    if (!given.empty()) return given;
    std::error_code ec;
    // The build folder holds a content folder of its own with only the made sounds: a content folder
    // counts when it has scenes.
    fs::path beside = fs::path(exeDir) / "content";
    if (fs::is_directory(beside / "scenes", ec)) return beside.string();
    fs::path installed = fs::path(exeDir) / ".." / "share" / "trailhaul" / "content";
    if (fs::is_directory(installed / "scenes", ec)) return installed.lexically_normal().string();
    return TRAILHAUL_SOURCE_CONTENT;
}

std::string findSoundsDir(const std::string& contentDir, const std::string& exeDir) {
    std::error_code ec;
    for (fs::path dir : {fs::path(contentDir) / "sounds", fs::path(exeDir) / "content" / "sounds",
                         fs::path(TRAILHAUL_GENERATED_SOUNDS)})
        if (fs::is_directory(dir, ec)) return dir.string();
    return {};
}

std::string frameStatsLine(std::vector<double> ms) {
    if (ms.empty()) return "frame time over 0 frames";
    std::sort(ms.begin(), ms.end());
    // Nearest rank: the value at or below which that share of the frames lies.
    auto rank = [&](double p) {
        size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size())));
        return ms[std::clamp<size_t>(i, 1, ms.size()) - 1];
    };
    char line[160];
    std::snprintf(line, sizeof line, "frame time over %zu frames: median %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms",
                  ms.size(), rank(0.5), rank(0.95), rank(0.99));
    return line;
}

namespace {

// A full-screen ad starts (true) or ends (false): the game is paused under it, and its sound is to be
// muted with it and brought back after, as on a phone. The window edition has no sound output of its
// own yet; the sound output mutes and unmutes here.
// A full-screen ad covers the game as a phone's would: the game's sound falls silent under it.
void muteGameUnderAd(bool suspended) {
    logInfo(suspended ? "ads: the game is paused under a full-screen ad" : "ads: the game goes on after the ad");
    if (AudioOutput* output = AudioOutput::current()) output->setMuted(suspended);
}

// N frames at the script's fixed step, each timed from its start to the frame shown.
void measureFrames(Runtime& runtime, WindowBackend* window, int64_t n, std::ostream& out) {
    if (window) window->setVsync(false);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (window) window->pollEvents();
        runtime.frame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    out << frameStatsLine(std::move(ms)) << std::endl;
}

}  // namespace

int runProgram(const std::vector<std::string>& args, const std::string& exeDir, std::ostream& out, std::ostream& err,
               const WindowBackendFactory& makeWindow) {
    const auto startedAt = std::chrono::steady_clock::now();

    ProgramOptions options;
    std::string error;
    if (!parseProgramOptions(args, options, error)) {
        err << "trailhaul: " << error << "\n" << programUsage();
        return 2;
    }
    if (options.help) {
        out << programUsage();
        return 0;
    }

    const std::string content = findContentDir(options.content, exeDir);
    std::error_code ec;
    if (!fs::is_directory(content, ec)) {
        err << "trailhaul: no content folder at " << content << "\n";
        return 2;
    }

    Settings settings;
    std::string settingsPath = options.settings;
    if (settingsPath.empty() && fs::is_regular_file(fs::path(content) / "settings.json", ec))
        settingsPath = (fs::path(content) / "settings.json").string();
    if (!settingsPath.empty() && !Settings::load(settingsPath, settings, error)) {
        err << error << "\n";
        return 2;
    }

    DriveRecording replay;
    if (!options.replay.empty() && !readDriveRecording(options.replay, replay, error)) {
        err << "trailhaul: " << error << "\n";
        return 2;
    }

    registerAllTypes();
    std::string sounds = findSoundsDir(content, exeDir);
    if (sounds.empty() || AudioClips::get().loadFolder(sounds) == 0)
        logError("no sound clips found (looked in " + content + "/sounds and beside the program); the game runs silent");

    // Made before the game and gone after it, so every source is torn down while its output exists.
    std::unique_ptr<AudioOutput> sound;
    // A replay sets the recorded level and truck: on a store of its own, unless given one, so the
    // player's saved game is left alone.
    std::optional<TempStoreFile> replayStore;
    if (!options.replay.empty() && options.prefs.empty()) replayStore.emplace();
    HeadlessGame game(replayStore        ? replayStore->path
                      : options.prefs.empty() ? PreferenceStore::defaultPath()
                                              : options.prefs,
                      settings, content);
    Runtime& runtime = game.runtime;

    if (!checkSceneFiles(game.loader, content, err, error)) {
        err << error << "\n";
        return 2;
    }

    // The window edition, when there is a display for it; else the same game headless.
    std::unique_ptr<WindowBackend> window;
    if (!options.headless && options.replay.empty()) {
        if (!makeWindow) {
            err << "trailhaul: this build has no window edition; running headless\n";
        } else {
            window = makeWindow();
            WindowOptions windowOptions{content, UserSettings::defaultPath(), true, &game.devices};
            std::string reason;
            if (!window->open(runtime, windowOptions, reason)) {
                err << "trailhaul: " << reason << "; running headless\n";
                window.reset();
            }
        }
    }
    // A player at the window hears the sound card (a silent mix when there is none). A script's run, in
    // the window too, and a headless run mix in memory: the checks hear what a player would, the same
    // on every machine, and a test never plays on the speakers.
    sound = window && options.script.empty() ? AudioOutput::openDevice() : AudioOutput::openMemory();
    runtime.setAudioHook([out = sound.get()](double realSeconds) { out->update(realSeconds); });

    // The window edition shows the simulated network's test ads over the game; headless runs have none.
    std::optional<AdOverlay> adOverlay;
    if (window) {
        // A person at the window: "Rate us" and the privacy pages open in their browser.
        if (options.script.empty()) runtime.setApp(&game.desktop);
        adOverlay.emplace(runtime, game.ads);
        adOverlay->setSuspensionListener(muteGameUnderAd);
        window->setAdOverlay(&*adOverlay);
        // A script plays in the window too: every frame is drawn and shown, and the window stays alive.
        const bool scripted = !options.script.empty();
        runtime.setRenderHook([&window, &adOverlay, scripted, startedAt, first = true]() mutable {
            adOverlay->update();
            window->present();
            if (scripted) window->pollEvents();
            if (first) {
                first = false;
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
                logInfo("window: first frame shown " + std::to_string(static_cast<int>(std::lround(ms))) + " ms after start");
            }
        });
    }

    if (!options.replay.empty()) return replayDrive(runtime, game.store, replay, out, err);

    std::optional<DriveRecordingSession> recording;
    if (!options.record.empty()) recording.emplace(runtime, options.record);
    // The recording is written however the run ends.
    auto finish = [&](int code) {
        if (recording && !recording->save(error)) {
            err << "trailhaul: " << error << "\n";
            return 2;
        }
        return code;
    };

    if (options.script.empty())
        runtime.addSceneLoadedListener([&out](const std::string& name) { out << "scene: " << name << std::endl; });

    const std::size_t logStart = Log::get().nextSerial();
    if (!runtime.loadSceneNow(options.scene, error)) {
        err << "trailhaul: cannot load scene \"" << options.scene << "\": " << error << "\n";
        return 2;
    }

    if (!options.script.empty()) {
        ScriptDriver driver(runtime, game.store, out);
        driver.setLogStart(logStart);
        driver.setAdNetwork(&game.ads);
        driver.setWindow(window.get());
        driver.setAudio(sound.get());
        driver.setDevices(&game.devices);
        const int code = driver.runFile(options.script);
        if (code == 0 && options.frameStats) measureFrames(runtime, window.get(), options.frameStats, out);
        runtime.setRenderHook({});
        return finish(code);
    }
    if (options.frameStats) {
        measureFrames(runtime, window.get(), options.frameStats, out);
        runtime.setRenderHook({});
        return finish(0);
    }

    if (window) {
        // The window edition: the measured frame time, shown at the display's rate.
        StopSignals signals;
        auto last = std::chrono::steady_clock::now();
        const double limit = options.seconds ? *options.seconds : -1;
        while (!window->closeRequested() && !runtime.quitRequested() && !signals.requested()) {
            if (limit >= 0 && runtime.clock().realTime() >= limit) break;
            window->pollEvents();
            const auto now = std::chrono::steady_clock::now();
            // A stall (a dragged window, a debugger) counts as a tenth of a second, not a leap.
            const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 1e-4, 0.1);
            last = now;
            runtime.frame(dt);
        }
        runtime.setRenderHook({});
        return finish(0);
    }

    // The headless game: a fixed number of frames as fast as they run, or paced at 60 frames a second
    // until the game quits or a signal ends it.
    StopSignals signals;
    const int64_t limit = options.seconds ? ScriptDriver::framesFor(*options.seconds) : -1;
    const auto frameLength = std::chrono::nanoseconds(16'666'667);
    auto next = std::chrono::steady_clock::now();
    for (int64_t i = 0; limit < 0 || i < limit; ++i) {
        if (runtime.quitRequested() || signals.requested()) break;
        runtime.frame();
        if (limit < 0) {
            next += frameLength;
            std::this_thread::sleep_until(next);
        }
    }
    return finish(0);
}

}  // namespace th
