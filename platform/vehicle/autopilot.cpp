#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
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
constexpr float kMinDeceleration = 0.5f;  // m/s² it counts on braking with, whatever the road
constexpr float kTruckReach = 3;      // m ahead of the truck's middle its front tyres reach
constexpr float kReaction = 0.3f;     // s before the steering and the brakes answer
constexpr float kOwnReach = 8;        // m ahead beyond which a look at the road cannot meet the truck itself
constexpr float kTrack = 1.1f;        // m either side of the centreline the wheels run
constexpr float kObstacleStep = 0.25f;  // m between looks along the road, under a log's width
constexpr float kBackUpLook = 6;      // m behind the rear axle the point it backs up toward lies
constexpr float kBackUpStall = 1.5f;  // s backing up without getting anywhere before it tries forward again
constexpr float kEdgeMargin = 1.5f;   // m inside the road's edge it stops backing toward it (half a truck)
constexpr float kTurnBackThrottle = 0.35f;  // backing on a turn: a crawl
constexpr float kOverhang = 1;        // m the truck's body reaches beyond its axles
constexpr float kTurnAroundAt = 100 * kDegToRad;  // off the road's heading by this much, it turns round
constexpr float kTurnedAround = 50 * kDegToRad;   // and drives on again once within this
constexpr float kCoastDeceleration = 0.4f;  // m/s² the engine and the air slow it by: less needs no brake

Vec3 flat(Vec3 v) { return normalized(Vec3{v.x, 0, v.z}); }
Vec3 rightOf(Vec3 heading) { return {heading.z, 0, -heading.x}; }
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Where a wheel sits on the truck, in the truck's frame: as mounted, or, before the truck's first step,
// where its object stands.
Vec3 mountOf(const VehicleController& truck, const VehicleWheel& w) {
    if (w.mounted) return w.mountPosition;
    const SceneObject& body = truck.object();
    return body.rotation().inverse() * (w.object().position() - body.position());
}

// g of cornering the truck takes: what its steering allows at speed, or less if it tips first (half its
// track over the height of its centre of mass).
float corneringOf(const VehicleController& truck) {
    float halfTrack = 0;
    for (const Ref<VehicleWheel>& w : truck.wheels)
        if (w) halfTrack = std::max(halfTrack, std::fabs(mountOf(truck, *w).x));
    const RigidBody* body = truck.getComponent<RigidBody>();
    const float height = body ? body->centerOfMass.y : 0;
    const float tips = height > 0.1f && halfTrack > 0 ? halfTrack / height : 10.0f;
    return std::min(truck.corneringLimit, tips);
}

// m/s² the truck slows by on full brake.
float stoppingOf(const VehicleController& truck) {
    const RigidBody* body = truck.getComponent<RigidBody>();
    return std::max(1.0f, truck.brakeForce / std::max(1.0f, body ? body->mass : 1.0f));
}

// Where the road runs at a station, straight on past either end.
Vec3 roadPoint(const RoadPath& road, float station) {
    const float on = std::clamp(station, 0.0f, road.length());
    const RoadSample r = road.at(on);
    return r.position + r.tangent * (station - on);
}

}  // namespace

void Autopilot::restart() {
    Autopilot fresh;
    fresh.tuning = tuning;
    fresh.roadWidth = roadWidth;
    fresh.widthAt = std::move(widthAt);
    fresh.surfaceAt = std::move(surfaceAt);
    fresh.groundAt = std::move(groundAt);
    *this = std::move(fresh);
}

float Autopilot::widthOfRoad(float station) const { return widthAt ? widthAt(station) : roadWidth; }

