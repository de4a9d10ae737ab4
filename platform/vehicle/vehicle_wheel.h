#pragma once
// One wheel of a truck: the truck's VehicleController lists its wheel objects. The object stands where
// the wheel's centre is with the suspension fully out; the controller moves and turns it each frame
// with the suspension, the steering and the spin, so a tyre drawn on it (a child) looks right.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/vehicle/surface.h"

namespace th {

class VehicleWheel : public Component {
public:
    static void registerType();

    bool steered = false;
    bool driven = true;
    float radius = 0.5f;                // m
    float width = 0.35f;                // m
    float suspensionRestLength = 0.4f;  // m, from the mounting down to the wheel's centre, fully out
    float suspensionTravel = 0.25f;     // m the wheel can rise from there
    float suspensionStiffness = 30;     // spring force per metre closed, per kilogram of truck
    float compressionDamping = 3;       // damper rate while the spring closes
    float relaxationDamping = 4.5f;     // damper rate while it opens
    float frictionSlip = 1.5f;          // grip on dry ground
    float rollInfluence = 0.3f;         // 0: side forces never roll the truck, 1: as a real one

    // What the wheel did in the last physics step.
    bool contact = false;
    SurfaceKind surface = SurfaceKind::Dry;
    float compression = 0;  // 0 fully out .. 1 fully in
    float spinAngle = 0;    // degrees
    float steerAngle = 0;   // degrees, positive to the right

    // Where the wheel sits on the truck, fully out, in the truck's frame: taken when the truck is first
    // built, so the wheel can move from there afterwards.
    bool mounted = false;
    Vec3 mountPosition{};
};

}  // namespace th
