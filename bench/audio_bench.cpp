// The sound mix in memory, which every headless run (each scenario of the test suite) renders after
// each frame: its cost for a frame by the number of sources playing, and a level's frame with it and
// without it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/gameplay_run.h"
#include "levelplay/game_manager.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"

namespace th {
namespace {

void loadTheBuildsClips() {
    if (!AudioClips::get().has("engine_loop")) AudioClips::get().loadFolder(TRAILHAUL_GENERATED_SOUNDS);
}

// One frame's sound: every voice follows its source and 1/60 s is rendered; the sources loop, half of
// them music, half effects (0: nothing plays, so nothing is rendered).
void BM_SoundMixFrame(benchmark::State& state) {
    Log::get().setEcho(false);
    registerAllTypes();
    loadTheBuildsClips();
    Runtime runtime;
    std::unique_ptr<AudioOutput> output = AudioOutput::openMemory();
    const int64_t sources = state.range(0);
    for (int64_t i = 0; i < sources; ++i) {
        SceneObject& o = runtime.createObject("Source" + std::to_string(i));
        AudioSource& s = o.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.clip = i % 2 ? "engine_loop" : "music_menu";
        s.mixerGroup = i % 2 ? "SFX" : "Music";
        s.Play();
    }
    for (auto _ : state) output->update(Clock::headlessFrame);
    state.counters["voices"] = output->voicesPlaying();
}
BENCHMARK(BM_SoundMixFrame)->Arg(0)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

// Opening the mix in memory and closing it: what each headless run of the program pays once.
void BM_SoundMixOpen(benchmark::State& state) {
    Log::get().setEcho(false);
    for (auto _ : state) benchmark::DoNotOptimize(AudioOutput::openMemory());
}
BENCHMARK(BM_SoundMixOpen)->Unit(benchmark::kMillisecond);

// One frame of level 10 in play (as BM_GamePlayFrame: the truck on its start marker, the clock refilled
// before it runs out), its music and engine playing; argument 1 mixes them in memory as a headless run
// of the program does, 0 keeps only their timing.
void BM_GamePlayFrameSound(benchmark::State& state) {
    loadTheBuildsClips();
    bench::GameplayRun run;
    std::unique_ptr<AudioOutput> output;
    if (state.range(0) == 1) {
        output = AudioOutput::openMemory();
        run.runtime.setAudioHook([out = output.get()](double seconds) { out->update(seconds); });
    }
    if (!run.load(state)) return;
    for (int i = 0; i < 600; ++i) run.runtime.frame();  // past the camera intro
    gameManager* level = gameManager::instance.get();
    if (!level || !level->IsGameStart) {
        state.SkipWithError("the level is not in play");
        return;
    }
    const float fullClock = level->gameTime;
    for (auto _ : state) {
        run.runtime.frame();
        if (level->gameTime < 15) {
            state.PauseTiming();
            level->gameTime = fullClock;
            state.ResumeTiming();
        }
    }
    if (output) state.counters["voices"] = output->voicesPlaying();
    run.runtime.setAudioHook({});
}
BENCHMARK(BM_GamePlayFrameSound)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
