// The gameplay scene as it ships: loading it and setting a level up (what the player waits for behind
// the loading panel), and one frame of a level being driven.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/game_types.h"
#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/scene_file.h"
#include "platform/services/preference_store.h"

namespace th {
namespace {

struct GameplayRun {
    GameplayRun() : dir(std::filesystem::temp_directory_path() / ("trailhaul-bench-" + std::to_string(std::random_device{}()))) {
        Log::get().setEcho(false);
        registerAllTypes();
        prefs = std::make_unique<PreferenceStore>((dir / "prefs.sqlite").string());
        prefs->setInt(keys::Level_Number, 9);
        prefs->setInt(keys::EquipedItem, 3);
        runtime.setPrefs(prefs.get());
        runtime.setSceneSource(loader.source());
    }
    ~GameplayRun() {
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
    bool load(benchmark::State& state) {
        std::string error;
        if (runtime.loadSceneNow("GamePlay", error)) return true;
        state.SkipWithError(error.c_str());
        return false;
    }

    std::filesystem::path dir;
    SceneFileLoader loader{TRAILHAUL_SOURCE_CONTENT};
    std::unique_ptr<PreferenceStore> prefs;
    Runtime runtime;
};

void BM_GamePlayLoadAndSetUp(benchmark::State& state) {
    GameplayRun run;
    for (auto _ : state) {
        if (!run.load(state)) break;
        run.runtime.frame();  // the level's set-up runs in the first frame
    }
}
BENCHMARK(BM_GamePlayLoadAndSetUp)->Unit(benchmark::kMillisecond);

void BM_GamePlayFrame(benchmark::State& state) {
    GameplayRun run;
    if (!run.load(state)) return;
    for (int i = 0; i < 600; ++i) run.runtime.frame();  // past the camera intro
    for (auto _ : state) run.runtime.frame();
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
