#pragma once
// A test track for the trucks: the shipped truck entries of the gameplay scene on a long flat ground,
// optionally with a ramp, driven from code. Shared by the handling and driving tests.
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"
#include "tests/test_support.h"

namespace th::test {

using Json = nlohmann::json;

inline constexpr float kG = 9.81f;
inline constexpr int kFramesPerSecond = 60;

// Pushes the body sideways at its centre of mass, harder every step: the same load a bend puts on it.
class SideLoad : public Component {
public:
    float acceleration = 0;  // m/s², to the truck's right
    float rate = 0;          // m/s² gained per second
    void onPhysicsStep() override {
        RigidBody* body = getComponent<RigidBody>();
        if (!body) return;
        acceleration += rate * runtime().clock().physicsStep();
        body->AddForce(object().right() * (body->mass * acceleration));
    }
};

inline Json readJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

inline std::string scenesDir() { return std::string(TRAILHAUL_SOURCE_CONTENT) + "/scenes"; }

inline const Json* findNamed(const Json& objects, const std::string& name) {
    for (const Json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

// The trucks as the gameplay scene lists them, in the garage's order.
inline std::vector<Json> shippedTrucks() {
    const Json scene = readJson(scenesDir() + "/GamePlay.json");
    const Json* players = findNamed(scene["objects"], "Players");
    return players ? std::vector<Json>((*players)["children"].begin(), (*players)["children"].end()) : std::vector<Json>{};
}

inline Json box(const std::string& name, Vec3 position, Vec3 rotation, Vec3 scale) {
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"rotation", {rotation.x, rotation.y, rotation.z}},
            {"scale", {scale.x, scale.y, scale.z}},
            {"components", Json::array({{{"type", "BoxShape"}}})}};
}

// A long flat ground, and, when grade > 0, a ramp of that many degrees rising ahead of the truck.
class TestTrack {
public:
    // `extra` objects join the track (volumes, obstacles).
    TestTrack(const Json& truck, float grade = 0, const Json& extra = Json::array()) {
        Json objects = extra;
        objects.push_back(box("Ground", {0, -0.5f, 2900}, {}, {60, 1, 6200}));
        Json entry = truck;
        entry["active"] = true;
        Vec3 start{0, 0.05f, 0};
        Vec3 pitch{};
        if (grade > 0) {
            // A 2 m thick slab through the origin; the truck stands on it 30 m up from its foot.
            const Quat q = Quat::euler({-grade, 0, 0});
            const Vec3 along = q * Vec3{0, 0, 1}, normal = q * Vec3{0, 1, 0};
            objects.push_back(box("Ramp", normal * -1.0f, {-grade, 0, 0}, {40, 2, 200}));
            start = along * 0.0f + normal * 0.05f;
            pitch = {-grade, 0, 0};
            uphill_ = along;
        }
        entry["position"] = {start.x, start.y, start.z};
        entry["rotation"] = {pitch.x, pitch.y, pitch.z};
        objects.push_back(entry);
        const Json scene = {{"scene", "HandlingTrack"}, {"objects", objects}};
        live_.loadSceneText(scene.dump(), std::string(TRAILHAUL_SOURCE_CONTENT), "HandlingTrack.json");
        truck_ = live_.runtime.find(entry.value("name", "Truck"));
        controller_ = truck_->getComponent<VehicleController>();
        body_ = truck_->getComponent<RigidBody>();
        side_ = &static_cast<SideLoad&>(truck_->attach(std::make_unique<SideLoad>()));
        controller_->playerInput = false;
        start_ = truck_->position();
    }

    bool ready() const { return controller_ && body_ && side_; }
    VehicleController& truck() { return *controller_; }
    SceneObject& object() { return *truck_; }
    SideLoad& side() { return *side_; }
    float mass() const { return body_->mass; }
    Vec3 uphill() const { return uphill_; }
    Vec3 start() const { return start_; }

    Runtime& runtime() { return live_.runtime; }
    RigidBody& body() { return *body_; }
    void drive(float throttle, float brake = 0, float steer = 0) {
        controller_->setThrottleInput(throttle);
        controller_->setBrakeInput(brake);
        controller_->setSteerInput(steer);
    }
    // Runs up to `seconds`, or until `done` says so; the seconds it ran.
    float run(float seconds, const std::function<bool()>& done = {}) {
        const int frames = static_cast<int>(seconds * kFramesPerSecond);
        for (int i = 0; i < frames; ++i) {
            live_.runtime.frame();
            if (done && done()) return static_cast<float>(i + 1) / kFramesPerSecond;
        }
        return seconds;
    }

private:
    LiveRuntime live_;
    SceneObject* truck_ = nullptr;
    VehicleController* controller_ = nullptr;
    RigidBody* body_ = nullptr;
    SideLoad* side_ = nullptr;
    Vec3 start_{};
    Vec3 uphill_{0, 0, 1};
};

}  // namespace th::test
