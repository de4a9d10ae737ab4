#pragma once
// The autopilot: drives a truck along a level's road with the controls a player has (throttle, brake,
// steering, handbrake and the reset button), one set per physics step. It proves a level can be won in
// time with a given truck, and it never moves the truck by any other means.
//
// Steering: pure pursuit of a point on the centreline ahead, further ahead the faster the truck goes,
// turned into the wheel angle the truck's own lock gives at that speed. Speed: the slowest of what the
// bends ahead allow (a lateral-acceleration limit, lower on a slippery surface), what the slope allows
// (slower downhill), what the surface, the road's width and what lies on the road allow, each reached
// by braking early enough; throttle and brake hold it, the brake following the braking curve. When the
// truck makes no headway while it asks for throttle it backs up a few metres along the road (the
// steering turned the other way, as it is going backward) and tries again; after repeated tries, or
// with the truck on its side or far from the road, it presses reset. Past the road's end it brakes to
// a halt and holds the handbrake. Facing the wrong way (knocked round, or reset so), it turns round on
// the road in as many forward and backward legs as the road's width asks for.
//
// Its station along the road is followed from step to step, so a road that doubles back on itself
// (switchbacks) never makes it jump to the other leg.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/driving_input.h"
#include "platform/vehicle/surface.h"

namespace th {

class RoadPath;
class VehicleController;

struct AutopilotTuning {
    // Steering.
    float lookaheadTime = 0.6f;  // s of travel to the point it steers toward
    float minLookahead = 5;      // m: a little more than a truck's wheelbase
    float maxLookahead = 20;     // m
    // Speed.
    float cruiseSpeed = 90;      // km/h on a straight, dry, level road (the truck's own top speed caps it)
    float minSpeed = 8;          // km/h it never plans below, short of the road's end
    float corneringShare = 0.76f;  // of the cornering the truck takes, on dry ground (times the surface's grip)
    float brakingShare = 0.68f;    // of the truck's full-brake deceleration it plans with, on dry ground
    float steepDescent = 0.30f;  // grade (rise per metre) at which a descent is taken at descentSpeed
    float descentSpeed = 20;     // km/h
    float endSpeed = 8;          // km/h it rolls past the road's end at before braking to a halt
    float ledgeWidth = 5;        // m of road at which it keeps to ledgeShare of its cruising speed
    float ledgeShare = 0.55f;    // (more and more of it up to an 8 m road)
    float obstacleSpeed = 40;    // km/h over a log or a rock on the road
    float obstacleHeight = 0.28f;  // m proud of the road that counts as an obstacle (a log stands 0.37)
    // Throttle and brake.
    float throttleGain = 0.45f;  // throttle per m/s below the target speed
    float brakeGain = 1.0f;      // m/s² of braking per m/s above the target speed
    float brakeMargin = 0.3f;    // m/s over the target it coasts through before braking
    // Recovery.
    float stuckTime = 2.5f;      // s without headway while asking for throttle
    float backUpDistance = 8;    // m: enough run-up to climb a log at the next try
    float backUpThrottle = 0.5f;
    float backUpTime = 5;        // s at most
    int32_t triesBeforeReset = 3;  // stuck this many times in one place: reset
    float farOffRoad = 12;       // m beyond the road's edge that counts as lost
    float tippedUp = 0.5f;       // the truck's up axis below this height counts as on its side
    float tippedTime = 1.5f;     // s on its side, or with no wheel down at a crawl, before a reset
    float resetSettle = 2;       // s after a reset before it judges the truck again
};

class Autopilot {
public:
    enum class Phase : int32_t { Driving, BackingUp, TurningAround, Arrived };

    AutopilotTuning tuning;
    // What it knows of the road beyond its centreline, where the level can tell it: the width at a
    // station and the surface at a point, so it slows before a ledge or a mud hole rather than in it.
    // Without them the road is roadWidth wide and the surface is what the tyres feel.
    float roadWidth = 8;  // m
    std::function<float(float station)> widthAt;
    std::function<SurfaceKind(Vec3 point)> surfaceAt;
    // The height of whatever the truck would drive on at a point of the road, the ground or a log or a
    // rock lying there (NaN for nothing): it slows for what stands proud of the road, as a player who
    // sees a log across it does.
    std::function<float(Vec3 point)> groundAt;

    // The controls for the next physics step of `dt` seconds. An empty road gives no controls at all.
    DrivingControls update(const RoadPath& road, const VehicleController& truck, float dt);
    // Forgets the truck and the road (a new level, a new truck).
    void restart();

    // ----- what the last update worked out -----
    Phase phase() const { return phase_; }
    float station() const { return station_; }  // m along the road
    float offset() const { return offset_; }    // m right of the centreline
    float targetSpeed() const { return targetKmh_; }  // km/h
    int32_t backUps() const { return backUps_; }  // since the last restart
    int32_t resets() const { return resets_; }    // resets asked for since the last restart

private:
    struct TruckShape {
        float wheelbase = 3;
        float rearAxle = -1.5f;  // m along the truck from its origin
    };

    float widthOfRoad(float station) const;
    TruckShape shapeOf(const VehicleController& truck) const;
    float lockAt(const VehicleController& truck) const;
    float pursuitSteer(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float ms) const;
    float gripUnderfoot(const VehicleController& truck, float dt);
    struct Plan {
        float speed;    // m/s
        float braking;  // m/s² it must slow by now to keep to the plan
    };
    Plan plan(const RoadPath& road, const VehicleController& truck, float ms, float grip);
    float obstacleAt(const RoadPath& road, size_t sample, float ahead);
    void holdSpeed(DrivingControls& c, const VehicleController& truck, float ms, const Plan& p, float grade, float grip,
                   float dt);
    bool tipped(const VehicleController& truck, float ms, float dt);
    DrivingControls backUp(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float dt);
    DrivingControls askReset();
    DrivingControls turnAround(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float ms,
                               float grip, float dt);
    DrivingControls drive(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float ms,
                          float grip, float dt);

    bool started_ = false;
    // How far what lies on the road stands proud of it, by sample, looked at once (NaN: not yet).
    std::vector<float> proud_;
    const RoadPath* proudOf_ = nullptr;
    Phase phase_ = Phase::Driving;
    float station_ = 0;
    float offset_ = 0;
    float targetKmh_ = 0;
    float grip_ = 1;
    float throttle_ = 0, brake_ = 0;  // what it asked for last step, for smooth changes
    float throttleTrim_ = 0;          // the throttle a steady speed needs, learnt as it drives
    // Headway.
    float mark_ = 0;         // the station headway is measured from
    float furthest_ = 0;     // the furthest station reached
    float noHeadway_ = 0;    // s asking for throttle without headway
    float stuckAt_ = -1e9f;  // where it last got stuck
    int32_t tries_ = 0;      // times stuck at about that place
    // Backing up.
    Vec3 backUpFrom_{};
    float backUpOffset_ = 0;
    float backUpTimer_ = 0;
    // Turning around.
    float turnSide_ = 1;       // the lock it turns on going forward: 1 right, -1 left
    bool turnBackward_ = false;  // on the leg that backs up
    // Reset.
    float tippedTimer_ = 0;
    float settle_ = 0;
    bool lostReset_ = false;  // reset once for being far from the road; again only after finding it
    int32_t backUps_ = 0, resets_ = 0;
};

}  // namespace th
