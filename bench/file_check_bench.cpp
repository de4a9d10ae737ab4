// How long hostile content files take: a long list of empty objects to be refused (once half a minute a
// megabyte) and a scene of many references to be read. The time per byte stays flat when reading is
// linear in the file's size.
#include <benchmark/benchmark.h>

#include <string>

#include "app/game_types.h"
#include "platform/core/log.h"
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

// N objects and N references to the last of them: each reference is one look-up, not a walk over
// every object before it.
void BM_LoadSceneOfManyReferences(benchmark::State& state) {
    registerAllTypes();
    Log::get().setEcho(false);
    const size_t n = static_cast<size_t>(state.range(0));
    std::string text = "{\"objects\": [";
    for (size_t i = 0; i < n; ++i) text += "{\"name\": \"o" + std::to_string(i) + "\"},";
    text += "{\"name\": \"C\", \"components\": [{\"type\": \"MainMenuController\", \"fields\": {\"MainMenu\": [";
    for (size_t i = 0; i < n; ++i) text += std::string(i ? "," : "") + "\"@o" + std::to_string(n - 1) + "\"";
    text += "]}}]}]}";
    SceneFileLoader loader(".");
    for (auto _ : state) {
        std::string error;
        auto scene = loader.loadText(text, "References.json", error);
        if (!scene) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadSceneOfManyReferences)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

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
