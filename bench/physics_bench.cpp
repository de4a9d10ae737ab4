// One physics step of a level-sized scene: a mesh ground, static props, trigger volumes and a truck
// body with several parts and sensors rolling through them.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_types.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace th {
namespace {

void buildLevel(Scene& s, int props) {
    constexpr int kGrid = 64;
    constexpr float kCell = 4.0f;
    auto& ground = s.create("Ground").addComponent<MeshShape>();
    for (int z = 0; z <= kGrid; ++z)
        for (int x = 0; x <= kGrid; ++x)
            ground.vertices.push_back({(x - kGrid / 2) * kCell, 0.3f * ((x * 7 + z * 3) % 5), (z - kGrid / 2) * kCell});
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            int i = z * (kGrid + 1) + x;
            ground.indices.insert(ground.indices.end(), {i, i + kGrid + 1, i + 1, i + 1, i + kGrid + 1, i + kGrid + 2});
        }
    }
    for (int i = 0; i < props; ++i) {
        SceneObject& prop = s.create("Prop");
        prop.setPosition({static_cast<float>((i * 37) % 200 - 100), 1, static_cast<float>((i * 53) % 200 - 100)});
        prop.addComponent<BoxShape>().size = {2, 2, 2};
    }
    for (int i = 0; i < 20; ++i) {
        SceneObject& volume = s.create("Mud");
        volume.setTag("Mud");
        volume.setPosition({static_cast<float>(i * 10 - 100), 1, 0});
        auto& box = volume.addComponent<BoxShape>();
        box.size = {6, 4, 6};
        box.isTrigger = true;
    }
    SceneObject& truck = s.create("Truck");
    truck.setTag("Player");
    truck.setPosition({-100, 3, 0});
    truck.addComponent<RigidBody>().mass = 3000;
    truck.addComponent<BoxShape>().size = {2.5f, 1, 6};
    const Vec3 wheels[] = {{-1.3f, -0.8f, 2}, {1.3f, -0.8f, 2}, {-1.3f, -0.8f, -2}, {1.3f, -0.8f, -2}};
    for (Vec3 w : wheels) {
        SceneObject& wheel = s.create("Wheel", &truck);
        wheel.setTag("Player");
        wheel.setLocalPosition(w);
        wheel.addComponent<SphereShape>().radius = 0.6f;
    }
    for (int i = 0; i < 2; ++i) {
        SceneObject& sensor = s.create("Sensor", &truck);
        sensor.setLocalPosition({0, 0, i ? 3.0f : -3.0f});
        auto& box = sensor.addComponent<BoxShape>();
        box.isTrigger = true;
    }
}

void BM_PhysicsStepOfALevel(benchmark::State& state) {
    registerAllTypes();
    Log::get().setEcho(false);
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Level");
    buildLevel(*scene, static_cast<int>(state.range(0)));
    runtime.replaceScene(std::move(scene));
    RigidBody* truck = runtime.scene().find("Truck")->getComponent<RigidBody>();
    for (int i = 0; i < 100; ++i) runtime.frame(0.02);  // settle on the ground
    for (auto _ : state) {
        truck->setVelocity({10, truck->velocity().y, 0});
        runtime.frame(0.02);  // exactly one physics step
    }
}
BENCHMARK(BM_PhysicsStepOfALevel)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
