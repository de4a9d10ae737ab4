#include "platform/visual/two_bone_ik.h"

#include <algorithm>
#include <cmath>

namespace th {

namespace {

constexpr float kTiny = 1e-6f;

// A unit vector square to `dir` (a unit vector).
Vec3 anyPerpendicular(Vec3 dir) {
    Vec3 p = cross(dir, {1, 0, 0});
    if (dot(p, p) < 1e-4f) p = cross(dir, {0, 1, 0});
    return normalized(p);
}

// The part of `v` square to the unit vector `dir`, made unit; zero when `v` lies along `dir`.
Vec3 squareTo(Vec3 v, Vec3 dir) {
    Vec3 p = v - dir * dot(v, dir);
    return dot(p, p) > kTiny ? normalized(p) : Vec3{};
}

// The direction the middle joint leaves the line of reach: the hint's, else the present bend's.
Vec3 bendDirection(const TwoBoneChain& chain, Vec3 dir, Vec3 bendHint) {
    Vec3 bend = squareTo(bendHint, dir);
    if (bend == Vec3{}) bend = squareTo(chain.mid - chain.root, dir);
    if (bend == Vec3{}) bend = anyPerpendicular(dir);
    return bend;
}

}  // namespace

TwoBoneChain solveTwoBone(const TwoBoneChain& chain, Vec3 target, Vec3 bendHint) {
    const float upper = distance(chain.root, chain.mid);
    const float lower = distance(chain.mid, chain.end);
    if (upper < kTiny || lower < kTiny) return chain;  // a limb without length has nothing to bend
    Vec3 toTarget = target - chain.root;
    float reach = length(toTarget);
    Vec3 dir = reach > kTiny ? toTarget / reach : normalized(chain.end - chain.root);
    if (dir == Vec3{}) dir = normalized(chain.mid - chain.root);
    reach = std::clamp(reach, std::max(std::fabs(upper - lower), 1e-4f), upper + lower);
    // Law of cosines: the angle at the root between the reach and the upper bone.
    const float cosRoot = std::clamp((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1.0f, 1.0f);
    const float sinRoot = std::sqrt(std::max(0.0f, 1 - cosRoot * cosRoot));
    const Vec3 bend = bendDirection(chain, dir, bendHint);
    TwoBoneChain out;
    out.root = chain.root;
    out.mid = chain.root + dir * (upper * cosRoot) + bend * (upper * sinRoot);
    out.end = chain.root + dir * reach;
    return out;
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = normalized(from), b = normalized(to);
    if (a == Vec3{} || b == Vec3{}) return {};
    const float d = dot(a, b);
    if (d < -0.99999f) return Quat::angleAxis(180, anyPerpendicular(a));
    const Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1 + d}.normalizedQ();
}

}  // namespace th
