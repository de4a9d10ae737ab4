#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/terrain/terrain.h"
#include "platform/vehicle/surface.h"
#include "platform/vehicle/truck_vehicle.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace th {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kStoppedMs = 0.6f;        // slower than this counts as standing
constexpr float kReverseAfter = 0.25f;    // s of brake at a standstill before it backs up
constexpr float kParkedBelowMs = 0.8f;    // with no input (or the handbrake), the tyres hold below this
constexpr float kResetClearance = 0.35f;  // m above the ground a reset truck is dropped from
constexpr float kResetProbe = 50.0f;      // m above and below the truck the ground is looked for
constexpr float kPullingGrip = 0.6f;      // share of a tyre's grip it can pull or push with

// A value the truck can work with: in range, and the fallback when it is not a number at all.
float sane(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

Vec3 inFrameOf(const SceneObject& frame, Vec3 world) { return frame.rotation().inverse() * (world - frame.position()); }

bool fitted(const Ref<SceneObject>& part) { return part && part->activeInHierarchy(); }

// What a tyre touching `point` on `ground` stands on: a mud or snow volume there wins; else the
// terrain's own surface; anything else is dry.
SurfaceKind surfaceAt(PhysicsWorld& world, Vec3 point, const btCollisionObject* ground, std::vector<Collider*>& scratch) {
    world.triggersAt(point, scratch);
    SurfaceKind kind = SurfaceKind::Dry;
    for (Collider* volume : scratch)
        if (surfaceOfTag(volume->tag(), kind)) return kind;
    if (const auto* terrain = dynamic_cast<const Terrain*>(PhysicsWorld::colliderOf(ground)))
        return terrain->surfaceAt(point.x, point.z);
    return SurfaceKind::Dry;
}

// What stops the truck sliding over the ground this step, gravity included, as far as its tyres grip.
btVector3 holdStill(btRigidBody& chassis, const btRaycastVehicle& vehicle, float dt) {
    btVector3 normal(0, 0, 0);
    float grip = 0;
    int touching = 0;
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
        const btWheelInfo& info = vehicle.getWheelInfo(i);
        if (!info.m_raycastInfo.m_isInContact) continue;
        normal += info.m_raycastInfo.m_contactNormalWS;
        grip += kPullingGrip * info.m_frictionSlip * info.m_wheelsSuspensionForce * dt;
        ++touching;
    }
    if (touching < 3 || normal.length2() < 1e-6f) return btVector3(0, 0, 0);
    normal.normalize();
    const float mass = 1.0f / chassis.getInvMass();
    const btVector3 v = chassis.getLinearVelocity(), g = chassis.getGravity();
    // Along the truck's heading only: sideways the tyres' own grip holds it, at the ground, where it
    // also leans the truck.
    btVector3 heading = chassis.getWorldTransform().getBasis().getColumn(2);
    heading -= normal * heading.dot(normal);
    if (heading.length2() < 1e-6f) return btVector3(0, 0, 0);
    heading.normalize();
    const btVector3 slide = heading * (v.dot(heading) + g.dot(heading) * dt);
    btVector3 impulse = -slide * mass;
    if (impulse.length() > grip) impulse *= grip / impulse.length();
    return impulse;
}

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() { detachFromBody(); }

void VehicleController::setThrottleInput(float v) { throttle_ = sane(v, -1, 1, 0); }
void VehicleController::setBrakeInput(float v) { brake_ = sane(v, 0, 1, 0); }
void VehicleController::setSteerInput(float v) { steer_ = sane(v, -1, 1, 0); }

RigidBody* VehicleController::body() const { return body_ ? body_.get() : nullptr; }

// The body the truck drives, or, before it has taken the body over, the one on its object.
RigidBody* VehicleController::anyBody() const { return body() ? body() : getComponent<RigidBody>(); }

float VehicleController::speed() const {
    RigidBody* b = anyBody();
    return b ? length(b->velocity()) * kMsToKmh : overridden_;
}

float VehicleController::forwardSpeed() const {
    RigidBody* b = anyBody();
    return b ? dot(b->velocity(), object().forward()) * kMsToKmh : overridden_;
}

// Reversing is still a speed: the magnitude is kept.
void VehicleController::overrideSpeed(float kmh) { overridden_ = std::isfinite(kmh) ? std::fabs(kmh) : 0.0f; }

int32_t VehicleController::wheelsOnGround() const {
    int32_t n = 0;
    for (const Ref<VehicleWheel>& w : wheels)
        if (w && w->contact) ++n;
    return n;
}

