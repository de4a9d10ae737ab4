#pragma once
// The reach of a two-bone limb (upper arm and forearm, thigh and shin) by the law of cosines. Plain math
// on world positions, so the animator's pass and its tests share it.
#include "platform/core/math.h"

namespace th {

// World positions of a limb's three joints: shoulder or hip, elbow or knee, wrist or ankle.
struct TwoBoneChain {
    Vec3 root, mid, end;
};

// Where the middle and end joints go so that the end reaches `target` with both bone lengths kept. The
// limb bends within the plane of its reach and `bendHint` (a direction from the root: elbows out and
// down, knees forward); a hint along the reach falls back to the limb's present bend. A target out of
// reach gives the straight limb pointing at it; one too close, the limb folded as far as it goes.
TwoBoneChain solveTwoBone(const TwoBoneChain& chain, Vec3 target, Vec3 bendHint);

// The shortest rotation that turns the direction `from` into `to` (identity when either is zero).
Quat fromToRotation(Vec3 from, Vec3 to);

}  // namespace th
