// The truck driving: a frame of the shipped gameplay scene, level 1 in play, with the Hauler at full
// throttle on a straight test road laid above the level (on dry ground and in mud), and the same truck
// built straight on Bullet's own raycast vehicle on the same road, so one run gives the cost of the game
// around the vehicle as a ratio of the two.
//
// Both trucks follow the same line: a gentle weave on the right half of the road, put back on its start
// at 15 m/s before its end (outside the timed part), so they are always at speed and never hit anything
// but the road. The road is a box 14 m wide and 290 m long, its top 200 m up, clear of the level's ground.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "bench/gameplay_run.h"
#include "levelplay/game_manager.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace th {
namespace {

using bench::GameplayRun;

constexpr int kLevel1 = 1;  // one-based, as saved
constexpr int kHauler = 0;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr float kRestartSpeed = 15;  // m/s along the road
constexpr float kRestartBeforeZ = 95;  // the same stretch of road every time
constexpr float kOffRoadX = 6.0f;      // the road is 14 m wide, centred on x 0
constexpr float kRoadTop = 200;        // m up, for the game's truck; the raw truck's road is at 0
constexpr float kMaxSpeedKmh = 90;     // the Hauler's

// The line both trucks follow: x swings between 2 and 4 m every 60 m of road.
float laneAt(float z) { return 3.0f + std::sin(z * 2 * std::numbers::pi_v<float> / 60.0f); }

// Steering toward the line from where the truck is and where it is heading: -1 .. 1, positive right.
float steerToward(float x, float z, float vx, float vz) {
    const float error = laneAt(z + 0.5f * std::max(vz, 1.0f)) - x;  // half a second ahead
    const float drift = vx / std::max(std::fabs(vz), 1.0f);
    return std::clamp(0.25f * error - 2.5f * drift, -1.0f, 1.0f);
}

// y is measured from the road's top.
bool needsRestart(float x, float y, float z, float upY) {
    return z > kRestartBeforeZ || std::fabs(x) > kOffRoadX || y < -1 || upY < 0.8f;
}

// ----- the game's truck on level 1 -----

class DrivenLevel {
public:
    explicit DrivenLevel(benchmark::State& state) : run_(kLevel1, kHauler) {
        if (!run_.load(state)) return;
        for (int i = 0; i < 600; ++i) run_.runtime.frame();  // past the camera intro
        gameManager* gm = gameManager::instance.get();
        const char* problem = !gm                                              ? "no gameManager in the gameplay scene"
                              : gm->LevelNumber != kLevel1 - 1                 ? "the level set up is not level 1"
                              : !gm->SelectedPlayer || gm->SelectedPlayer->name() != "Hauler" ? "the Hauler is not driven"
                                                                               : nullptr;
        if (!problem) {
            level_ = gm;
            truck_ = gm->SelectedPlayer.get();
            controller_ = truck_->getComponent<VehicleController>();
            body_ = truck_->getComponent<RigidBody>();
            if (!controller_ || !body_) problem = "the Hauler has no controller or body";
        }
        if (problem) {
            state.SkipWithError(problem);
            return;
        }
        fullClock_ = level_->gameTime;
        SceneObject& road = run_.runtime.createObject("BenchRoad", level_->AllLevelsData[level_->LevelNumber].Levels.get());
        road.setPosition({0, kRoadTop - 0.5f, 125});
        road.setLocalScale({14, 1, 290});
        road.addComponent<BoxShape>();
        controller_->playerInput = false;
        controller_->setThrottleInput(1);
        restart();
    }

    bool ready() const { return controller_ != nullptr; }
    Runtime& runtime() { return run_.runtime; }
    VehicleController& controller() { return *controller_; }
    SceneObject& truck() { return *truck_; }

    // A mud volume under the whole road, as a mud level's patch is made.
    void coverRoadInMud() {
        SceneObject* level1 = level_->AllLevelsData[level_->LevelNumber].Levels.get();
        SceneObject& mud = run_.runtime.createObject("BenchMud", level1);
        mud.setActive(false);
        mud.setTag("Mud");
        mud.setPosition({0, kRoadTop + 0.02f, 125});
        mud.setLocalScale({14, 2, 290});
        auto& box = mud.addComponent<BoxShape>();
        box.isTrigger = true;
        box.center = {0, 0.5f, 0};
        mud.setActive(true);
    }