void VehicleController::KillEngine() {
    engineRunning = false;
    if (engineSound) engineSound->Stop();
}

// Starting a running engine does not restart its sound.
void VehicleController::StartEngine() {
    engineRunning = true;
    if (engineSound && !engineSound->isPlaying()) engineSound->Play();
}

// ----- the body -----

void VehicleController::attachToBody() {
    RigidBody* b = getComponent<RigidBody>();
    if (!b) return;
    body_.assign(b);
    b->setStepAction(this);
}

void VehicleController::detachFromBody() {
    if (RigidBody* b = body(); b && b->stepAction() == this) b->setStepAction(nullptr);
    body_.reset();
    vehicle_.reset();
}

void VehicleController::onEnable() { attachToBody(); }
void VehicleController::onDisable() { detachFromBody(); }
void VehicleController::onDestroy() { detachFromBody(); }

void VehicleController::onPhysicsStep() {
    if (!body()) attachToBody();
    if (!playerInput) return;
    const DrivingControls& c = runtime().driving().controls();
    setThrottleInput(c.throttle);
    setSteerInput(c.steer);
    setBrakeInput(c.brake);
    handbrake_ = c.handbrake;
    if (c.reset) resetNow();
}

// ----- reset -----

void VehicleController::ResetCar() {
    if (Runtime::exists()) runtime().driving().noteReset();
    resetNow();
}

void VehicleController::resetNow() {
    SceneObject& o = object();
    Vec3 f = o.forward();
    Vec3 heading{f.x, 0, f.z};
    if (length(heading) < 1e-3f) {
        // Standing on its nose or its tail: the roof points the way it was heading, or away from it.
        Vec3 u = o.up();
        heading = f.y > 0 ? Vec3{-u.x, 0, -u.z} : Vec3{u.x, 0, u.z};
    }
    if (length(heading) < 1e-3f) heading = {0, 0, 1};
    o.setRotation(lookRotation(heading));
    overridden_ = 0;
    steerAngle_ = 0;
    standstill_ = 0;
    drivetrain_.gear = 1;
    drivetrain_.shiftTimer = 0;
    RigidBody* b = anyBody();
    if (!b) return;
    b->setVelocity({});
    b->setAngularVelocity({});
    // Onto the ground below (or above, if it sank into it), a little clear of it.
    if (vehicle_ && vehicle_->rays.world) {
        const Vec3 p = o.position();
        const btVector3 from = toBullet(p + Vec3{0, kResetProbe, 0}), to = toBullet(p - Vec3{0, kResetProbe, 0});
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        vehicle_->rays.nextWheel = -1;
        if (vehicle_->rays.castRay(from, to, hit)) {
            // The truck's origin is where its tyres touch the ground with the springs fully out.
            o.setPosition({p.x, hit.m_hitPointInWorld.y() + kResetClearance, p.z});
        }
        vehicle_->vehicle->resetSuspension();
        for (int i = 0; i < vehicle_->vehicle->getNumWheels(); ++i) vehicle_->vehicle->getWheelInfo(i).m_deltaRotation = 0;
    }
}

// ----- driving -----

VehicleController::Demand VehicleController::demandFor(float forwardMs, float dt) {
    Demand d;
    const float ahead = std::max(throttle_, 0.0f);
    const float back = std::max({-throttle_, brake_, 0.0f});
    const float moving = std::fabs(forwardMs);
    if (ahead <= 0 && back <= 0) {
        standstill_ = 0;
        d.hold = moving < kParkedBelowMs;
        return d;
    }
    if (!engineRunning) {
        d.braking = back;
        return d;
    }
    if (drivetrain_.gear < 0) {
        if (ahead > 0) {
            if (forwardMs < -kStoppedMs) {
                d.braking = ahead;
            } else {
                drivetrain_.gear = 1;
                d.drive = ahead;
            }
        } else {
            d.drive = back;
        }
        return d;
    }
    if (ahead > 0 && brake_ <= 0) {
        standstill_ = 0;
        d.drive = ahead;
        return d;
    }
    if (ahead > 0 || forwardMs > kStoppedMs) {
        standstill_ = 0;
        d.braking = back;
        return d;
    }
    // Brake held at a standstill: a moment later it backs up.
    standstill_ += dt;
    if (standstill_ < kReverseAfter) {
        d.braking = back;
        return d;
    }
    standstill_ = 0;
    drivetrain_.gear = -1;
    d.drive = back;
    return d;
}

