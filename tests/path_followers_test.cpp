// The path followers and watchers of the level world: a loop of points, a patrol on real walkable
// ground with its 50 m and 40 m thresholds, a one-way trip that ends itself, and the watchers' turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/visual/animator.h"
#include "platform/visual/camera.h"
#include "tests/test_support.h"
#include "world/ai_look.h"
#include "world/move_to_point.h"
#include "world/move_towards.h"
#include "world/nav_way_points.h"
#include "world/smooth_look_at.h"
#include "world/way_points.h"

namespace th {
namespace {

// The loop's current point, private to it, as scripts read it.
int32_t wayPointIndex(WayPoints& w) { return *static_cast<int32_t*>(w.type().findField("wayPointIndex")->address(&w)); }

// Counts exact matches: a log line that merely contains the text adds nothing, so " in Range" has
// to match with its leading space. Take the serial from nextSerial() just before the action under
// test, or earlier lines are counted too.
int linesSince(uint64_t serial, const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::get().since(serial)) n += l.text == text;
    return n;
}

// Holds the live game that a test adds its objects to. gtest makes a new fixture for every test,
// so nothing carries over from one to the next.
class PathFollowers : public ::testing::Test {
public:
    SceneObject& point(const std::string& name, Vec3 at, SceneObject* parent = nullptr) {
        SceneObject& o = live.object(name, parent);
        o.setPosition(at);
        return o;
    }

    // Flat walkable ground 240 m square at y = 0, a truck far off, and a follower at the origin that
    // starts once `start` is called (so the truck can be put in place first).
    struct Follower {
        SceneObject* self;
        NavWayPoints* patrol;
        NavigationAgent* agent;
        Animator* animator;
        AILook* look;
        SceneObject* truck;
    };
    // The dog stays inactive until its speed, tag and points are set, so its components do not
    // start on default values. The patrol is left disabled; a test enables it itself or through
    // startWithTruckAt.
    Follower follower(float speed, std::vector<Vec3> patrolPoints = {{100, 0, 100}}) {
        // A box 1 m thick centred at -0.5 has its top at y = 0.
        SceneObject& ground = point("Ground", {0, -0.5f, 0});
        ground.addComponent<BoxShape>().size = {240, 1, 240};
        point("Walkable", {}).addComponent<NavMeshSurface>().size = {240, 20, 240};
        SceneObject& truck = point("Truck", {1000, 0, 1000});
        truck.setTag("Player");
        SceneObject& o = live.object("Dog");
        o.setActive(false);
        // The braces evaluate left to right, which fixes the order in which the components are
        // added. The patrol is null here and filled in below, after the look.
        Follower f{&o, nullptr, &o.addComponent<NavigationAgent>(), &o.addComponent<Animator>(), &o.addComponent<AILook>(), &truck};
        f.agent->speed = speed;
        // Starts switched off, so a test that finds it enabled knows the patrol turned it on.
        f.look->setEnabled(false);
        f.look->TargetTag = {"Player"};
        f.patrol = &o.addComponent<NavWayPoints>();
        for (size_t i = 0; i < patrolPoints.size(); ++i)
            f.patrol->wayPoints.emplace_back(&point("P" + std::to_string(i), patrolPoints[i]));
        f.patrol->setEnabled(false);
        o.setActive(true);
        live.frames(1);  // the agent stands on the ground
        return f;
    }
    // The truck `d` metres from the follower along x, then the follower's first frame.
    void startWithTruckAt(Follower& f, float d) {
        // Copying y and z from the follower makes the distance exactly d, which the cases at
        // exactly 50 and 40 depend on. A failed ASSERT leaves this helper but not the test that
        // called it.
        const Vec3 at = f.self->position();
        ASSERT_EQ(at.x, 0.0f);
        f.truck->setPosition({at.x + d, at.y, at.z});
        f.patrol->setEnabled(true);
        live.frames(2);
    }

    // Declared before live, which refers to a member of it; members are initialised in declaration
    // order.
    test::LiveGame game;
    test::LiveRuntime& live = game.live;
};

TEST_F(PathFollowers, WayPointsAdvanceAPointAFrameWhenStopIsWideAndCircleALonePoint) {
    SceneObject& root = live.object("Loop");
    for (int i = 0; i < 3; ++i) point("W" + std::to_string(i), {0, 0, static_cast<float>(i)}, &root);
    SceneObject& cart = live.object("Cart");
    auto& w = cart.addComponent<WayPoints>();
    w.wayPointsRoot = &root;
    // The points lie at z = 0, 1 and 2 and the cart stays at the origin with speed 0, so all three
    // are within 3 m and count as reached at once.
    w.Stop = 3;
    w.speed = 0;
    live.frames(1);
    ASSERT_EQ(w.wayPoints.size(), 3u);
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(wayPointIndex(w));
        live.frames(1);
    }
    // The first frame has already moved the index from 0 to 1; after 2 it wraps to 0.
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1}));

    // The second half needs an empty scene. The references into the first one must not be used
    // past this line.
    live.runtime.replaceScene(std::make_unique<Scene>("Test"));
    SceneObject& lone = live.object("Lone");
    point("Only", {0, 0, 10}, &lone);
    SceneObject& bird = live.object("Bird");
    auto& circling = bird.addComponent<WayPoints>();
    circling.wayPointsRoot = &lone;
    circling.Stop = 0.5f;
    live.frames(60 * 3);
    // With a single point, advancing wraps straight back to 0.
    EXPECT_EQ(wayPointIndex(circling), 0);
    EXPECT_LT(distance(bird.position(), {0, 0, 10}), 0.5f) << "keeps passing through the point and turning back";
}

