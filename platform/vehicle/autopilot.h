#pragma once
// The autopilot: drives a truck along a level's road with the controls a player has (throttle, brake,
// steering, handbrake and the reset button), one set per physics step. It proves a level can be won in
// time with a given truck, and it never moves the truck by any other means.
//
// Steering: pure pursuit of a point on the centreline ahead, further ahead the faster the truck goes,
// turned into the wheel angle the truck's own lock gives at that speed. Speed: the slowest of what the
// bends ahead allow (a lateral-acceleration limit, lower on a slippery surface), what the slope allows
// (slower downhill), what the surface allows and what the road's width allows, each reached by braking
// early enough; throttle and brake hold it, the brake following the braking curve. When the truck makes
// no headway while it asks for throttle it backs up a few metres with the steering turned the other way
// and tries again at a crawl; after repeated tries, or with the truck on its side or far from the road,
// it presses reset. Past the road's end it brakes to a halt and holds the handbrake.
//
// Its station along the road is followed from step to step, so a road that doubles back on itself
// (switchbacks) never makes it jump to the other leg.
#include <cstdint>
#include <functional>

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
    float cruiseSpeed = 75;      // km/h on a straight, dry, level road (the truck's own top speed caps it)
    float minSpeed = 8;          // km/h it never plans below, short of the road's end
    float lateralGrip = 0.38f;   // g of cornering it allows on dry ground, times the surface's grip
    float braking = 3.0f;        // m/s² it plans to brake with on dry ground
    float steepDescent = 0.30f;  // grade (rise per metre) at which a descent is taken at descentSpeed
    float descentSpeed = 20;     // km/h
    float endSpeed = 8;          // km/h it rolls past the road's end at before braking to a halt
    float ledgeWidth = 5;        // m of road at which it keeps to ledgeShare of its cruising speed
    float ledgeShare = 0.55f;    // (more and more of it up to an 8 m road)
    // Throttle and brake.
    float throttleGain = 0.45f;  // throttle per m/s below the target speed
    float brakeGain = 1.0f;      // m/s² of braking per m/s above the target speed
    float brakeMargin = 0.3f;    // m/s over the target it coasts through before braking
    // Recovery.
    float stuckTime = 2.5f;      // s without headway while asking for throttle
    float backUpDistance = 4;    // m
    float backUpThrottle = 0.5f;
    float backUpTime = 4;        // s at most
    int32_t triesBeforeReset = 3;  // stuck this many times in one place: reset
    float farOffRoad = 12;       // m beyond the road's edge that counts as lost
    float tippedUp = 0.5f;       // the truck's up axis below this height counts as on its side
    float tippedTime = 1.5f;     // s on its side, or with no wheel down at a crawl, before a reset
    float resetSettle = 2;       // s after a reset before it judges the truck again
    float retrySpeed = 12;       // km/h it tries again at, until past where it got stuck
};

class Autopilot {
public:
    enum class Phase : int32_t { Driving, BackingUp, Arrived };

    AutopilotTuning tuning;
    // What it knows of the road beyond its centreline, where the level can tell it: the width at a
    // station and the surface at a point, so it slows before a ledge or a mud hole rather than in it.
    // Without them the road is roadWidth wide and the surface is what the tyres feel.
    float roadWidth = 8;  // m
    std::function<float(float station)> widthAt;
    std::function<SurfaceKind(Vec3 point)> surfaceAt;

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
    float lockAt(const VehicleController& truck, float ms, float wheelbase) const;
    float pursuitSteer(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float ms) const;
    float gripUnderfoot(const VehicleController& truck, float dt);
    struct Plan {
        float speed;    // m/s
        float braking;  // m/s² it must slow by now to keep to the plan
    };
    Plan plan(const RoadPath& road, const VehicleController& truck, float ms, float grip) const;
    void holdSpeed(DrivingControls& c, const VehicleController& truck, float ms, const Plan& p, float grade, float grip,
                   float dt);
    bool tipped(const VehicleController& truck, float ms, float dt);
    DrivingControls backUp(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float ms,
                           float dt);
    DrivingControls askReset();
    DrivingControls drive(const RoadPath& road, const VehicleController& truck, const TruckShape& shape, float ms,
                          float grip, float dt);

    bool started_ = false;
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
    bool careful_ = false;   // trying again: at a crawl until past where it got stuck
    // Backing up.
    Vec3 backUpFrom_{};
    float backUpTimer_ = 0;
    // Reset.
    float tippedTimer_ = 0;
    float settle_ = 0;
    bool lostReset_ = false;  // reset once for being far from the road; again only after finding it
    int32_t backUps_ = 0, resets_ = 0;
};

}  // namespace th
