/*
 * Ties one object to one slot in a surface's crowd. Setting a destination just records a request;
 * the surface's late frame sends it to the crowd, lets the crowd move, then has the agent copy
 * back position and velocity, measure the path left and turn the object. The position last written
 * is remembered, so a difference from it next frame means other code moved the object. Leaving a
 * crowd keeps the destination, and joining one asks for it again.
 */
#include "platform/navigation/navigation_agent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/nav_mesh_surface.h"

namespace th {

namespace {

// Metres a destination must move before the path is planned again: followers set theirs every frame.
constexpr float kReplanDistance = 0.25f;
// Metres an object must have been moved by code before its agent is put where it now stands.
constexpr float kTeleportDistance = 0.05f;
// The crowd slows its agents as they near their goal and never quite gets there: this close counts.
constexpr float kArrivalSlack = 0.1f;

Vec3 vec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

void NavigationAgent::registerType() {
    registerComponent<NavigationAgent>("NavigationAgent")
        .field("speed", &NavigationAgent::speed).within(0.0f, 100.0f)
        .field("acceleration", &NavigationAgent::acceleration).within(0.0f, 1000.0f)
        .field("angularSpeed", &NavigationAgent::angularSpeed).within(0.0f, 100000.0f)
        .field("radius", &NavigationAgent::radius).within(0.05f, 2.0f)
        .field("height", &NavigationAgent::height).within(0.1f, 10.0f)
        .field("stoppingDistance", &NavigationAgent::stoppingDistance).within(0.0f, 10000.0f)
        .property<Vec3>("destination", &NavigationAgent::destination, &NavigationAgent::setDestination)
        .property<float>("remainingDistance", &NavigationAgent::remainingDistance)
        .property<Vec3>("velocity", &NavigationAgent::velocity)
        .property<bool>("hasPath", &NavigationAgent::hasPath)
        .property<bool>("hasArrived", &NavigationAgent::hasArrived)
        .property<bool>("isOnNavMesh", &NavigationAgent::isOnNavMesh)
        .op("ResetPath", &NavigationAgent::ResetPath);
}

void NavigationAgent::onStart() {
    if (NavMeshSurface* s = NavMeshSurface::forPoint(object().position())) s->join(*this);
}

void NavigationAgent::onEnable() {
    // Before its start the agent waits, so every surface of the same activation is enabled first.
    if (!started() || index_ >= 0) return;
    // Reached when the agent is enabled again after its start. The surface is chosen anew from the
    // present position, so it may be a different one than before.
    if (NavMeshSurface* s = NavMeshSurface::forPoint(object().position())) s->join(*this);
}

void NavigationAgent::onDisable() {
    // The surface's leave calls left, which clears surface_, so the second pass through here from
    // onDestroy finds nothing to leave.
    if (NavMeshSurface* s = surface_.get()) s->leave(*this);
    velocity_ = {};
}

void NavigationAgent::onDestroy() { onDisable(); }

void NavigationAgent::joined(NavMeshSurface& surface, int index) {
    surface_ = &surface;
    index_ = index;
    placed_ = object().position();
    // The crowd places the agent on the mesh, which can be metres from the object. The object is
    // moved there and the spot kept in placed_; otherwise beforeCrowdUpdate would take the gap for
    // a move by code and join again.
    if (const dtCrowdAgent* a = surface.crowd()->getAgent(index)) {
        placed_ = vec(a->npos);
        object().setPosition(placed_);
    }
    // The crowd was given these values when the agent was added, so they are recorded as already
    // passed on.
    appliedSpeed_ = speed;
    appliedAcceleration_ = acceleration;
    appliedRadius_ = radius;
    appliedHeight_ = height;
    // A new crowd slot has no target, so a destination set earlier must be requested again.
    if (hasDestination_) requestPending_ = true;
}

void NavigationAgent::left() {
    surface_.reset();
    index_ = -1;
}

// The pointer must be to a dtCrowdAgentParams. The ranges scale with the radius: at 0.5 m the
// agent looks 6 m around for neighbours and 15 m ahead to shorten its path.
void NavigationAgent::crowdParams(void* out) const {
    auto& p = *static_cast<dtCrowdAgentParams*>(out);
    p = {};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = radius * 12;
    p.pathOptimizationRange = radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
}

void NavigationAgent::setDestination(Vec3 target) {
    destination_ = target;
    // The comparison is with the last target sent, not the last one set, so small steps add up: a
    // target creeping 0.1 m a frame is planned again on the third frame, at 0.3 m. An agent with
    // neither a pending request nor a crowd slot falls through, so that its request is kept for
    // the next join.
    if (hasDestination_ && distance(target, requested_) <= kReplanDistance && (requestPending_ || index_ >= 0)) return;
    hasDestination_ = true;
    requestPending_ = true;
    arrived_ = false;
}

void NavigationAgent::ResetPath() {
    hasDestination_ = false;
    requestPending_ = false;
    arrived_ = false;
    remaining_ = 0;
    if (NavMeshSurface* s = surface_.get(); s && index_ >= 0) s->crowd()->resetMoveTarget(index_);
}

void NavigationAgent::requestMove() {
    requestPending_ = false;
    requested_ = destination_;
    NavMeshSurface& s = *surface_;
    // Already within reach: nothing to walk (the path is never shorter than the straight line).
    if (distance(object().position(), destination_) <= stoppingDistance) {
        arrived_ = true;
        remaining_ = distance(object().position(), destination_);
        // Clears the target of an earlier request, which the crowd would otherwise go on walking
        // to.
        s.crowd()->resetMoveTarget(index_);
        return;
    }
    Vec3 onMesh;
    uint64_t polygon = 0;
    // A destination off the walkable ground (a truck on a bridge, beyond the area) heads for the
    // nearest ground there is.
    const bool found = s.mesh()->nearest(destination_, {4, 8, 4}, onMesh, &polygon) ||
                       s.mesh()->nearest(destination_, s.size * 0.5f + Vec3{20, 20, 20}, onMesh, &polygon);
    if (!found) return;
    // This just queues the target; the crowd plans the path during its updates, which is why
    // afterCrowdUpdate waits for a valid target state before it measures.
    s.crowd()->requestMoveTarget(index_, static_cast<dtPolyRef>(polygon), &onMesh.x);
}

void NavigationAgent::beforeCrowdUpdate() {
    NavMeshSurface* s = surface_.get();
    if (!s || index_ < 0) return;
    dtCrowd& crowd = *s->crowd();
    if (speed != appliedSpeed_ || acceleration != appliedAcceleration_ || radius != appliedRadius_ || height != appliedHeight_) {
        dtCrowdAgentParams p{};
        crowdParams(&p);
        crowd.updateAgentParameters(index_, &p);
        appliedSpeed_ = speed;
        appliedAcceleration_ = acceleration;
        appliedRadius_ = radius;
        appliedHeight_ = height;
    }
    // Compares with the position written after the last crowd step, so the crowd's own movement
    // does not count.
    if (distance(object().position(), placed_) > kTeleportDistance) {
        // Moved by code: put the agent where its object now stands.
        s->leave(*this);
        // Rejoining gives a new index and, through joined, marks a held destination as pending.
        // The request therefore comes last, so that it goes to the new slot in the same frame.
        s->join(*this);
        if (index_ < 0) return;
    }
    if (requestPending_) requestMove();
}

// The crowd knows just the next few corners. Unless the last one is the path's end, the rest is
// counted as a straight line, so a far target reads short until the agent nears it. From (0,0,0)
// with corners (3,0,4) and (3,0,10) and the target at (3,0,20) it gives 5 + 6 + 10 = 21 m.
float NavigationAgent::pathLeft() const {
    const dtCrowdAgent* a = surface_->crowd()->getAgent(index_);
    if (!a) return 0;
    const Vec3 target = vec(a->targetPos);
    if (a->ncorners == 0) return distance(vec(a->npos), target);
    float total = distance(vec(a->npos), vec(a->cornerVerts));
    for (int i = 1; i < a->ncorners; ++i) total += distance(vec(&a->cornerVerts[(i - 1) * 3]), vec(&a->cornerVerts[i * 3]));
    if (!(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END))
        total += distance(vec(&a->cornerVerts[(a->ncorners - 1) * 3]), target);
    return total;
}

void NavigationAgent::afterCrowdUpdate(float dt) {
    const dtCrowdAgent* a = surface_->crowd()->getAgent(index_);
    if (!a) return;
    velocity_ = vec(a->vel);
    placed_ = vec(a->npos);
    object().setPosition(placed_);
    if (hasDestination_ && !arrived_ && a->targetState == DT_CROWDAGENT_TARGET_VALID) {
        remaining_ = pathLeft();
        // With the default stoppingDistance of 0 the slack decides, so arrival comes at 0.1 m. The
        // destination is kept, so hasPath stays true after arriving.
        if (remaining_ <= std::max(stoppingDistance, kArrivalSlack)) {
            arrived_ = true;
            surface_->crowd()->resetMoveTarget(index_);
        }
    }
    // Face the way it walks, turning at angularSpeed.
    const Vec3 flat{velocity_.x, 0, velocity_.z};
    // Below 0.1 m/s the direction is too uncertain to face, so the object keeps its rotation.
    if (length(flat) > 0.1f && dt > 0) {
        const Quat want = lookRotation(flat);
        const Quat now = object().rotation();
        // A quaternion and its negative are the same rotation, hence the absolute value; the cap
        // keeps rounding above 1 from turning acos into NaN.
        const float cosHalf = std::min(1.0f, std::fabs(now.x * want.x + now.y * want.y + now.z * want.z + now.w * want.w));
        const float angle = 2 * std::acos(cosHalf) * kRadToDeg;
        const float step = angularSpeed * dt;
        // At 240 degrees a second and 1/60 s the step is 4 degrees, so a 90 degree turn blends by
        // 4 / 90 this frame. A zero angle takes the first branch, so the division is not reached.
        object().setRotation(angle <= step ? want : nlerp(now, want, step / angle));
    }
}

}  // namespace th
