#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/terrain/road_path.h"
#include "platform/vehicle/surface.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_wheel.h"

namespace th {

namespace {

constexpr float kG = 9.81f;
constexpr float kKmh = 3.6f;
constexpr float kStationWindow = 20;  // m either side of the last station searched each step
constexpr float kHeadway = 0.5f;      // m along the road that count as getting somewhere
constexpr float kSamePlace = 6;       // m: stuck again within this of the last place counts as the same place
constexpr float kStandingMs = 1.2f;   // below this the brake is let go, or held it would back the truck up
constexpr float kBackUpThrottle = 0.7f;

Vec3 flat(Vec3 v) { return normalized(Vec3{v.x, 0, v.z}); }
Vec3 rightOf(Vec3 heading) { return {heading.z, 0, -heading.x}; }
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool fitted(const Ref<SceneObject>& part) { return part && part->activeInHierarchy(); }

// Where the road continues at a station, straight on past its end.
Vec3 roadPoint(const RoadPath& road, float station) {
    if (station <= road.length()) return road.at(station).position;
    const RoadSample end = road.at(road.length());
    return end.position + end.tangent * (station - road.length());
}

}  // namespace

void Autopilot::restart() {
    const AutopilotTuning keptTuning = tuning;
    const float keptWidth = roadWidth;
    *this = Autopilot{};
    tuning = keptTuning;
    roadWidth = keptWidth;
}

// The truck's wheelbase and rear axle from where its wheels are mounted: the steered wheels are the
// front axle, the others the rear.
Autopilot::TruckShape Autopilot::shapeOf(const VehicleController& truck) const {
    const SceneObject& body = truck.object();
    float front = 0, rear = 0, most = -1e9f, least = 1e9f;
    int fronts = 0, rears = 0;
    for (const Ref<VehicleWheel>& ref : truck.wheels) {
        if (!ref) continue;
        const VehicleWheel& w = *ref;
        const float z = w.mounted ? w.mountPosition.z
                                  : (body.rotation().inverse() * (w.object().position() - body.position())).z;
        most = std::max(most, z);
        least = std::min(least, z);
        if (w.steered) front += z, ++fronts;
        else rear += z, ++rears;
    }
    TruckShape shape;
    if (most < least) return shape;
    front = fronts ? front / fronts : most;
    rear = rears ? rear / rears : least;
    shape.wheelbase = std::max(0.5f, front - rear);
    shape.rearAxle = rear;
    return shape;
}

// The steering lock the truck gives at this speed, in radians, as the truck narrows it.
float Autopilot::lockAt(const VehicleController& truck, float ms, float wheelbase) const {
    const float kmh = std::fabs(ms) * kKmh;
    const float top = std::max(1.0f, truck.maxSpeed);
    float lock = truck.maxSteerAngle + (truck.highSpeedSteerAngle - truck.maxSteerAngle) * std::clamp(kmh / top, 0.0f, 1.0f);
    const float v = std::fabs(ms);
    if (v > 1) lock = std::min(lock, std::atan(truck.corneringLimit * kG * wheelbase / (v * v)) * kRadToDeg);
    return std::max(lock, 0.5f) * kDegToRad;
}

// Pure pursuit from the rear axle: the arc through the point ahead on the road, as a share of the lock.
float Autopilot::pursuitSteer(const RoadPath& road, const VehicleController& truck, const TruckShape& shape,
                              float ms) const {
    const SceneObject& body = truck.object();
    const Vec3 heading = flat(body.forward());
    if (length(heading) < 0.5f) return 0;
    const Vec3 rear = body.position() + heading * shape.rearAxle;
    const float ahead = std::clamp(tuning.lookaheadTime * std::fabs(ms), tuning.minLookahead, tuning.maxLookahead);
    const Vec3 to = roadPoint(road, station_ + ahead) - rear;
    const float along = dot(to, heading), side = dot(to, rightOf(heading));
    // The point is behind: turn toward it on full lock.
    if (along <= 0.1f) return side >= 0 ? 1.0f : -1.0f;
    const float curvature = 2 * side / (along * along + side * side);
    const float angle = std::atan(shape.wheelbase * curvature);
    return std::clamp(angle / lockAt(truck, truck.speed() / kKmh, shape.wheelbase), -1.0f, 1.0f);
}

// The grip of the worst surface a wheel stands on, with the tyres the level fitted. It drops at once
// and comes back slowly, so the truck leaving a mud patch does not speed up with its back wheels in it.
float Autopilot::gripUnderfoot(const VehicleController& truck, float dt) {
    const Tyres tyres{fitted(truck.mudTyres), fitted(truck.snowChains)};
    float worst = 2;
    for (const Ref<VehicleWheel>& w : truck.wheels)
        if (w && w->contact) worst = std::min(worst, th::surfaceGrip(w->surface, tyres).grip);
    if (worst > 1.5f) return grip_;  // in the air: as it was
    grip_ = worst < grip_ ? worst : moveTowards(grip_, worst, 0.5f * dt);
    return grip_;
}

// The fastest the truck may go now (m/s): slow enough to take every bend and descent ahead after
// braking for it, and to reach the road's end at endSpeed.
float Autopilot::plannedSpeed(const RoadPath& road, const VehicleController& truck, float headingError,
                              float grip) const {
    const float cruise = std::min(tuning.cruiseSpeed, truck.maxSpeed * 0.92f) / kKmh * std::min(1.0f, grip);
    const float floor = tuning.minSpeed / kKmh;
    const float lateral = tuning.lateralGrip * kG * grip;
    const float braking = tuning.braking * std::sqrt(std::min(1.0f, grip));
    float target = cruise;

    const std::vector<RoadSample>& samples = road.samples();
    const float spacing = road.spacing();
    // Nothing further than this can call for braking now.
    const float horizon = (cruise * cruise) / (2 * std::max(0.5f, braking - kG * 0.15f)) + 10;
    float steepest = 0;  // the most downhill grade between the truck and a sample
    for (size_t i = static_cast<size_t>(std::max(0.0f, station_ / spacing)); i < samples.size(); ++i) {
        const RoadSample& r = samples[i];
        const float ahead = r.station - station_;
        if (ahead > horizon) break;
        steepest = std::min(steepest, r.grade);
        float here = cruise;
        const float bend = std::fabs(r.curvature);
        if (bend > 1e-4f) here = std::min(here, std::sqrt(lateral / bend));
        if (r.grade < 0)
            here = std::min(here, lerp(cruise, tuning.descentSpeed / kKmh, -r.grade / tuning.steepDescent));
        // Braking downhill gets less done.
        const float decel = std::max(0.5f, braking + kG * steepest);
        // A couple of metres kept in hand for the steering and the brakes to answer.
        target = std::min(target, std::sqrt(here * here + 2 * decel * std::max(0.0f, ahead - 2)));
    }
    target = std::max(target, floor);
    const float toEnd = road.length() - station_;
    const float end = tuning.endSpeed / kKmh;
    target = std::min(target, std::sqrt(end * end + 2 * braking * std::max(0.0f, toEnd - 3)));

    // Off the line or facing the wrong way: slow, so full lock brings it back.
    const float slow = tuning.minSpeed / kKmh * 1.5f;
    const float half = roadWidth / 2;
    target = std::min(target, lerp(target, slow, (std::fabs(offset_) - half) / half));
    target = std::min(target, lerp(target, slow, (headingError - 30 * kDegToRad) / (30 * kDegToRad)));
    return target;
}

// Throttle and brake toward the target speed: in proportion to how far off it is, with the throttle a
// steady speed needs learnt as it goes, and neither pedal jumping.
void Autopilot::holdSpeed(DrivingControls& c, float ms, float target, float grip, float dt) {
    const float error = target - ms;
    float throttle = 0, brake = 0;
    if (error > -tuning.brakeMargin) {
        throttle = throttleTrim_ + tuning.throttleGain * error;
        throttleTrim_ = std::clamp(throttleTrim_ + 0.1f * error * dt, 0.0f, 0.6f);
    } else {
        brake = 0.1f + tuning.brakeGain * (-error - tuning.brakeMargin);
        throttleTrim_ = moveTowards(throttleTrim_, 0, 0.5f * dt);
    }
    // Spinning tyres grip less: on mud and snow the throttle is fed in.
    const float most = lerp(0.6f, 1.0f, (grip - 0.38f) / 0.4f);
    throttle = std::clamp(throttle, 0.0f, most);
    brake = ms > kStandingMs ? std::clamp(brake, 0.0f, 1.0f) : 0.0f;
    throttle_ = moveTowards(throttle_, throttle, (throttle > throttle_ ? 2.5f : 6.0f) * dt);
    brake_ = moveTowards(brake_, brake, 5.0f * dt);
    if (ms <= kStandingMs) brake_ = 0;
    c.throttle = throttle_;
    c.brake = brake_;
}

bool Autopilot::tipped(const VehicleController& truck, float ms, float dt) {
    const bool onItsSide = truck.object().up().y < tuning.tippedUp;
    const bool beached = truck.wheelsOnGround() == 0 && std::fabs(ms) < 1;
    tippedTimer_ = onItsSide || beached ? tippedTimer_ + dt : 0.0f;
    return tippedTimer_ >= tuning.tippedTime;
}

DrivingControls Autopilot::askReset() {
    ++resets_;
    phase_ = Phase::Driving;
    settle_ = tuning.resetSettle;
    noHeadway_ = 0;
    tippedTimer_ = 0;
    best_ = station_;
    throttle_ = brake_ = throttleTrim_ = 0;
    DrivingControls c;
    c.reset = true;
    return c;
}

// Back the way it came a few metres, the steering turned the other way, so the nose swings toward
// where the road goes.
DrivingControls Autopilot::backUp(const RoadPath& road, const VehicleController& truck, const TruckShape& shape,
                                  float ms, float dt) {
    backUpTimer_ += dt;
    DrivingControls c;
    c.throttle = -kBackUpThrottle;
    c.steer = -pursuitSteer(road, truck, shape, ms);
    return c;
}

DrivingControls Autopilot::drive(const RoadPath& road, const VehicleController& truck, const TruckShape& shape,
                                 float ms, float grip, float dt) {
    DrivingControls c;
    const RoadSample here = road.at(station_);
    const Vec3 heading = flat(truck.object().forward());
    const float headingError = std::acos(std::clamp(dot(heading, here.tangent), -1.0f, 1.0f));
    c.steer = pursuitSteer(road, truck, shape, ms);
    const float target = plannedSpeed(road, truck, headingError, grip);
    targetKmh_ = target * kKmh;
    holdSpeed(c, ms, target, grip, dt);

    // Headway: getting further along the road than it has been.
    if (station_ > best_ + kHeadway) {
        best_ = station_;
        noHeadway_ = 0;
    } else if (c.throttle > 0.25f) {
        noHeadway_ += dt;
    }
    if (noHeadway_ < tuning.stuckTime) return c;
    noHeadway_ = 0;
    tries_ = std::fabs(best_ - stuckAt_) < kSamePlace ? tries_ + 1 : 1;
    stuckAt_ = best_;
    if (tries_ >= tuning.triesBeforeReset) {
        tries_ = 0;
        return askReset();
    }
    phase_ = Phase::BackingUp;
    backUpFrom_ = truck.object().position();
    backUpTimer_ = 0;
    ++backUps_;
    return backUp(road, truck, shape, ms, dt);
}

DrivingControls Autopilot::update(const RoadPath& road, const VehicleController& truck, float dt) {
    if (road.empty()) return {};
    const Vec3 position = truck.object().position();
    const float ms = truck.forwardSpeed() / kKmh;
    if (!started_) {
        station_ = road.nearestStation(position);
        best_ = station_;
        started_ = true;
    } else {
        station_ = road.nearestStation(position, station_, kStationWindow);
    }
    offset_ = road.lateralOffset(position, station_);
    const TruckShape shape = shapeOf(truck);
    const float grip = gripUnderfoot(truck, dt);

    // Lost: on its side or roof, or far from the road. Judged again only once a reset has settled.
    const float lostAt = roadWidth / 2 + tuning.farOffRoad;
    if (std::fabs(offset_) < lostAt / 2) lostReset_ = false;
    if (settle_ > 0) {
        settle_ -= dt;
        tippedTimer_ = 0;
    } else if (tipped(truck, ms, dt)) {
        return askReset();
    } else if (std::fabs(offset_) > lostAt && !lostReset_) {
        lostReset_ = true;
        return askReset();
    }

    if (phase_ != Phase::Arrived && station_ >= road.length() - 0.01f) phase_ = Phase::Arrived;
    if (phase_ == Phase::Arrived) {
        // Brakes to a halt, then holds it there without the brake (held at a standstill, it would back up).
        DrivingControls c;
        c.steer = pursuitSteer(road, truck, shape, ms);
        targetKmh_ = 0;
        if (ms > kStandingMs) c.brake = 1;
        else c.handbrake = true;
        throttle_ = 0;
        brake_ = c.brake;
        return c;
    }

    if (phase_ == Phase::BackingUp) {
        const bool far = flatDistance(position, backUpFrom_) >= tuning.backUpDistance;
        if (!far && backUpTimer_ < tuning.backUpTime) return backUp(road, truck, shape, ms, dt);
        // Try again from here.
        phase_ = Phase::Driving;
        best_ = station_;
        noHeadway_ = 0;
        throttle_ = brake_ = 0;
    }
    return drive(road, truck, shape, ms, grip, dt);
}

}  // namespace th
