// How long a hostile content file takes to be refused: a long list of empty objects, the case that
// once took half a minute a megabyte. Sizes in KB; the time per byte stays flat when checking is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene_files/scene_file.h"
#include "platform/scene_files/settings.h"

namespace th {
namespace {

std::string listOfEmptyObjects(size_t bytes, const std::string& before, const std::string& after) {
    std::string text = before + "{}";
    while (text.size() + after.size() < bytes) text += ",{}";
    return text + after;
}

void BM_RefuseSceneOfEmptyObjects(benchmark::State& state) {
    std::string text = listOfEmptyObjects(static_cast<size_t>(state.range(0)) << 10, "{\"objects\": [", "]}");
    SceneFileLoader loader(".");
    for (auto _ : state) {
        std::string error;
        auto scene = loader.loadText(text, "Hostile.json", error);
        if (scene) state.SkipWithError("a scene of nameless objects was built");
        benchmark::DoNotOptimize(error);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RefuseSceneOfEmptyObjects)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// A settings file is refused past 64 KB before it is read; this is the largest one that is read.
void BM_RefuseSettingsOfEmptyObjects(benchmark::State& state) {
    std::string text = listOfEmptyObjects(64u << 10, "[", "]");
    for (auto _ : state) {
        Settings settings;
        std::string error;
        if (Settings::parse(text, "settings.json", settings, error)) state.SkipWithError("a list was read as settings");
        benchmark::DoNotOptimize(error);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RefuseSettingsOfEmptyObjects)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace th
