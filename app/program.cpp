#include "app/program.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include <unistd.h>

#include "app/drive_session.h"
#include "app/game_types.h"
#include "app/headless_game.h"
#include "app/script_driver.h"
#include "platform/audio/audio_clips.h"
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
           "                 [--scene NAME] [--seconds S] [--record FILE] [--replay FILE]\n";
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
        if (!target && name != "--seconds") {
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

int runProgram(const std::vector<std::string>& args, const std::string& exeDir, std::ostream& out, std::ostream& err) {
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
    if (!options.headless) err << "trailhaul: the window edition is not built yet; running headless\n";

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
        return finish(driver.runFile(options.script));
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
