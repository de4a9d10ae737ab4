// How long a control's event takes to reach its bound operation: a button press with one binding (with
// and without an argument written in the scene), and a slider passing its new value on. The scene comes
// from a scene file, as the game's menus do.
#include <benchmark/benchmark.h>

#include "app/game_types.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/scene_files/scene_file.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_slider.h"

namespace th {
namespace {

// What a menu controller does with a click: a little bookkeeping.
class ClickCounter : public Component {
public:
    void Count() { ++clicks; }
    void Open(const std::string& screen) { clicks += static_cast<int64_t>(screen.size()); }
    void SetVolume(float v) { volume = v; }
    int64_t clicks = 0;
    float volume = 0;
};

void registerUiBenchTypes() {
    static bool done = [] {
        registerAllTypes();
        registerComponent<ClickCounter>("ClickCounter")
            .op("Count", &ClickCounter::Count)
            .op("Open", &ClickCounter::Open)
            .op("SetVolume", &ClickCounter::SetVolume);
        return true;
    }();
    (void)done;
}

// A controller and a few controls beside it, so the lookups have something to pass over.
constexpr const char* kMenuScene = R"({"scene": "Menu", "objects": [
    {"name": "Controller", "components": [{"type": "UiRect"}, {"type": "TextLabel"}, {"type": "ClickCounter"}]},
    {"name": "Canvas", "children": [
        {"name": "Play", "components": [{"type": "UiRect"}, {"type": "Button", "fields": {"onClick": [
            {"target": "@Controller", "component": "ClickCounter", "operation": "Count"}]}}]},
        {"name": "Garage", "components": [{"type": "UiRect"}, {"type": "Button", "fields": {"onClick": [
            {"target": "@Controller", "component": "ClickCounter", "operation": "Open", "arg": "GarageScreen"}]}}]},
        {"name": "Volume", "components": [{"type": "UiRect"}, {"type": "Slider", "fields": {"onValueChanged": [
            {"target": "@Controller", "component": "ClickCounter", "operation": "SetVolume"}]}}]}]}]})";

struct Menu {
    Runtime runtime;
    ClickCounter* counter = nullptr;

    bool load(benchmark::State& state) {
        registerUiBenchTypes();
        Log::get().setEcho(false);
        SceneFileLoader loader(".");
        std::string error;
        auto scene = loader.loadText(kMenuScene, "Menu.json", error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            return false;
        }
        runtime.replaceScene(std::move(scene));
        runtime.frame();
        counter = runtime.find("Controller")->getComponent<ClickCounter>();
        return true;
    }
    template <class T>
    T& control(const char* path) {
        return *runtime.find(path)->getComponent<T>();
    }
};

void BM_ButtonPress(benchmark::State& state) {
    Menu menu;
    if (!menu.load(state)) return;
    Button& play = menu.control<Button>("Canvas/Play");
    for (auto _ : state) play.press();
    benchmark::DoNotOptimize(menu.counter->clicks);
}
BENCHMARK(BM_ButtonPress)->Unit(benchmark::kNanosecond);

void BM_ButtonPressWithArgument(benchmark::State& state) {
    Menu menu;
    if (!menu.load(state)) return;
    Button& garage = menu.control<Button>("Canvas/Garage");
    for (auto _ : state) garage.press();
    benchmark::DoNotOptimize(menu.counter->clicks);
}
BENCHMARK(BM_ButtonPressWithArgument)->Unit(benchmark::kNanosecond);

void BM_SliderValueChange(benchmark::State& state) {
    Menu menu;
    if (!menu.load(state)) return;
    Slider& volume = menu.control<Slider>("Canvas/Volume");
    float v = 0;
    for (auto _ : state) {
        v = v > 0.5f ? 0.0f : v + 0.01f;  // always a real change, so the event fires every time
        volume.setValue(v);
    }
    benchmark::DoNotOptimize(menu.counter->volume);
}
BENCHMARK(BM_SliderValueChange)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace th
