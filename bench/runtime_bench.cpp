// How long the runtime's hot paths take: a frame of a large scene, a routine resume, loading a scene
// file of that size, and one saved-progress write.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/game_types.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/scene_file.h"

namespace th {
namespace {

// A component with work to do every frame, like a clock or a follower.
class Ticker : public Component {
public:
    void onFrame() override {
        elapsed += runtime().clock().deltaTime();
        if (elapsed > 1000) elapsed = 0;
    }
    float elapsed = 0;
};

// A component that only holds scene values.
class Holder : public Component {
public:
    int32_t value = 0;
    float amount = 0;
    Ref<SceneObject> target;
};

class Looper : public Component {
public:
    Routine Loop() {
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
    int64_t steps = 0;
};

void registerBenchTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerAllTypes();
    registerComponent<Ticker>("Ticker").field("elapsed", &Ticker::elapsed);
    registerComponent<Holder>("Holder")
        .field("value", &Holder::value)
        .field("amount", &Holder::amount)
        .field("target", &Holder::target);
    registerComponent<Looper>("Looper");
}

constexpr int kObjects = 2000;
constexpr int kComponentsPerObject = 3;

// 2,000 objects in groups of 20 under 100 parents, 6,000 components of which every tenth ticks.
std::string largeSceneJson() {
    std::string s = R"({"scene": "Large", "objects": [)";
    int component = 0;
    for (int g = 0; g < kObjects / 20; ++g) {
        if (g) s += ",";
        s += R"({"name": "Group)" + std::to_string(g) + R"(", "components": [)";
        for (int k = 0; k < kComponentsPerObject; ++k, ++component) {
            if (k) s += ",";
            s += component % 10 == 0 ? R"({"type": "Ticker"})"
                                     : R"({"type": "Holder", "fields": {"value": 3, "amount": 1.5, "target": "@."}})";
        }
        s += R"(], "children": [)";
        for (int i = 0; i < 19; ++i) {
            if (i) s += ",";
            s += R"({"name": "Item)" + std::to_string(i) + R"(", "position": [1, 2, 3], "components": [)";
            for (int k = 0; k < kComponentsPerObject; ++k, ++component) {
                if (k) s += ",";
                s += component % 10 == 0
                         ? R"({"type": "Ticker"})"
                         : R"({"type": "Holder", "fields": {"value": 3, "amount": 1.5, "target": "@.."}})";
            }
            s += "]}";
        }
        s += "]}";
    }
    return s + "]}";
}

void BM_FrameOfLargeScene(benchmark::State& state) {
    registerBenchTypes();
    Log::get().setEcho(false);
    Runtime runtime;
    SceneFileLoader loader(".");
    std::string error;
    auto scene = loader.loadText(largeSceneJson(), "Large.json", error);
    if (!scene) {
        state.SkipWithError(error.c_str());
        return;
    }
    runtime.replaceScene(std::move(scene));
    runtime.frame();
    for (auto _ : state) runtime.frame();
    state.counters["objects"] = kObjects;
    state.counters["components"] = kObjects * kComponentsPerObject;
}
BENCHMARK(BM_FrameOfLargeScene)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    registerBenchTypes();
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Routines");
    auto& looper = scene->create("Looper").addComponent<Looper>();
    runtime.replaceScene(std::move(scene));
    runtime.frame();
    looper.startRoutine(looper.Loop());
    // One frame of an otherwise empty scene, minus the empty frame measured below, is one resume.
    for (auto _ : state) runtime.frame();
    benchmark::DoNotOptimize(looper.steps);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kNanosecond);

void BM_EmptyFrame(benchmark::State& state) {
    registerBenchTypes();
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Empty");
    scene->create("Looper").addComponent<Looper>();
    runtime.replaceScene(std::move(scene));
    runtime.frame();
    for (auto _ : state) runtime.frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

void BM_LoadLargeSceneFile(benchmark::State& state) {
    registerBenchTypes();
    std::string text = largeSceneJson();
    SceneFileLoader loader(".");
    for (auto _ : state) {
        std::string error;
        auto scene = loader.loadText(text, "Large.json", error);
        if (!scene) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(scene);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadLargeSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace th

#include "platform/services/preference_store.h"

namespace th {
namespace {

// One durable write of a saved key (its own transaction, synced before it returns).
void BM_PreferenceWrite(benchmark::State& state) {
    Log::get().setEcho(false);
    auto dir = std::filesystem::temp_directory_path() / ("trailhaul-bench-" + std::to_string(std::random_device{}()));
    {
        PreferenceStore store((dir / "prefs.sqlite").string());
        int32_t i = 0;
        for (auto _ : state) store.setInt("Cash", ++i);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