    // The driver's hands for this frame; the whole frame then runs.
    void frame() {
        const Vec3 p = truck_->position(), v = body_->velocity();
        controller_->setSteerInput(steerToward(p.x, p.z, v.x, v.z));
        run_.runtime.frame();
    }
    // Between frames, outside the timed part: the clock refilled, the truck put back on its marker.
    bool needsAttention() const {
        const Vec3 p = truck_->position();
        return level_->gameTime < 15 || needsRestart(p.x, p.y - kRoadTop, p.z, truck_->up().y);
    }
    void attend() {
        if (level_->gameTime < 15) level_->gameTime = fullClock_;
        const Vec3 p = truck_->position();
        if (needsRestart(p.x, p.y - kRoadTop, p.z, truck_->up().y)) {
            if (std::fabs(p.x) > kOffRoadX || truck_->up().y < 0.8f) ++offRoad_;
            restart();
        }
    }
    // The level is still in play: neither won nor lost, the world running.
    const char* problem() {
        if (level_->isGameOver || level_->IsCompleted) return "the level has ended";
        if (run_.runtime.clock().timeScale() != 1) return "the world stands still";
        return nullptr;
    }
    int64_t restarts() const { return restarts_; }
    int64_t offRoad() const { return offRoad_; }

private:
    void restart() {
        ++restarts_;
        truck_->setPosition({laneAt(0), kRoadTop + 0.05f, 0});
        truck_->setRotation(Quat{});
        body_->setVelocity({0, 0, kRestartSpeed});
        body_->setAngularVelocity({});
    }

    GameplayRun run_;
    gameManager* level_ = nullptr;
    SceneObject* truck_ = nullptr;
    VehicleController* controller_ = nullptr;
    RigidBody* body_ = nullptr;
    float fullClock_ = 0;
    int64_t restarts_ = -1;  // the first placement is not a restart
    int64_t offRoad_ = 0;
};

void reportDriving(benchmark::State& state, DrivenLevel& level, double kmh, int64_t frames) {
    state.counters["restarts"] = static_cast<double>(level.restarts());
    state.counters["off_road"] = static_cast<double>(level.offRoad());
    state.counters["kmh"] = frames ? kmh / static_cast<double>(frames) : 0;
}

void gamePlayFrameDriving(benchmark::State& state, bool mud) {
    DrivenLevel level(state);
    if (!level.ready()) return;
    if (mud) level.coverRoadInMud();
    for (int i = 0; i < 120; ++i) level.frame();  // up to speed, in the mud when there is some
    double kmh = 0;
    int64_t frames = 0, wheelsInMud = 0, wheelsOnGround = 0;
    for (auto _ : state) {
        level.frame();
        if (level.needsAttention()) {
            state.PauseTiming();
            level.attend();
            state.ResumeTiming();
        }
        kmh += level.controller().speed();
        ++frames;
        for (const Ref<VehicleWheel>& w : level.controller().wheels) {
            wheelsOnGround += w->contact;
            wheelsInMud += w->surface == SurfaceKind::Mud;
        }
    }
    if (const char* problem = level.problem()) {
        state.SkipWithError(problem);
        return;
    }
    if (mud && wheelsInMud < wheelsOnGround / 2) {
        state.SkipWithError("the wheels are not in the mud");
        return;
    }
    reportDriving(state, level, kmh, frames);
    state.counters["wheels_in_mud"] = wheelsOnGround ? static_cast<double>(wheelsInMud) / static_cast<double>(wheelsOnGround) : 0;
}

// One frame of level 1 in play, the Hauler at full throttle weaving along the road.
void BM_GamePlayFrameDriving(benchmark::State& state) { gamePlayFrameDriving(state, false); }
BENCHMARK(BM_GamePlayFrameDriving)->Unit(benchmark::kMicrosecond);

// The same with the road under a mud volume: every wheel on the ground looks its surface up each step.
void BM_GamePlayFrameDrivingInMud(benchmark::State& state) { gamePlayFrameDriving(state, true); }
BENCHMARK(BM_GamePlayFrameDrivingInMud)->Unit(benchmark::kMicrosecond);

// The scene's physics step alone (no frame around it): synchronising the scene, the simulation with
// the truck's vehicle inside it, writing the poses back and telling the trigger volumes.
void BM_GamePlayPhysicsStepDriving(benchmark::State& state) {
    DrivenLevel level(state);
    if (!level.ready()) return;
    for (int i = 0; i < 120; ++i) level.frame();
    PhysicsWorld& physics = *level.runtime().scene().physics;
    RigidBody& body = *level.truck().getComponent<RigidBody>();
    double kmh = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const Vec3 p = level.truck().position(), v = body.velocity();
        level.controller().setSteerInput(steerToward(p.x, p.z, v.x, v.z));
        physics.step(kStep);
        if (level.needsAttention()) {
            state.PauseTiming();
            level.attend();
            state.ResumeTiming();
        }
        kmh += level.controller().speed();
        ++steps;
    }
    reportDriving(state, level, kmh, steps);
}
BENCHMARK(BM_GamePlayPhysicsStepDriving)->Unit(benchmark::kMicrosecond);

