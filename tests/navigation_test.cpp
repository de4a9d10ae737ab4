// Navigation: the walkable ground built from a scene's static colliders (walls in the way, steep
// ramps and fail volumes left out), and agents walking it to their stopping distance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace th {
namespace {

class Navigation : public ::testing::Test {
public:
    // A static box collider: its top face at y = top, centred on (x, z).
    SceneObject& box(const std::string& name, Vec3 center, Vec3 size, Quat rotation = {}) {
        SceneObject& o = live.object(name);
        o.setPosition(center);
        o.setRotation(rotation);
        o.addComponent<BoxShape>().size = size;
        return o;
    }
    // Flat ground 80 m square with its top at y = 0, and a surface over it.
    NavMeshSurface& flatGround() {
        box("Ground", {0, -0.5f, 0}, {80, 1, 80});
        return surface({0, 0, 0}, {80, 20, 80});
    }
    NavMeshSurface& surface(Vec3 at, Vec3 size) {
        SceneObject& o = live.object("Walkable");
        o.setPosition(at);
        auto& s = o.addComponent<NavMeshSurface>();
        s.size = size;
        return s;
    }
    NavigationAgent& agent(Vec3 at, float speed = 4) {
        SceneObject& o = live.object("Walker");
        o.setActive(false);
        o.setPosition(at);
        auto& a = o.addComponent<NavigationAgent>();
        a.speed = speed;
        o.setActive(true);
        return a;
    }
    const NavMesh& builtMesh(NavMeshSurface& s) {
        if (!s.built()) s.Build();
        EXPECT_TRUE(s.built());
        return *s.mesh();
    }

    test::LiveGame game;
    test::LiveRuntime& live = game.live;
};

TEST_F(Navigation, FlatGroundIsWalkableAndTheStraightPathIsItsLength) {
    const NavMesh& mesh = builtMesh(flatGround());
    EXPECT_GT(mesh.polygonCount(), 0);
    Vec3 on;
    // Found with the default query filter: every polygon carries a flag the filter includes.
    ASSERT_TRUE(mesh.nearest({10, 0.5f, -10}, {1, 2, 1}, on));
    EXPECT_NEAR(on.x, 10, 1e-3);
    EXPECT_NEAR(on.y, 0, 0.5);
    EXPECT_NEAR(mesh.pathLength({-20, 0, 0}, {20, 0, 0}), 40, 0.5);
}

// Each obstacle stands across the middle of the ground, between x = -20 and x = 20 at z = 0.
TEST_F(Navigation, WallsSteepRampsAndFailVolumesAreWalkedRound) {
    struct Case {
        const char* what;
        void (*place)(Navigation&);
    };
    const Case cases[] = {
        {"a wall", [](Navigation& t) { t.box("Wall", {0, 1.5f, 0}, {2, 3, 50}); }},
        {"a ramp at 50 degrees", [](Navigation& t) { t.box("Ramp", {0, 0, 0}, {6, 0.4f, 50}, Quat::angleAxis(50, {0, 0, 1})); }},
        {"a fail volume", [](Navigation& t) {
             SceneObject& o = t.box("Water", {0, 0, 0}, {4, 4, 50});
             o.setTag("Fail");
             o.getComponent<BoxShape>()->isTrigger = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        live.runtime.replaceScene(std::make_unique<Scene>("Test"));
        c.place(*this);
        const NavMesh& mesh = builtMesh(flatGround());
        Vec3 on;
        ASSERT_TRUE(mesh.nearest({0, 0, 0}, {0.2f, 1, 0.2f}, on) == false || std::abs(on.x) > 0.5f)
            << "the middle is walkable";
        // Round the end of the obstacle (it reaches 25 m either side): far longer than 40 m.
        const float around = mesh.pathLength({-20, 0, 0}, {20, 0, 0});
        EXPECT_GT(around, 55);
    }
}

TEST_F(Navigation, AnAgentWalksToItsStoppingDistanceAndStops) {
    flatGround();
    NavigationAgent& a = agent({-25, 0, 0});
    a.stoppingDistance = 6;
    live.frames(1);
    ASSERT_TRUE(a.isOnNavMesh());
    a.setDestination({25, 0, 0});
    live.frames(30);
    EXPECT_FALSE(a.hasArrived());
    EXPECT_GT(a.velocity().x, 2);
    EXPECT_NEAR(a.object().rotation().eulerAngles().y, 90, 5) << "faces the way it walks";
    live.frames(60 * 15);
    EXPECT_TRUE(a.hasArrived());
    EXPECT_LE(a.remainingDistance(), 6);
    const Vec3 stoppedAt = a.object().position();
    // Stops about its stopping distance short: braking from 4 m/s at 8 m/s² takes a metre more.
    EXPECT_GT(stoppedAt.x, 18.5);
    EXPECT_LT(stoppedAt.x, 20.5);
    live.frames(120);
    EXPECT_NEAR(distance(a.object().position(), stoppedAt), 0, 0.3) << "and stays there";
}

TEST_F(Navigation, APausedGameHoldsItsAgentsAndAMovedObjectTakesItsAgentAlong) {
    flatGround();
    NavigationAgent& a = agent({-25, 0, 0});
    live.frames(1);
    a.setDestination({25, 0, 0});
    live.clock().setTimeScale(0);
    live.frames(60);
    EXPECT_NEAR(a.object().position().x, -25, 1e-3);
    live.clock().setTimeScale(1);
    a.object().setPosition({10, 0, 10});
    live.frames(2);
    EXPECT_NEAR(a.object().position().x, 10, 0.5);
    EXPECT_NEAR(a.object().position().z, 10, 0.5);
    live.frames(60 * 10);
    EXPECT_TRUE(a.hasArrived());
    EXPECT_NEAR(a.object().position().x, 25, 1.0);
}

TEST_F(Navigation, NoGroundIsLoggedOnceAndItsAgentsStandStill) {
    NavMeshSurface& s = surface({0, 0, 0}, {40, 20, 40});
    NavigationAgent& a = agent({0, 0, 0});
    live.frames(1);
    a.setDestination({10, 0, 0});
    live.frames(30);
    EXPECT_FALSE(s.built());
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(a.object().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(game.errors().size(), 1u);
    EXPECT_TRUE(game.logged("no walkable ground built"));
}

TEST_F(Navigation, MovingBodiesAreNotGround) {
    SceneObject& crate = box("Crate", {0, -0.5f, 0}, {80, 1, 80});
    crate.addComponent<RigidBody>();
    NavMeshSurface& s = surface({0, 0, 0}, {80, 20, 80});
    s.Build();
    EXPECT_FALSE(s.built());
}

}  // namespace
}  // namespace th
