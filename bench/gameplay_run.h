#pragma once
// The shipped gameplay scene run headless for a benchmark: its own saved progress in a temporary
// folder, the level and the truck chosen there, as the player's saved progress would choose them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/game_types.h"
#include "levelplay/saved_keys.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/scene_files/scene_file.h"
#include "platform/services/preference_store.h"

namespace th::bench {

struct GameplayRun {
    // level: one-based, as saved; truck: the truck index of the garage.
    explicit GameplayRun(int level = 10, int truck = 3)
        : dir(std::filesystem::temp_directory_path() / ("trailhaul-bench-" + std::to_string(std::random_device{}()))) {
        Log::get().setEcho(false);
        registerAllTypes();
        prefs = std::make_unique<PreferenceStore>((dir / "prefs.sqlite").string());
        prefs->setInt(keys::Level_Number, level);
        prefs->setInt(keys::EquipedItem, truck);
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

}  // namespace th::bench
