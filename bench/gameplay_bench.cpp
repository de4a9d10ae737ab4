// The gameplay scene as it ships: loading it and setting a level up (what the player waits for behind
// the loading panel), and one frame of a level being played.
#include <benchmark/benchmark.h>

#include "bench/gameplay_run.h"
#include "levelplay/game_manager.h"

namespace th {
namespace {

using bench::GameplayRun;

// Level 10 on screen after its first frame, its clock counting and its world running.
bool levelPlaying(GameplayRun& run, benchmark::State& state) {
    gameManager* level = gameManager::instance.get();
    const char* problem = !level                                    ? "no gameManager in the gameplay scene"
                          : level->LevelNumber != 9                 ? "the level set up is not level 10"
                          : !level->IsGameStart || level->gameTime <= 0 ? "the level's clock is not counting"
                          : level->isGameOver || level->IsCompleted ? "the level has ended"
                          : run.runtime.clock().timeScale() != 1    ? "the world stands still"
                                                                    : nullptr;
    if (problem) state.SkipWithError(problem);
    return !problem;
}

// A load the game makes once the start-up has checked the scene files: the file is read again, its
// parsed form is the one the check kept (argument 1: a loader of its own each time, so the file is
// parsed as well). The previous scene's teardown is outside the timed part.
void BM_GamePlayLoadAndSetUp(benchmark::State& state) {
    GameplayRun run;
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
        if (!levelPlaying(run, state)) break;
        run.runtime.replaceScene(std::make_unique<Scene>("Empty"));
        run.runtime.frame();  // frees the torn-down level
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GamePlayLoadAndSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
