// How long the runtime's hot paths take: a frame of a large scene (and of scenes from 1k to 64k objects,
// per object), a routine resume beside a bare coroutine resume, loading a scene file of that size, and
// one saved-progress write.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <filesystem>
#include <random>
#include <type_traits>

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

// The same shape built in code, for any size: groups of 20 objects (a parent and 19 children), three
// components each, every tenth component ticking. The scene is built interleaved the way a loader builds
// it, so components are spread through the heap among names and objects.
std::unique_ptr<Scene> sweepScene(int objects) {
    auto scene = std::make_unique<Scene>("Sweep");
    int component = 0;
    auto fill = [&](SceneObject& o) {
        o.setLocalPosition({1, 2, 3});
        for (int k = 0; k < kComponentsPerObject; ++k, ++component) {
            if (component % 10 == 0) {
                o.addComponent<Ticker>();
            } else {
                auto& h = o.addComponent<Holder>();
                h.value = 3;
                h.amount = 1.5f;
                h.target = &o;
            }
        }
    };
    for (int g = 0; g < objects / 20; ++g) {
        SceneObject& parent = scene->create("Group" + std::to_string(g));
        fill(parent);
        for (int i = 0; i < 19; ++i) fill(scene->create("Item" + std::to_string(i), &parent));
    }
    return scene;
}

// One frame of an N-object scene; "per_1k_objects" is the figure that must stay flat as N grows.
void BM_FrameSweep(benchmark::State& state) {
    registerBenchTypes();
    Log::get().setEcho(false);
    const int objects = static_cast<int>(state.range(0));
    Runtime runtime;
    runtime.replaceScene(sweepScene(objects));
    runtime.frame();
    for (auto _ : state) runtime.frame();
    state.counters["objects"] = objects;
    state.counters["per_1k_objects"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * objects / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameSweep)->Arg(1 << 10)->Arg(1 << 12)->Arg(1 << 14)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);

constexpr int kRoutines = 1000;

// A frame of 1,000 routines each waiting for the next frame; "per_resume" is the frame divided by the
// routines (the empty frame, BM_EmptyFrame, is a few percent of it).
void BM_RoutineResume(benchmark::State& state) {
    registerBenchTypes();
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Routines");
    auto& looper = scene->create("Looper").addComponent<Looper>();
    runtime.replaceScene(std::move(scene));
    runtime.frame();
    for (int i = 0; i < kRoutines; ++i) looper.startRoutine(looper.Loop());
    for (auto _ : state) runtime.frame();
    benchmark::DoNotOptimize(looper.steps);
    state.counters["per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

// The floor for BM_RoutineResume: a bare C++20 coroutine that counts and suspends, 1,000 of them
// resumed in turn from a plain vector of handles.
struct BareCoroutine {
    struct promise_type {
        BareCoroutine get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

BareCoroutine bareLoop(int64_t& steps) {
    for (;;) {
        ++steps;
        co_await std::suspend_always{};
    }
}

void BM_RawCoroutineResume(benchmark::State& state) {
    int64_t steps = 0;
    std::vector<std::coroutine_handle<BareCoroutine::promise_type>> handles;
    for (int i = 0; i < kRoutines; ++i) handles.push_back(bareLoop(steps).handle);
    for (auto _ : state)
        for (auto h : handles) h.resume();
    benchmark::DoNotOptimize(steps);
    for (auto h : handles) h.destroy();
    state.counters["per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoutines,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawCoroutineResume)->Unit(benchmark::kMicrosecond);

// What a pulsing sign does every frame: four look-ups on an object of three components, three of them
// misses that scan every component. By type number, and the same scan by dynamic_cast beside it (the
// way look-ups went before: a failed cast compares the classes' names as strings).
void BM_ComponentLookup(benchmark::State& state) {
    registerBenchTypes();
    Scene scene("Lookup");
    SceneObject& o = scene.create("Sign");
    o.addComponent<Holder>();
    o.addComponent<Holder>();
    o.addComponent<Ticker>();
    const bool byCast = state.range(0) != 0;
    auto byCastLookup = [&]<class T>(std::type_identity<T>) -> T* {
        for (auto& c : o.components())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    };
    for (auto _ : state) {
        if (byCast) {
            benchmark::DoNotOptimize(byCastLookup(std::type_identity<Looper>{}));
            benchmark::DoNotOptimize(byCastLookup(std::type_identity<Looper>{}));
            benchmark::DoNotOptimize(byCastLookup(std::type_identity<Looper>{}));
            benchmark::DoNotOptimize(byCastLookup(std::type_identity<Ticker>{}));
        } else {
            benchmark::DoNotOptimize(o.getComponent<Looper>());
            benchmark::DoNotOptimize(o.getComponent<Looper>());
            benchmark::DoNotOptimize(o.getComponent<Looper>());
            benchmark::DoNotOptimize(o.getComponent<Ticker>());
        }
    }
}
BENCHMARK(BM_ComponentLookup)->ArgName("by_cast")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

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
