// What the driving input costs each physics step: the keys through their bindings and the five
// on-screen controls of the gameplay HUD; and reading a recorded drive of ten minutes back.
#include <benchmark/benchmark.h>

#include "app/game_types.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/input/drive_recording.h"
#include "platform/ui/touch_control.h"
#include "platform/vehicle/vehicle_settings.h"

namespace th {
namespace {

void BM_DrivingInputStep(benchmark::State& state) {
    registerAllTypes();
    Log::get().setEcho(false);
    Runtime runtime;
    const TouchControlRole roles[] = {TouchControlRole::SteerLeft, TouchControlRole::SteerRight,
                                      TouchControlRole::SteeringWheel, TouchControlRole::Brake,
                                      TouchControlRole::Accelerate};
    for (TouchControlRole role : roles) runtime.createObject("Control").addComponent<TouchControl>().role = role;
    runtime.input().keyDown("W");
    runtime.input().keyDown("Left");
    VehicleSettings::mobileController = MobileInputMode::SteeringWheel;
    for (auto _ : state) {
        runtime.driving().beginStep(runtime.input(), 0.02f);
        benchmark::DoNotOptimize(runtime.driving().controls());
    }
    VehicleSettings::mobileController = MobileInputMode::TouchButtons;
}
BENCHMARK(BM_DrivingInputStep);

// Ten minutes of steps that change every few steps, as a player's thumbs do.
void BM_ReadTenMinuteDrive(benchmark::State& state) {
    DriveRecording r;
    r.programVersion = "bench";
    r.scene = "GamePlay";
    const size_t steps = 50 * 600;
    for (size_t i = 0; i < steps; ++i) {
        DrivingControls c;
        c.throttle = static_cast<float>((i / 7) % 3) - 1;
        c.steer = static_cast<float>((i / 5) % 11) / 10 - 0.5f;
        r.steps.push_back(c);
    }
    r.checks.assign(checkCount(steps, r.checkEvery), 42);
    const std::string bytes = encodeDriveRecording(r);
    for (auto _ : state) {
        DriveRecording out;
        std::string error;
        if (!decodeDriveRecording(bytes, "bench.rec", out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.steps.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadTenMinuteDrive)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
