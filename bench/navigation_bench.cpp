// The walkable ground of a shipped level: gathering its static geometry and building the navigation
// mesh with Recast and Detour, as the level's first frame does (the load and set-up of the gameplay
// scene, BM_GamePlayLoadAndSetUp, includes it); and a frame of the crowd moving on it.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/gameplay_run.h"
#include "levelplay/game_manager.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/nav_mesh_surface.h"

namespace th {
namespace {

using bench::GameplayRun;

NavMeshSurface* levelSurface(GameplayRun& run, benchmark::State& state, int number) {
    if (!run.load(state)) return nullptr;
    run.runtime.frame();
    gameManager* level = gameManager::instance.get();
    SceneObject* walkable = level ? level->AllLevelsData[static_cast<size_t>(number - 1)].Levels->find("Living/Walkable") : nullptr;
    NavMeshSurface* surface = walkable ? walkable->getComponent<NavMeshSurface>() : nullptr;
    if (!surface || !surface->built()) {
        state.SkipWithError("the level has no built walkable ground");
        return nullptr;
    }
    return surface;
}

// Levels 1, 4 and 8 carry walkable ground (about 140 m square each) for their patrols.
void BM_NavMeshBuild(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    GameplayRun run(number);
    NavMeshSurface* surface = levelSurface(run, state, number);
    if (!surface) return;
    for (auto _ : state) surface->Build();
    state.counters["polygons"] = surface->polygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// One frame of level 1 in play with its dog patrolling, against the same frame with the dog's ground
// switched off (argument 0), so the difference is the crowd's step and the patrol.
void BM_GamePlayFrameWithPatrol(benchmark::State& state) {
    GameplayRun run(1);
    NavMeshSurface* surface = levelSurface(run, state, 1);
    if (!surface) return;
    if (state.range(0) == 0) surface->setEnabled(false);
    for (int i = 0; i < 600; ++i) run.runtime.frame();  // past the camera intro, the dog on its round
    for (auto _ : state) run.runtime.frame();
}
BENCHMARK(BM_GamePlayFrameWithPatrol)->Arg(0)->Arg(1)->ArgName("patrol")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
