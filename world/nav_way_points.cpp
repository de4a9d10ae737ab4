/*
 * Each frame chooses between patrolling, chasing from afar and engaging, by the distance to the
 * player and three flags. The branches work by giving the navigation agent a destination and a
 * stopping distance, and the animator follows through two switches. Engaging sets IsAttack, which
 * ends patrolling from then on, since nothing here clears it.
 */
#include "world/nav_way_points.h"

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/visual/animator.h"
#include "world/ai_look.h"

namespace th {

void NavWayPoints::registerType() {
    registerComponent<NavWayPoints>("NavWayPoints")
        .field("wayPoints", &NavWayPoints::wayPoints)
        .field("wayPointIndex", &NavWayPoints::wayPointIndex)
        .field("IsReach", &NavWayPoints::IsReach)
        .field("IsAttack", &NavWayPoints::IsAttack)
        .field("IsEnemyGotFirstBullet", &NavWayPoints::IsEnemyGotFirstBullet);
}

void NavWayPoints::onStart() {
    player_ = runtime().findWithTag("Player");
    agent_ = getComponent<NavigationAgent>();
}

float NavWayPoints::toPlayer() const { return distance(object().position(), player_->position()); }

// The animator is optional: an actor without one still walks.
void NavWayPoints::setRunning(bool running) {
    if (auto* animator = getComponent<Animator>()) {
        animator->SetBool("Run", running);
        animator->SetBool("Idle", !running);
    }
}

void NavWayPoints::enableLook() {
    if (auto* look = getComponent<AILook>()) look->setEnabled(true);
}

// Needs at least one way point, which onFrame checks before calling: with an empty list the index
// would become 0 and still be used.
void NavWayPoints::patrol() {
    NavigationAgent& agent = *agent_;
    agent.stoppingDistance = 5;
    const auto last = static_cast<int32_t>(wayPoints.size()) - 1;
    if (wayPointIndex < 0 || wayPointIndex > last) wayPointIndex = 0;
    // With three points, coming within 5 of point 1 makes the index 2 and the destination point 2
    // for one frame; the next frame resets the index to 0. A single point stays the destination.
    const float d = distance(object().position(), wayPoints[static_cast<size_t>(wayPointIndex)]->position());
    // The index wraps as soon as it reaches the last point, so the last point itself is never walked to.
    if (wayPointIndex < last && d <= agent.stoppingDistance) ++wayPointIndex;
    else if (wayPointIndex >= last) wayPointIndex = 0;
    agent.setDestination(wayPoints[static_cast<size_t>(wayPointIndex)]->position());
    setRunning(true);
}

void NavWayPoints::engage() {
    NavigationAgent& agent = *agent_;
    agent.setDestination(player_->position());
    setRunning(true);
    // Compares against the agent's stopping distance, so callers set that before calling engage().
    if (toPlayer() <= agent.stoppingDistance) setRunning(false);
    IsAttack = true;
}

void NavWayPoints::onFrame() {
    if (!player_) {
        // The truck is placed after the level's actors start: look for it again.
        player_ = runtime().findWithTag("Player");
        if (!player_) return;
    }
    NavigationAgent& agent = *agent_;
    // Between 40 and 50 m, ends included, no branch runs unless IsEnemyGotFirstBullet is set, so
    // the agent keeps its last destination.
    if (!IsAttack && !IsReach && !IsEnemyGotFirstBullet && toPlayer() > patrolBeyond && !wayPoints.empty()) patrol();
    if (IsAttack && !IsReach && !IsEnemyGotFirstBullet && toPlayer() > patrolBeyond) {
        agent.setDestination(player_->position());
        setRunning(true);
        logInfo(" in Range");
        agent.stoppingDistance = 30;
    }
    // IsReach is not tested here: it holds back patrolling and the far chase, but not closing in.
    if (toPlayer() < engageWithin && !IsEnemyGotFirstBullet) {
        agent.stoppingDistance = 30;
        engage();
        enableLook();
    }
    // This flag engages at any distance and also raises or lowers the agent's speed to 8.
    if (IsEnemyGotFirstBullet) {
        agent.stoppingDistance = 30;
        agent.speed = 8;
        engage();
        enableLook();
    }
}

}  // namespace th