float VehicleController::steerLock(float kmh) const {
    const float top = std::max(1.0f, sane(maxSpeed, 1, 1000, 120));
    const float standing = sane(maxSteerAngle, 0, 80, 35);
    const float fast = sane(highSpeedSteerAngle, 0, 80, 8);
    float lock = standing + (fast - standing) * std::clamp(kmh / top, 0.0f, 1.0f);
    // A turn of radius r at speed v corners at v²/r, and r is the wheelbase over tan(lock).
    const float ms = kmh / kMsToKmh;
    const float limit = sane(corneringLimit, 0.05f, 5, 0.5f) * 9.81f;
    if (wheelbase_ > 0 && ms > 1) lock = std::min(lock, std::atan(limit * wheelbase_ / (ms * ms)) * kRadToDeg);
    return lock;
}

Tyres VehicleController::tyres() const { return {fitted(mudTyres), fitted(snowChains)}; }

void VehicleController::steer(float kmh, float dt) {
    const float target = steer_ * steerLock(kmh);
    const bool returning = std::fabs(target) < std::fabs(steerAngle_) || target * steerAngle_ < 0;
    const float rate = sane(returning ? steerReturnSpeed : steerSpeed, 1, 10000, 90);
    steerAngle_ = moveTowards(steerAngle_, target, rate * dt);
}

namespace {
void buildVehicle(TruckVehicle& v, btRigidBody& chassis, btDynamicsWorld& world, const SceneObject& truck,
                  const std::vector<Ref<VehicleWheel>>& wheels) {
    v.chassis = &chassis;
    v.rays.world = &world;
    v.rays.self = &chassis;
    v.vehicle = std::make_unique<btRaycastVehicle>(v.tuning, &chassis, &v.rays);
    v.vehicle->setCoordinateSystem(0, 1, 2);
    v.wheelCount = wheels.size();
    v.rays.ground.assign(wheels.size(), nullptr);
    for (const Ref<VehicleWheel>& ref : wheels) {
        VehicleWheel& w = *ref;
        if (!w.mounted) {
            w.mountPosition = inFrameOf(truck, w.object().position());
            w.mounted = true;
        }
        // Placed for real each step (tuneWheels): the values here only make the wheel.
        btWheelInfo& info = v.vehicle->addWheel(btVector3(0, 0, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.4f,
                                                0.5f, v.tuning, w.steered);
        // Bullet leaves these to its first step; they are read before it.
        info.m_wheelsSuspensionForce = 0;
        info.m_skidInfo = 1;
        info.m_suspensionRelativeVelocity = 0;
        info.m_clippedInvContactDotSuspension = 1;
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_groundObject = nullptr;
        info.m_raycastInfo.m_suspensionLength = 0.4f;
        info.m_raycastInfo.m_contactNormalWS = btVector3(0, 1, 0);
        info.m_raycastInfo.m_contactPointWS = btVector3(0, 0, 0);
    }
}

// The wheels as the scene says now, clamped to what the simulation can take (a script may set anything).
void tuneWheels(btRaycastVehicle& vehicle, const std::vector<Ref<VehicleWheel>>& wheels, Vec3 centerOfMass,
                float chassisMass) {
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = *wheels[i];
        btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
        const float rest = sane(w.suspensionRestLength, 0.01f, 5, 0.4f);
        info.m_suspensionRestLength1 = rest;
        info.m_chassisConnectionPointCS = toBullet(w.mountPosition + Vec3{0, rest, 0} - centerOfMass);
        info.m_wheelsRadius = sane(w.radius, 0.05f, 5, 0.5f);
        info.m_maxSuspensionTravelCm = sane(w.suspensionTravel, 0.01f, rest, 0.25f) * 100.0f;
        info.m_suspensionStiffness = sane(w.suspensionStiffness, 0.1f, 10000, 30);
        info.m_wheelsDampingCompression = sane(w.compressionDamping, 0, 1000, 3);
        info.m_wheelsDampingRelaxation = sane(w.relaxationDamping, 0, 1000, 4.5f);
        info.m_rollInfluence = sane(w.rollInfluence, 0, 1, 0.3f);
        info.m_bIsFrontWheel = w.steered;
        // Bullet caps each spring; a heavy truck on one wheel must not sink through its own cap.
        info.m_maxSuspensionForce = std::max(1.0f, chassisMass) * 9.81f * 20.0f;
    }
}
}  // namespace