TEST_F(PathFollowers, APatrolOfThreePointsTurnsBackBeforeTheLast) {
    const Vec3 last{-20, 0, 20};
    Follower f = follower(5, {{8, 0, 0}, {8, 0, 20}, last});
    f.patrol->setEnabled(true);
    std::set<int32_t> indices;
    int framesOnLast = 0, longestOnLast = 0;
    float nearestToLast = 1e9f;
    // The longest run of frames on index 2 is tracked by a counter that falls back to 0 when the
    // index is anything else: 1, 2, 0 gives 0, 1, 0, so the longest is 1.
    for (int i = 0; i < 60 * 40; ++i) {
        live.frames(1);
        indices.insert(f.patrol->wayPointIndex);
        framesOnLast = f.patrol->wayPointIndex == 2 ? framesOnLast + 1 : 0;
        longestOnLast = std::max(longestOnLast, framesOnLast);
        nearestToLast = std::min(nearestToLast, distance(f.self->position(), last));
    }
    // Reaching point 1 moves the index to 2 for one frame; the next frame wraps it to 0.
    EXPECT_EQ(indices, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(longestOnLast, 1);
    // Point 1 lies 28 m from the last point and the stopping distance is 5, so a follower that
    // really walked there would come far closer than 15 m.
    EXPECT_GT(nearestToLast, 15) << "the last point is never walked to";
    EXPECT_TRUE(f.animator->GetBool("Run"));
    EXPECT_FALSE(f.animator->GetBool("Idle"));
    EXPECT_EQ(f.agent->stoppingDistance, 5);
    EXPECT_FALSE(f.patrol->IsAttack);
}

TEST_F(PathFollowers, TheTruckAtFiftyAndFortyMetres) {
    struct Case {
        float distance;
        bool patrols, engaged, running;
    };
    // Both limits are strict: patrolling needs more than 50 m and engaging needs less than 40 m,
    // so from 40 to 50 inclusive a fresh follower does nothing.
    const Case cases[] = {
        {50.5f, true, false, true},  // patrols
        {50, false, false, false},   // neither patrols nor chases
        {40, false, false, false},   // not yet engaged
        {39.5f, false, true, true},  // closes in
        {20, false, true, false},    // within the stopping distance: stands and watches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Engagement is remembered in IsAttack, so each distance gets a fresh scene and follower.
        live.runtime.replaceScene(std::make_unique<Scene>("Test"));
        // Speed 0 keeps the follower at the origin, so the distance is still the one in the table
        // when the checks run.
        Follower f = follower(0);
        startWithTruckAt(f, c.distance);
        EXPECT_EQ(f.agent->stoppingDistance, c.patrols ? 5.0f : c.engaged ? 30.0f : 0.0f);
        EXPECT_EQ(f.agent->hasPath(), c.patrols || c.engaged);
        EXPECT_EQ(f.patrol->IsAttack, c.engaged);
        EXPECT_EQ(f.look->enabled(), c.engaged);
        EXPECT_EQ(f.animator->GetBool("Run"), c.running);
        // Idle is not simply the opposite of Run: between the two limits both are false.
        EXPECT_EQ(f.animator->GetBool("Idle"), c.engaged && !c.running);
    }
}

TEST_F(PathFollowers, AnEngagedFollowerChasesFromAfarAndUnderFireGoesFaster) {
    Follower f = follower(4);
    // At 80 m a fresh follower would patrol. Being engaged already is what makes it chase instead.
    f.patrol->IsAttack = true;
    const uint64_t serial = Log::get().nextSerial();
    startWithTruckAt(f, 80);
    EXPECT_EQ(f.agent->destination(), f.truck->position());
    EXPECT_EQ(f.agent->stoppingDistance, 30);
    EXPECT_TRUE(f.animator->GetBool("Run"));
    EXPECT_GE(linesSince(serial, " in Range"), 1);
    EXPECT_EQ(f.agent->speed, 4) << "only fire sets the speed";

    // The flag is set after the chase has begun, so the change of speed from 4 to 8 can be put
    // down to it alone.
    f.patrol->IsEnemyGotFirstBullet = true;
    live.frames(1);
    EXPECT_EQ(f.agent->speed, 8);
    EXPECT_EQ(f.agent->stoppingDistance, 30);
    EXPECT_TRUE(f.look->enabled());
    // It closes the distance and stands within 30 m along its path, watching.
    live.frames(60 * 12);
    EXPECT_TRUE(f.agent->hasArrived());
    // The chase has about 50 m to cover, from 80 down to 30, which takes just over 6 s at speed 8.
    // The extra 1.5 m allows for where the agent comes to a halt.
    EXPECT_LE(distance(f.self->position(), f.truck->position()), 31.5f);
    EXPECT_FALSE(f.animator->GetBool("Run"));
    EXPECT_TRUE(f.animator->GetBool("Idle"));
}

TEST_F(PathFollowers, MoveToPointEndsItsTripOnceAndAgainWhenEnabledThere) {
    SceneObject& ferry = live.object("Ferry");
    ferry.setActive(false);
    auto& trip = ferry.addComponent<moveToPoint>();
    trip.WayPoint = {&point("Mid", {0, 0, 5}), &point("Far", {0, 0, 10})};
    trip.Stop = 1;
    trip.speed = 5;
    ferry.setActive(true);
    const uint64_t serial = Log::get().nextSerial();
    live.frames(60 * 4);
    EXPECT_EQ(linesSince(serial, "WayPoint Reached"), 1);
    EXPECT_EQ(linesSince(serial, "Closing"), 1);
    const auto lines = Log::get().since(serial);
    // Guards the size() - 2 below, which would wrap round to a huge index on a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "WayPoint Reached");
    EXPECT_EQ(lines.back().text, "Closing");
    EXPECT_FALSE(trip.enabled());
    EXPECT_FALSE(trip.isReached) << "disabling clears it";
    // The index stays on the last point, so enabling the trip again finds it already within Stop
    // and ends it at once.
    EXPECT_EQ(trip.Index, 1);
    const Vec3 stopped = ferry.position();
    EXPECT_LT(distance(stopped, {0, 0, 10}), 1);
    live.frames(60);
    EXPECT_EQ(ferry.position(), stopped);

    trip.setEnabled(true);
    live.frames(2);
    // The serial is still the one from the start, so this is the total: one arrival from each time
    // it was enabled.
    EXPECT_EQ(linesSince(serial, "WayPoint Reached"), 2);
    EXPECT_FALSE(trip.enabled());
}

TEST_F(PathFollowers, AILookTakesTheNearestOfTheLastTagPresentAndLooksAgainWhenItIsGone) {
    SceneObject& watcher = live.object("Watcher");
    auto& look = watcher.addComponent<AILook>();
    // The later tag wins over distance: the Bandit is just 3 m away but is an Enemy, so the Player
    // at 12 m is chosen ahead of the one at 20 m.
    look.TargetTag = {"Enemy", "Player"};
    point("Bandit", {0, 0, 3}).setTag("Enemy");
    SceneObject& near = point("Truck", {-12, 0, 0});
    near.setTag("Player");
    point("Trailer", {20, 0, 0}).setTag("Player");
    live.frames(2);
    ASSERT_EQ(look.currentTarget(), &near);
    live.frames(120);
    EXPECT_LT(distance(watcher.forward(), {-1, 0, 0}), 0.01f) << "turned to face it";
    // near dangles once the object is gone, so the checks below go through currentTarget() and
    // compare a name.
    live.runtime.destroy(near);
    live.frames(3);
    ASSERT_NE(look.currentTarget(), nullptr);
    EXPECT_EQ(look.currentTarget()->name(), "Trailer");
}

TEST_F(PathFollowers, SmoothLookAtWithoutATargetDoesNothing) {
    SceneObject& sign = live.object("Sign");
    // Starts turned by 30 degrees, so a script that reset the rotation without a target would be
    // noticed.
    sign.setRotation(Quat::angleAxis(30, {0, 1, 0}));
    auto& look = sign.addComponent<SmoothLookAt>();
    const Quat turned = sign.rotation();
    const uint64_t serial = Log::get().nextSerial();
    live.frames(30);
    EXPECT_EQ(sign.rotation(), turned);
    EXPECT_TRUE(Log::get().since(serial).empty());
    // The target is assigned while the component is already running, and it is picked up without a
    // restart.
    look.target = &point("Goal", {10, 0, 0});
    live.frames(60);
    EXPECT_LT(distance(sign.forward(), {1, 0, 0}), 0.01f);
}

TEST_F(PathFollowers, MoveTowardsPushesByTheSameImpulseWhateverTheFrameLength) {
    point("Eye", {10, 0, 0}).addComponent<Camera>();
    SceneObject& balloon = point("Balloon", {});
    auto& body = balloon.addComponent<RigidBody>();
    body.useGravity = false;
    balloon.addComponent<SphereShape>();
    balloon.addComponent<MoveTowards>().force = 50;
    live.frames(1);
    const float before = body.velocity().x;
    live.runtime.frame(1.0 / 30);
    const float longFrame = body.velocity().x - before;
    live.runtime.frame(1.0 / 120);
    // Taking away the starting speed and the long frame's gain leaves the short frame's own. Both
    // should be 50 * 0.02 = 1 m/s, although one frame is four times as long as the other.
    const float shortFrame = body.velocity().x - before - longFrame;
    EXPECT_NEAR(longFrame, 50 * 0.02f, 1e-3);
    EXPECT_NEAR(shortFrame, 50 * 0.02f, 1e-3);
}

}  // namespace
}  // namespace th
