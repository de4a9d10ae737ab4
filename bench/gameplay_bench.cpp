// The gameplay scene as it ships: loading it and setting a level up (what the player waits for behind
// the loading panel), and one frame of a level being played.
#include <benchmark/benchmark.h>

#include "bench/gameplay_run.h"
#include "levelplay/game_manager.h"
#include "platform/terrain/terrain.h"

namespace th {
namespace {

using bench::GameplayRun;

// The level (one-based) on screen after its first frame, its clock counting and its world running.
bool levelPlaying(GameplayRun& run, benchmark::State& state, int number = 10) {
    gameManager* level = gameManager::instance.get();
    const char* problem = !level                                    ? "no gameManager in the gameplay scene"
                          : level->LevelNumber != number - 1        ? "the level set up is not the one asked for"
                          : !level->IsGameStart || level->gameTime <= 0 ? "the level's clock is not counting"
                          : level->isGameOver || level->IsCompleted ? "the level has ended"
                          : run.runtime.clock().timeScale() != 1    ? "the world stands still"
                                                                    : nullptr;
    if (problem) state.SkipWithError(problem);
    return !problem;
}

// A load the game makes once the start-up has checked the scene files: the file is read again, its
// parsed form is the one the check kept (argument 1: a loader of its own each time, so the file is
// parsed as well). The second argument is the level: its ground is built as it is shown, and the
// largest grounds are those of levels 13 and 15; levels 1, 4 and 8 build their patrols' walkable ground
// as well. The previous scene's teardown is outside the timed part.
void BM_GamePlayLoadAndSetUp(benchmark::State& state) {
    const int number = static_cast<int>(state.range(1));
    GameplayRun run(number);
    const bool parseEachTime = state.range(0) == 1;
    std::string error;
    if (!parseEachTime && !run.loader.check("GamePlay", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (parseEachTime) {
            state.PauseTiming();
            run.runtime.setSceneSource(SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).source());
            state.ResumeTiming();
        }
        if (!run.load(state)) break;
        run.runtime.frame();  // the level's set-up runs in the first frame
        state.PauseTiming();
        if (!levelPlaying(run, state, number)) break;
        run.runtime.replaceScene(std::make_unique<Scene>("Empty"));
        run.runtime.frame();  // frees the torn-down level
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GamePlayLoadAndSetUp)
    ->ArgsProduct({{0, 1}, {1, 4, 8, 10, 13, 15}})
    ->ArgNames({"parse", "level"})
    ->Unit(benchmark::kMillisecond);

// Building one level's ground alone, as its first activation does.
void BM_TerrainBuild(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    GameplayRun run(number);
    if (!run.load(state)) return;
    run.runtime.frame();
    gameManager* level = gameManager::instance.get();
    SceneObject* ground = level ? level->AllLevelsData[static_cast<size_t>(number - 1)].Levels->find("Ground") : nullptr;
    Terrain* terrain = ground ? ground->getComponent<Terrain>() : nullptr;
    if (!terrain || !terrain->built()) {
        state.SkipWithError("the level has no built terrain");
        return;
    }
    for (auto _ : state) terrain->build();
    state.counters["grid_points"] = static_cast<double>(terrain->heights().size());
}
BENCHMARK(BM_TerrainBuild)->DenseRange(1, 15)->Unit(benchmark::kMillisecond);

// The level stays in play for the whole measurement: its clock is refilled, outside the timed part,
// before it reaches the low-time alarm (it would run out at frame 9,600 and stop the world). The truck
// stands on its start marker with no one driving it.
void BM_GamePlayFrame(benchmark::State& state) {
    GameplayRun run;
    if (!run.load(state)) return;
    for (int i = 0; i < 600; ++i) run.runtime.frame();  // past the camera intro
    if (!levelPlaying(run, state)) return;
    gameManager& level = *gameManager::instance.get();
    const float fullClock = level.gameTime;
    int64_t refills = 0;
    for (auto _ : state) {
        run.runtime.frame();
        if (level.gameTime < 15) {
            state.PauseTiming();
            level.gameTime = fullClock;
            ++refills;
            state.ResumeTiming();
        }
    }
    if (!levelPlaying(run, state)) return;
    state.counters["clock_refills"] = static_cast<double>(refills);
}
BENCHMARK(BM_GamePlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