struct VehicleController::StepState {
    float mass = 1;
    btVector3 velocity{0, 0, 0};
    btVector3 forward{0, 0, 1};
    float forwardMs = 0;  // along the heading
    float drivenRadius = 0.5f;
    bool parked = false;
};

void VehicleController::actOn(btRigidBody& chassis, btDynamicsWorld& world, float dt) {
    RigidBody* rb = body();
    if (!rb || wheels.empty() || !(dt > 0)) return;
    for (const Ref<VehicleWheel>& w : wheels)
        if (!w) return;  // a wheel was destroyed: nothing to stand on
    if (!vehicle_ || vehicle_->chassis != &chassis || vehicle_->wheelCount != wheels.size()) build(chassis, world);
    const bool input = throttle_ != 0 || brake_ != 0 || handbrake_;
    if (!input && chassis.getActivationState() == ISLAND_SLEEPING) return;  // parked and asleep
    if (input) chassis.activate(true);

    btRaycastVehicle& vehicle = *vehicle_->vehicle;
    StepState step;
    step.mass = chassis.getInvMass() > 0 ? 1.0f / chassis.getInvMass() : 1.0f;
    step.velocity = chassis.getLinearVelocity();
    step.forward = chassis.getWorldTransform().getBasis().getColumn(2);
    step.forwardMs = step.velocity.dot(step.forward);
    step.drivenRadius = drivenRadius();
    tuneWheels(vehicle, wheels, rb->centerOfMass, step.mass);
    readSurfaces(vehicle, rb->world());
    steer(step.velocity.length() * kMsToKmh, dt);
    const Demand demand = demandFor(step.forwardMs, dt);
    step.parked = (demand.hold || handbrake_) && step.velocity.length() < kParkedBelowMs;
    driveWheels(vehicle, demand, step, dt);
    if (!step.parked) chassis.applyCentralImpulse(resistance(vehicle, demand, step, dt));

    vehicle_->rays.nextWheel = 0;
    vehicle.updateVehicle(dt);
    // After the wheels have pushed: whatever would still slide the truck this step.
    if (step.parked) chassis.applyCentralImpulse(holdStill(chassis, vehicle, dt));
    reportWheels(vehicle);
}

void VehicleController::build(btRigidBody& chassis, btDynamicsWorld& world) {
    vehicle_ = std::make_unique<TruckVehicle>();
    buildVehicle(*vehicle_, chassis, world, object(), wheels);
    float front = -1e9f, rear = 1e9f;
    for (const Ref<VehicleWheel>& w : wheels) {
        front = std::max(front, w->mountPosition.z);
        rear = std::min(rear, w->mountPosition.z);
    }
    wheelbase_ = std::max(0.0f, front - rear);
}

// What each wheel stands on (the ground under it in the last step), and the grip it has there.
void VehicleController::readSurfaces(btRaycastVehicle& vehicle, PhysicsWorld* physics) {
    const Tyres fittedTyres = tyres();
    std::vector<SurfaceGrip>& grip = vehicle_->grip;
    grip.resize(wheels.size());
    for (size_t i = 0; i < wheels.size(); ++i) {
        VehicleWheel& w = *wheels[i];
        btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
        const Vec3 contact = fromBullet(info.m_raycastInfo.m_contactPointWS);
        const btCollisionObject* ground = i < vehicle_->rays.ground.size() ? vehicle_->rays.ground[i] : nullptr;
        w.surface = w.contact && physics ? surfaceAt(*physics, contact, ground, vehicle_->volumes) : SurfaceKind::Dry;
        grip[i] = surfaceGrip(w.surface, fittedTyres);
        info.m_frictionSlip = sane(w.frictionSlip, 0, 20, 1.5f) * grip[i].grip;
    }
}

float VehicleController::drivenRadius() const {
    int driven = 0;
    float radius = 0;
    for (const Ref<VehicleWheel>& w : wheels)
        if (w->driven) {
            ++driven;
            radius += sane(w->radius, 0.05f, 5, 0.5f);
        }
    return driven ? radius / static_cast<float>(driven) : 0.5f;
}

EngineSpec VehicleController::engineSpec() const { return {engineTorque, idleRpm, maxRpm, &torqueCurve}; }

GearboxSpec VehicleController::gearboxSpec() const {
    return {&gearRatios, reverseRatio, finalDrive, drivetrainEfficiency, shiftUpRpm, shiftDownRpm,
            sane(shiftTime, 0, 5, 0.3f)};
}

