// The living world as it ships in the levels: every actor stands on its walkable ground and every
// patrol point can be walked to, and nothing of it is solid, so none of it can stand in the truck's way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_agent.h"
#include "platform/physics/collider.h"
#include "platform/scene_files/scene_file.h"
#include "tests/test_support.h"
#include "world/nav_way_points.h"

namespace th {
namespace {

class ShippedLivingWorld : public test::LiveGame, public ::testing::Test {
protected:
    ShippedLivingWorld() { live.runtime.setSceneSource(SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).source()); }

    // The level's living world, set up as the player meets it; nullptr when the level has none.
    SceneObject* living(int level) {
        prefs.setInt(keys::Level_Number, level);
        std::string error;
        EXPECT_TRUE(live.runtime.loadSceneNow("GamePlay", error)) << error;
        live.frames(2);
        return live.runtime.find("LevelParent/Level" + std::string(level < 10 ? "0" : "") + std::to_string(level) + "/Living");
    }
};

TEST_F(ShippedLivingWorld, ActorsStandOnTheirGroundAndReachEveryPatrolPoint) {
    int actors = 0, levelsWithActors = 0;
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        SceneObject* world = living(level);
        if (!world) continue;
        std::vector<NavWayPoints*> patrols;
        world->getComponentsInChildren(patrols);
        levelsWithActors += !patrols.empty();
        for (NavWayPoints* patrol : patrols) {
            ++actors;
            auto* agent = patrol->getComponent<NavigationAgent>();
            ASSERT_NE(agent, nullptr);
            EXPECT_TRUE(agent->isOnNavMesh()) << patrol->object().path();
            NavMeshSurface* surface = NavMeshSurface::forPoint(patrol->object().position());
            ASSERT_TRUE(surface && surface->built());
            // Within the patrol's 5 m of each point once the agent stands at its nearest walkable spot.
            for (const Ref<SceneObject>& point : patrol->wayPoints) {
                Vec3 onMesh;
                const bool found = surface->mesh()->nearest(point->position(), {3, 4, 3}, onMesh);
                EXPECT_TRUE(found && distance(onMesh, point->position()) < 1.5f) << point->path();
            }
        }
    }
    EXPECT_GE(levelsWithActors, 3);
    EXPECT_GE(actors, 3);
    for (const std::string& e : errors()) {
        EXPECT_EQ(e.find("navigation"), std::string::npos) << e;
        EXPECT_EQ(e.find("missing reference"), std::string::npos) << e;
    }
}

TEST_F(ShippedLivingWorld, NothingOfItIsSolid) {
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        SceneObject* world = living(level);
        if (!world) continue;
        std::vector<Collider*> colliders;
        world->getComponentsInChildren(colliders, true);
        for (Collider* c : colliders) EXPECT_TRUE(c->isTrigger) << c->object().path();
    }
}

}  // namespace
}  // namespace th