// ----- the same truck on Bullet alone -----

// The Hauler as the scene builds it: its body box and its cabin, 2,600 kg with the centre of mass
// 1.58 m up and 0.2 m forward, four driven wheels, the front two steered.
const btVector3 kCenterOfMass(0, 1.58f, 0.2f);
constexpr float kMass = 2600;
constexpr float kAngularDrag = 0.5f;
const btVector3 kWheelMounts[] = {{-1.25f, 0.55f, 2.0f}, {1.25f, 0.55f, 2.0f}, {-1.25f, 0.55f, -2.0f}, {1.25f, 0.55f, -2.0f}};
constexpr float kWheelRadius = 0.55f;
constexpr float kRestLength = 0.45f;
// Full throttle in third: 330 N·m through 2.1 and 4.5 at 85 %, on 0.55 m wheels, shared by four.
constexpr float kEngineForcePerWheel = 330.0f * 2.1f * 4.5f * 0.85f / kWheelRadius / 4;

class RawTruck {
public:
    RawTruck() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // The same road, a static body: Bullet's own raycaster only meets rigid bodies.
        groundInfo_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape_));
        groundInfo_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 125)));
        world_.addRigidBody(groundInfo_.get());

        chassisShape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0) - kCenterOfMass), &bodyBox_);
        chassisShape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.85f, 1.7f) - kCenterOfMass), &cabinBox_);
        btVector3 inertia;
        chassisShape_.calculateLocalInertia(kMass, inertia);
        chassis_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, &chassisShape_, inertia));
        chassis_->setDamping(0, 1.0f - std::exp(-kAngularDrag));
        chassis_->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(chassis_.get());

        raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, chassis_.get(), raycaster_.get());
        vehicle_->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            const btVector3 connection = kWheelMounts[i] + btVector3(0, kRestLength, 0) - kCenterOfMass;
            btWheelInfo& w = vehicle_->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0), kRestLength,
                                                kWheelRadius, tuning_, i < 2);
            w.m_maxSuspensionTravelCm = 30;
            w.m_suspensionStiffness = 28;
            w.m_wheelsDampingCompression = 3.2f;
            w.m_wheelsDampingRelaxation = 4.8f;
            w.m_frictionSlip = 1.15f;
            w.m_rollInfluence = 1.0f;
            w.m_maxSuspensionForce = kMass * 9.81f * 20;
        }
        world_.addAction(vehicle_.get());
        restart();
    }
    ~RawTruck() {
        world_.removeAction(vehicle_.get());
        world_.removeRigidBody(chassis_.get());
        world_.removeRigidBody(groundInfo_.get());
    }

    // The driver, then one fixed step.
    void step() {
        const btVector3 p = chassis_->getWorldTransform().getOrigin(), v = chassis_->getLinearVelocity();
        const float kmh = v.length() * 3.6f;
        const float lock = 35.0f + (8.0f - 35.0f) * std::clamp(kmh / kMaxSpeedKmh, 0.0f, 1.0f);
        // The wheels turn toward the driver's lock at the controller's rates: 80°/s out, 120°/s back.
        const float target = steerToward(p.x(), p.z(), v.x(), v.z()) * lock;
        const bool returning = std::fabs(target) < std::fabs(steerAngle_) || target * steerAngle_ < 0;
        const float most = (returning ? 120.0f : 80.0f) * kStep;
        steerAngle_ += std::clamp(target - steerAngle_, -most, most);
        const float steer = steerAngle_ * std::numbers::pi_v<float> / 180;
        const float force = kmh < kMaxSpeedKmh ? kEngineForcePerWheel : 0.0f;
        for (int i = 0; i < 4; ++i) {
            vehicle_->applyEngineForce(force, i);
            vehicle_->setBrake(0, i);
            vehicle_->setSteeringValue(i < 2 ? steer : 0.0f, i);
        }
        // The controller's air drag, 2 N per (m/s)², and dry ground's rolling drag, 1.5 % of the weight.
        chassis_->applyCentralImpulse((-v * (2.0f * v.length()) - v.normalized() * (0.015f * kMass * 9.81f)) * kStep);
        world_.stepSimulation(kStep, 0, kStep);
    }
    // One 1/60 s frame: the fixed steps its time has accumulated, as the game's frame takes them.
    void frame() {
        accumulated_ += kFrame;
        while (accumulated_ + 1e-6f >= kStep) {
            accumulated_ -= kStep;
            step();
        }
    }

    bool needsRestart() const {
        const btTransform& t = chassis_->getWorldTransform();
        const btVector3 p = t.getOrigin() - t.getBasis() * kCenterOfMass;  // the truck's origin
        return th::needsRestart(p.x(), p.y(), p.z(), t.getBasis().getColumn(1).y());
    }
    void restart() {
        const btTransform& t = chassis_->getWorldTransform();
        if (std::fabs(t.getOrigin().x()) > kOffRoadX || t.getBasis().getColumn(1).y() < 0.8f) ++offRoad_;
        ++restarts_;
        const btTransform start(btQuaternion::getIdentity(), btVector3(laneAt(0), 0.05f, 0) + kCenterOfMass);
        chassis_->setWorldTransform(start);
        chassis_->setInterpolationWorldTransform(start);
        chassis_->setLinearVelocity(btVector3(0, 0, kRestartSpeed));
        chassis_->setAngularVelocity(btVector3(0, 0, 0));
        vehicle_->resetSuspension();
        steerAngle_ = 0;
    }
    float kmh() const { return chassis_->getLinearVelocity().length() * 3.6f; }
    int64_t restarts() const { return restarts_; }
    int64_t offRoad() const { return offRoad_; }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape groundShape_{btVector3(7, 0.5f, 145)};
    std::unique_ptr<btRigidBody> groundInfo_;
    btBoxShape bodyBox_{btVector3(1.2f, 0.5f, 3.0f)};
    btBoxShape cabinBox_{btVector3(1.15f, 0.7f, 1.0f)};
    btCompoundShape chassisShape_;
    std::unique_ptr<btRigidBody> chassis_;
    btRaycastVehicle::btVehicleTuning tuning_;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    float accumulated_ = 0;
    float steerAngle_ = 0;  // degrees
    int64_t restarts_ = -1;
    int64_t offRoad_ = 0;
};

template <bool PerFrame>
void rawRaycastVehicle(benchmark::State& state) {
    RawTruck truck;
    for (int i = 0; i < 120; ++i) truck.frame();
    double kmh = 0;
    int64_t n = 0;
    for (auto _ : state) {
        if constexpr (PerFrame) truck.frame();
        else truck.step();
        if (truck.needsRestart()) {
            state.PauseTiming();
            truck.restart();
            state.ResumeTiming();
        }
        kmh += truck.kmh();
        ++n;
    }
    state.counters["restarts"] = static_cast<double>(truck.restarts());
    state.counters["off_road"] = static_cast<double>(truck.offRoad());
    state.counters["kmh"] = n ? kmh / static_cast<double>(n) : 0;
}

// One 1/60 s frame of the truck on Bullet's own raycast vehicle and raycaster: five steps in six frames.
void BM_RawRaycastVehicleStep(benchmark::State& state) { rawRaycastVehicle<true>(state); }
BENCHMARK(BM_RawRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

// One 0.02 s step of the same.
void BM_RawRaycastVehiclePhysicsStep(benchmark::State& state) { rawRaycastVehicle<false>(state); }
BENCHMARK(BM_RawRaycastVehiclePhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace th