// The engine through the gearbox to the driven wheels, the brakes and the steering.
void VehicleController::driveWheels(btRaycastVehicle& vehicle, const Demand& demand, const StepState& step, float dt) {
    int driven = 0, unsteered = 0;
    for (const Ref<VehicleWheel>& w : wheels) {
        if (w->driven) ++driven;
        if (!w->steered) ++unsteered;
    }
    const float radius = step.drivenRadius;
    float push = driveForce(engineSpec(), gearboxSpec(), drivetrain_, step.forwardMs / radius, radius,
                            engineRunning ? demand.drive : 0.0f, dt);
    const float limit = drivetrain_.gear < 0 ? sane(reverseMaxSpeed, 0, 1000, 20) : sane(maxSpeed, 0, 1000, 120);
    push *= std::clamp((limit - std::fabs(step.forwardMs) * kMsToKmh) / 3.0f, 0.0f, 1.0f);
    const float direction = drivetrain_.gear < 0 ? -1.0f : 1.0f;

    // Parked (or on the handbrake at a crawl) the tyres hold the truck as static friction would (see
    // holdStill), rather than Bullet's brakes, which let a truck creep down a slope.
    const float brakeEach = step.parked ? 0.0f : sane(brakeForce, 0, 1e7f, 30000) * demand.braking /
                                                     static_cast<float>(wheels.size());
    const float handbrakeEach =
        handbrake_ && unsteered && !step.parked ? sane(handbrakeForce, 0, 1e7f, 20000) / static_cast<float>(unsteered) : 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = *wheels[i];
        btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
        const float brake = brakeEach + (w.steered ? 0.0f : handbrakeEach);
        float force = 0;
        if (w.driven && brake <= 0 && driven) {
            force = push / static_cast<float>(driven);
            // More than the tyre can take spins it, and a spinning tyre grips less. A tyre pulls with less
            // than it holds sideways (Bullet alone would let it pull with twice as much).
            const float grips = kPullingGrip * info.m_frictionSlip * info.m_wheelsSuspensionForce;
            if (force > grips) force = grips * vehicle_->grip[i].spinLoss;
        }
        vehicle.applyEngineForce(direction * force, static_cast<int>(i));
        vehicle.setBrake(brake * dt, static_cast<int>(i));
        vehicle.setSteeringValue(w.steered ? steerAngle_ * kDegToRad : 0.0f, static_cast<int>(i));
    }
}

// Air and rolling drag, and the engine's hold off the throttle: never more than it takes to stop the truck.
btVector3 VehicleController::resistance(const btRaycastVehicle& vehicle, const Demand& demand, const StepState& step,
                                        float dt) const {
    const btVector3 air = -step.velocity * (sane(aeroDrag, 0, 1000, 2) * step.velocity.length());
    float rolling = 0;
    for (size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i]->contact)
            rolling += vehicle_->grip[i].rollingDrag * vehicle.getWheelInfo(static_cast<int>(i)).m_wheelsSuspensionForce;
    // Off the throttle in gear, the engine holds the truck back, harder in the low gears.
    const bool inGear = (drivetrain_.gear < 0) == (step.forwardMs < 0);
    const bool coasting = engineRunning && demand.drive <= 0 && demand.braking <= 0 && inGear && wheelsOnGround() > 0;
    if (coasting)
        rolling += sane(engineBraking, 0, 1, 0.35f) * engineTorqueAt(engineSpec(), drivetrain_.rpm) *
                   overallRatio(gearboxSpec(), drivetrain_.gear) * sane(drivetrainEfficiency, 0, 1, 0.85f) /
                   step.drivenRadius;
    const float rollingImpulse = std::min(rolling * dt, step.mass * std::fabs(step.forwardMs));
    return air * dt - step.forward * (step.forwardMs >= 0 ? rollingImpulse : -rollingImpulse);
}

// What the wheels did this step, for the scene and for scripts.
void VehicleController::reportWheels(const btRaycastVehicle& vehicle) {
    for (size_t i = 0; i < wheels.size(); ++i) {
        VehicleWheel& w = *wheels[i];
        const btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
        w.contact = info.m_raycastInfo.m_isInContact;
        const float travel = std::max(0.01f, info.m_maxSuspensionTravelCm * 0.01f);
        w.compression =
            std::clamp((info.getSuspensionRestLength() - info.m_raycastInfo.m_suspensionLength) / travel, 0.0f, 1.0f);
        w.spinAngle = std::fmod(info.m_rotation * kRadToDeg, 360.0f);
        w.steerAngle = w.steered ? steerAngle_ : 0.0f;
        if (!w.contact) w.surface = SurfaceKind::Dry;
    }
}