// The truck's wheelbase and rear axle from where its wheels are mounted: the steered wheels are the
// front axle, the others the rear.
Autopilot::TruckShape Autopilot::shapeOf(const VehicleController& truck) const {
    float front = 0, rear = 0, most = -1e9f, least = 1e9f;
    int fronts = 0, rears = 0;
    for (const Ref<VehicleWheel>& ref : truck.wheels) {
        if (!ref) continue;
        const VehicleWheel& w = *ref;
        const float z = mountOf(truck, w).z;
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

// The truck's own full lock at this speed, in radians.
float Autopilot::lockAt(const VehicleController& truck) const {
    return std::max(truck.steerLock(truck.speed()), 0.5f) * kDegToRad;
}

// Pure pursuit from the rear axle: the arc through the point ahead on the road, as a share of the lock
// (beyond 1 when the arc is tighter than the lock allows).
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
    if (along <= 0.1f) return side >= 0 ? 2.0f : -2.0f;
    const float curvature = 2 * side / (along * along + side * side);
    const float angle = std::atan(shape.wheelbase * curvature);
    return angle / lockAt(truck);
}

// The grip of the worst surface a wheel stands on, with the tyres the level fitted. It drops at once
// and comes back slowly, so the truck leaving a mud patch does not speed up with its back wheels in it.
float Autopilot::gripUnderfoot(const VehicleController& truck, float dt) {
    const Tyres tyres = truck.tyres();
    float worst = 2;
    for (const Ref<VehicleWheel>& w : truck.wheels)
        if (w && w->contact) worst = std::min(worst, th::surfaceGrip(w->surface, tyres).grip);
    if (worst > 1.5f) return grip_;  // in the air: as it was
    grip_ = worst < grip_ ? worst : moveTowards(grip_, worst, 0.5f * dt);
    return grip_;
}

// How far what lies on the road at a sample stands proud of it, looked at once per sample: across the
// truck's track, at a few points along the metre after it, so a log is not missed between samples.
// Only well ahead of the truck, which would otherwise find itself.
float Autopilot::obstacleAt(const RoadPath& road, size_t sample, float ahead) {
    if (!groundAt) return 0;
    if (proudOf_ != &road || proud_.size() != road.samples().size()) {
        proud_.assign(road.samples().size(), std::nanf(""));
        proudOf_ = &road;
    }
    float& proud = proud_[sample];
    if (!std::isnan(proud)) return proud;
    if (ahead < kOwnReach) return 0;
    proud = 0;
    const RoadSample& r = road.samples()[sample];
    for (float along = 0; along < road.spacing(); along += kObstacleStep)
        for (float across : {-kTrack, 0.0f, kTrack}) {
            const Vec3 at = r.position + r.tangent * along + r.right * across;
            const float height = groundAt(at);
            if (!std::isnan(height)) proud = std::max(proud, height - at.y);
        }
    return proud;
}

// How fast the truck may go now: slow enough to take every bend, descent, slippery patch, ledge and
// log ahead after braking for it, and to reach the road's end at endSpeed; and how hard it must brake
// now to keep to that.
Autopilot::Plan Autopilot::plan(const RoadPath& road, const VehicleController& truck, float ms, float grip) {
    const Tyres tyres = truck.tyres();
    const float top = std::min(tuning.cruiseSpeed, truck.maxSpeed * 0.92f) / kKmh;
    const float lateral = tuning.corneringShare * corneringOf(truck) * kG;
    const float braking = tuning.brakingShare * stoppingOf(truck);
    const float descent = tuning.descentSpeed / kKmh;
    const std::vector<RoadSample>& samples = road.samples();
    const float spacing = road.spacing();
    // Nothing further than this can call for braking now, however gently it brakes.
    const float horizon = top * top / (2 * kMinDeceleration) + 10;
    // The way it covers before the steering and the brakes have answered.
    const float lead = 2 + kReaction * std::max(ms, 0.0f);

    Plan p{top, 0};
    // Reaching `limit` (m/s) `ahead` metres on, braking with `decel`.
    const auto keep = [&](float limit, float ahead, float decel) {
        const float room = std::max(0.0f, ahead - lead);
        p.speed = std::min(p.speed, std::sqrt(limit * limit + 2 * decel * room));
        if (ms > limit) p.braking = std::max(p.braking, (ms * ms - limit * limit) / (2 * std::max(room, 1.0f)));
    };
    float steepest = 0;      // the most downhill grade between the truck and a sample
    float slippiest = grip;  // the least grip between the truck and a sample
    float sampleGrip = grip;
    for (size_t i = static_cast<size_t>(std::max(0.0f, station_ / spacing)); i < samples.size(); ++i) {
        const RoadSample& r = samples[i];
        const float ahead = r.station - station_;
        if (ahead > horizon) break;
        // Under the truck it goes by what the tyres feel; further on by what the level says is there.
        if (ahead > kTruckReach && surfaceAt && i % 2 == 0) sampleGrip = th::surfaceGrip(surfaceAt(r.position), tyres).grip;
        const float g = ahead > kTruckReach && surfaceAt ? sampleGrip : grip;
        slippiest = std::min(slippiest, g);
        steepest = std::min(steepest, r.grade);

        float here = top * std::min(1.0f, g);
        const float bend = std::fabs(r.curvature);
        if (bend > 1e-4f) here = std::min(here, std::sqrt(lateral * g / bend));
        if (r.grade < 0) here = std::min(here, lerp(top, descent, -r.grade / tuning.steepDescent));
        const float width = widthOfRoad(r.station);
        here = std::min(here, top * lerp(tuning.ledgeShare, 1.0f, (width - tuning.ledgeWidth) / (8 - tuning.ledgeWidth)));
        if (obstacleAt(road, i, ahead) > tuning.obstacleHeight) here = std::min(here, tuning.obstacleSpeed / kKmh);
        here = std::max(here, tuning.minSpeed / kKmh);
        // Braking gets less done downhill and on a slippery road.
        keep(here, ahead, std::max(kMinDeceleration, braking * std::sqrt(std::min(1.0f, slippiest)) + kG * steepest));
    }
    keep(tuning.endSpeed / kKmh, road.length() - station_ + lead - 3, braking);
    return p;
}

// Throttle and brake toward the planned speed. Once on the braking curve, the brake is fed with what
// the plan asks for, plus what holds the truck on a descent, plus how far it is over the speed; the
// throttle with how far under it is, plus the throttle a steady speed needs, learnt as it goes.
// Neither pedal jumps.
void Autopilot::holdSpeed(DrivingControls& c, const VehicleController& truck, float ms, const Plan& p, float grade,
                          float grip, float dt) {
    const float stopping = stoppingOf(truck);
    const float over = ms - p.speed;
    float throttle = 0, brake = 0;
    // On the braking curve (the plan's speed is where braking must start), or over the speed.
    if ((over > -tuning.brakeMargin && p.braking > kCoastDeceleration) || over > tuning.brakeMargin) {
        const float decel = p.braking + tuning.brakeGain * std::max(0.0f, over) - kG * grade;
        brake = decel / stopping;
        throttleTrim_ = moveTowards(throttleTrim_, 0, 0.5f * dt);
    } else if (over < 0) {
        throttle = throttleTrim_ + tuning.throttleGain * -over;
        throttleTrim_ = std::clamp(throttleTrim_ - 0.1f * over * dt, 0.0f, 0.6f);
    }
    // Spinning tyres grip less: on mud and snow the throttle is fed in.
    const float most = lerp(0.6f, 1.0f, (grip - 0.38f) / 0.4f);
    throttle = std::clamp(throttle, 0.0f, most);
    brake = ms > kStandingMs ? std::clamp(brake, 0.0f, 1.0f) : 0.0f;
    // Rolling backward (after backing up, or down a slope): full throttle at once, which brakes a
    // reversing truck and pulls away.
    throttle_ = ms < -0.5f ? std::max(throttle, 0.8f)
                           : moveTowards(throttle_, throttle, (throttle > throttle_ ? 2.5f : 6.0f) * dt);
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
    mark_ = station_;
    throttle_ = brake_ = throttleTrim_ = 0;
    DrivingControls c;
    c.reset = true;
    return c;
}

// Back the way it came a few metres, along the road: pure pursuit of a point on the centreline behind,
// from the rear axle, which leads. Going backward the steering works the other way round, so the nose
// swings toward where the road goes and the truck comes back onto its line, run-up in hand.
DrivingControls Autopilot::backUp(const RoadPath& road, const VehicleController& truck, const TruckShape& shape,
                                  float dt) {
    backUpTimer_ += dt;
    DrivingControls c;
    c.throttle = -tuning.backUpThrottle;
    const SceneObject& body = truck.object();
    const Vec3 heading = flat(body.forward());
    const Vec3 rear = body.position() + heading * shape.rearAxle;
    const Vec3 to = roadPoint(road, station_ + shape.rearAxle - kBackUpLook) - rear;
    const float behind = -dot(to, heading), side = dot(to, rightOf(heading));
    if (behind > 0.1f) {
        const float angle = std::atan(shape.wheelbase * 2 * side / (behind * behind + side * side));
        c.steer = std::clamp(angle / lockAt(truck), -1.0f, 1.0f);
    }
    return c;
}

// Turning round on the road: forward on full lock until the nose nears an edge, then back on the
// other lock until the tail nears the other, and so on, at a crawl.
DrivingControls Autopilot::turnAround(const RoadPath& road, const VehicleController& truck, const TruckShape& shape,
                                      float ms, float grip, float dt) {
    const SceneObject& body = truck.object();
    const Vec3 heading = flat(body.forward());
    const float half = widthOfRoad(station_) / 2;
    if (std::fabs(offset_) < half) {
        const Vec3 nose = body.position() + heading * (shape.rearAxle + shape.wheelbase + kOverhang);
        const Vec3 tail = body.position() + heading * (shape.rearAxle - kOverhang);
        if (!turnBackward_ && std::fabs(road.lateralOffset(nose, station_)) > half - kEdgeMargin / 2) turnBackward_ = true;
        else if (turnBackward_ && std::fabs(road.lateralOffset(tail, station_)) > half - kEdgeMargin / 2) turnBackward_ = false;
    }
    DrivingControls c;
    targetKmh_ = tuning.minSpeed;
    if (turnBackward_) {
        c.throttle = -kTurnBackThrottle;
        c.steer = -turnSide_;
        throttle_ = brake_ = 0;
        return c;
    }
    c.steer = turnSide_;
    holdSpeed(c, truck, ms, Plan{tuning.minSpeed / kKmh, 0}, road.at(station_).grade, grip, dt);
    return c;
}

DrivingControls Autopilot::drive(const RoadPath& road, const VehicleController& truck, const TruckShape& shape,
                                 float ms, float grip, float dt) {
    DrivingControls c;
    const RoadSample here = road.at(station_);
    const float steer = pursuitSteer(road, truck, shape, ms);
    c.steer = std::clamp(steer, -1.0f, 1.0f);
    Plan p = plan(road, truck, ms, grip);

    // Caps for now, with no distance to brake in.
    const float crawl = tuning.minSpeed / kKmh;
    // On full lock it gains no speed, and with more asked of the lock than it has, it slows to a crawl,
    // where the lock is widest.
    if (std::fabs(steer) > 0.95f) p.speed = std::min(p.speed, std::max(ms, crawl));
    p.speed = std::min(p.speed, lerp(p.speed, crawl, (std::fabs(steer) - 1.1f) / 0.4f));
    // Off the line or facing the wrong way: slow, so full lock brings it back.
    const Vec3 heading = flat(truck.object().forward());
    const float headingError = std::acos(std::clamp(dot(heading, here.tangent), -1.0f, 1.0f));
    const float half = widthOfRoad(station_) / 2;
    p.speed = std::min(p.speed, lerp(p.speed, crawl * 1.5f, (std::fabs(offset_) - half) / half));
    p.speed = std::min(p.speed, lerp(p.speed, crawl * 1.5f, (headingError - 30 * kDegToRad) / (30 * kDegToRad)));
    targetKmh_ = p.speed * kKmh;
    holdSpeed(c, truck, ms, p, here.grade, grip, dt);

    // Headway: getting on along the road. Rolling back sets the mark back with it, so a retry is
    // judged from where the truck came to a stop.
    if (station_ > mark_ + kHeadway) {
        mark_ = station_;
        noHeadway_ = 0;
    } else if (ms < -0.3f) {
        mark_ = std::min(mark_, station_);
    } else if (c.throttle > 0.25f) {
        noHeadway_ += dt;
    }
    if (noHeadway_ < tuning.stuckTime) return c;
    noHeadway_ = 0;
    tries_ = furthest_ < stuckAt_ + kSamePlace ? tries_ + 1 : 1;
    stuckAt_ = furthest_;
    if (tries_ >= tuning.triesBeforeReset) {
        tries_ = 0;
        return askReset();
    }
    phase_ = Phase::BackingUp;
    backUpFrom_ = truck.object().position();
    backUpOffset_ = offset_;
    backUpTimer_ = 0;
    ++backUps_;
    return backUp(road, truck, shape, dt);
}

DrivingControls Autopilot::update(const RoadPath& road, const VehicleController& truck, float dt) {
    if (road.empty()) return {};
    const Vec3 position = truck.object().position();
    const float ms = truck.forwardSpeed() / kKmh;
    if (!started_) {
        station_ = road.nearestStation(position);
        mark_ = furthest_ = station_;
        started_ = true;
    } else {
        station_ = road.nearestStation(position, station_, kStationWindow);
    }
    furthest_ = std::max(furthest_, station_);
    offset_ = road.lateralOffset(position, station_);
    const TruckShape shape = shapeOf(truck);
    const float grip = gripUnderfoot(truck, dt);

    // Lost: on its side or roof, or far from the road. Judged again only once a reset has settled.
    const float lostAt = widthOfRoad(station_) / 2 + tuning.farOffRoad;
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
        c.steer = std::clamp(pursuitSteer(road, truck, shape, ms), -1.0f, 1.0f);
        targetKmh_ = 0;
        if (ms > kStandingMs) c.brake = 1;
        else c.handbrake = true;
        throttle_ = 0;
        brake_ = c.brake;
        return c;
    }

    // Facing the wrong way: turn round before anything else.
    const float headingError = std::acos(std::clamp(dot(flat(truck.object().forward()), road.at(station_).tangent), -1.0f, 1.0f));
    if (phase_ != Phase::TurningAround && headingError > kTurnAroundAt) {
        phase_ = Phase::TurningAround;
        turnSide_ = pursuitSteer(road, truck, shape, ms) >= 0 ? 1.0f : -1.0f;
        turnBackward_ = false;
    }
    if (phase_ == Phase::TurningAround) {
        if (headingError > kTurnedAround) return turnAround(road, truck, shape, ms, grip, dt);
        phase_ = Phase::Driving;
        mark_ = station_;
        noHeadway_ = 0;
        throttle_ = brake_ = 0;
    }

    if (phase_ == Phase::BackingUp) {
        const float backed = flatDistance(position, backUpFrom_);
        // Far enough, going nowhere backward either (rocking it loose, at worst), or backing toward the
        // road's edge: try again.
        const bool edge = std::fabs(offset_) > widthOfRoad(station_) / 2 - kEdgeMargin &&
                          std::fabs(offset_) > std::fabs(backUpOffset_) + 0.3f;
        const bool done = backed >= tuning.backUpDistance || backUpTimer_ >= tuning.backUpTime || edge ||
                          (backUpTimer_ >= kBackUpStall && backed < 0.5f);
        if (!done) return backUp(road, truck, shape, dt);
        // Try again from here.
        phase_ = Phase::Driving;
        mark_ = station_;
        noHeadway_ = 0;
        throttle_ = brake_ = 0;
    }
    return drive(road, truck, shape, ms, grip, dt);
}

}  // namespace th