// ----- the wheels on screen -----

void VehicleController::onLateFrame() { placeWheelObjects(); }

void VehicleController::placeWheelObjects() {
    if (!vehicle_ || !body()) return;
    const btRaycastVehicle& vehicle = *vehicle_->vehicle;
    if (static_cast<size_t>(vehicle.getNumWheels()) != wheels.size()) return;
    const SceneObject& truck = object();
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) continue;
        VehicleWheel& w = *wheels[i];
        const btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
        const float rise = info.getSuspensionRestLength() - info.m_raycastInfo.m_suspensionLength;
        SceneObject& o = w.object();
        o.setPosition(truck.transformPoint(w.mountPosition + Vec3{0, rise, 0}));
        o.setRotation(truck.rotation() * Quat::angleAxis(w.steerAngle, {0, 1, 0}) * Quat::angleAxis(w.spinAngle, {1, 0, 0}));
    }
}

void VehicleController::registerType() {
    registerComponent<VehicleController>("VehicleController")
        .property<float>("speed", &VehicleController::speed)
        .property<float>("forwardSpeed", &VehicleController::forwardSpeed)
        .property<float>("rpm", &VehicleController::rpm)
        .property<int32_t>("gear", &VehicleController::gear)
        .property<int32_t>("wheelsOnGround", &VehicleController::wheelsOnGround)
        .field("engineRunning", &VehicleController::engineRunning)
        .property<float>("throttleInput", &VehicleController::throttleInput, &VehicleController::setThrottleInput)
        .property<float>("brakeInput", &VehicleController::brakeInput, &VehicleController::setBrakeInput)
        .property<float>("steerInput", &VehicleController::steerInput, &VehicleController::setSteerInput)
        .property<float>("steerAngle", &VehicleController::steerAngle)
        .property<bool>("handbrakeInput", &VehicleController::handbrakeInput, &VehicleController::setHandbrakeInput)
        .field("maxSpeed", &VehicleController::maxSpeed).above(0)
        .field("engineSound", &VehicleController::engineSound)
        .field("wheels", &VehicleController::wheels).notEmpty("wheel")
        .field("playerInput", &VehicleController::playerInput)
        .field("engineTorque", &VehicleController::engineTorque).atLeast(0)
        .field("idleRpm", &VehicleController::idleRpm).above(0)
        .field("maxRpm", &VehicleController::maxRpm).above(0)
        .field("torqueCurve", &VehicleController::torqueCurve)
        .field("gearRatios", &VehicleController::gearRatios).notEmpty("forward gear")
        .field("reverseRatio", &VehicleController::reverseRatio).above(0)
        .field("finalDrive", &VehicleController::finalDrive).above(0)
        .field("drivetrainEfficiency", &VehicleController::drivetrainEfficiency).within(0, 1)
        .field("engineBraking", &VehicleController::engineBraking).within(0, 1)
        .field("shiftUpRpm", &VehicleController::shiftUpRpm).above(0)
        .field("shiftDownRpm", &VehicleController::shiftDownRpm).above(0)
        .field("shiftTime", &VehicleController::shiftTime).within(0, 5)
        .field("reverseMaxSpeed", &VehicleController::reverseMaxSpeed).above(0)
        .field("brakeForce", &VehicleController::brakeForce).atLeast(0)
        .field("handbrakeForce", &VehicleController::handbrakeForce).atLeast(0)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle).within(0, 80)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle).within(0, 80)
        .field("corneringLimit", &VehicleController::corneringLimit).within(0.05f, 5)
        .field("steerSpeed", &VehicleController::steerSpeed).above(0)
        .field("steerReturnSpeed", &VehicleController::steerReturnSpeed).above(0)
        .field("aeroDrag", &VehicleController::aeroDrag).atLeast(0)
        .field("mudTyres", &VehicleController::mudTyres)
        .field("snowChains", &VehicleController::snowChains)
        .op("SetSpeed", &VehicleController::SetSpeed)
        .op("KillEngine", &VehicleController::KillEngine)
        .op("StartEngine", &VehicleController::StartEngine)
        .op("ResetCar", &VehicleController::ResetCar);
}

}  // namespace th
