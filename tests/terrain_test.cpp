// The ground of a level: the road's centreline, the heights and surfaces built around it, what the
// physics and the truck's tyres make of them, things placed along the road, and descriptions that
// cannot be built refused at load with their place.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene_files/scene_file.h"
#include "platform/terrain/road_placement.h"
#include "platform/terrain/terrain.h"
#include "tests/test_track.h"

namespace th {
namespace {

using namespace test;

// ----- the centreline -----

TEST(RoadPath, LengthIsMeasuredOnTheGroundAndHeightsFollowThePoints) {
    RoadPath road;
    road.build({{0, 0, 0}, {0, 10, 100}, {0, 10, 200}});
    EXPECT_NEAR(road.length(), 200, 0.5f);  // the climb does not lengthen it
    EXPECT_NEAR(road.at(100).position.y, 10, 0.05f);
    EXPECT_NEAR(road.at(0).position.y, 0, 1e-4f);
    const RoadSample mid = road.at(50);
    EXPECT_NEAR(mid.tangent.z, 1, 1e-3f);
    EXPECT_NEAR(mid.right.x, 1, 1e-3f);  // facing +z, the right is +x
    EXPECT_GT(mid.grade, 0.05f);
    EXPECT_NEAR(road.at(150).grade, 0, 0.02f);
}

TEST(RoadPath, BendsHaveTheirRadiusAndTurnTheWayTheyGo) {
    // A quarter circle of radius 40 m, turning right (from +z toward +x), then one turning left.
    for (const float turn : {1.0f, -1.0f}) {
        std::vector<Vec3> points{{0, 0, -40}};
        for (int i = 0; i <= 9; ++i) {
            const float a = static_cast<float>(i) / 9 * kPi / 2;
            points.push_back({turn * (40 - 40 * std::cos(a)), 0, 40 * std::sin(a)});
        }
        points.push_back({turn * 80, 0, 40});
        RoadPath road;
        road.build(points);
        const float middle = 40 + 40 * kPi / 4;  // halfway round the bend
        EXPECT_NEAR(road.at(middle).curvature, turn / 40, 0.004f) << turn;
        EXPECT_NEAR(road.sharpestBend(0, road.length()), 1.0f / 40, 0.006f);
        EXPECT_NEAR(road.at(road.length() - 1).tangent.x, turn, 0.02f);
    }
}

TEST(RoadPath, ASearchNearAHintStaysOnItsOwnLegOfASwitchback) {
    // Up the hill along +z, a hairpin, and back down 30 m to the side.
    RoadPath road;
    road.build({{0, 0, 0}, {0, 5, 100}, {15, 8, 120}, {30, 10, 100}, {30, 15, 0}});
    const Vec3 between{15, 0, 50};  // as near to one leg as to the other
    const float up = road.nearestStation(between, 50);
    EXPECT_NEAR(road.at(up).position.x, 0, 3.0f);
    EXPECT_NEAR(road.at(up).position.z, 50, 1.0f);
    const float down = road.nearestStation(between, road.length() - 50);
    EXPECT_NEAR(road.at(down).position.x, 30, 3.0f);
    EXPECT_NEAR(road.lateralOffset({2, 0, 50}, up), 2 - road.at(up).position.x, 0.1f);
    EXPECT_TRUE(RoadPath().empty());
    RoadPath same;
    same.build({{1, 0, 1}, {1, 5, 1}});  // does not move on the ground
    EXPECT_TRUE(same.empty());
}

// ----- the ground -----

Json terrainScene(const Json& fields, const Json& extra = Json::array()) {
    Json objects = extra;
    objects.insert(objects.begin(), Json{{"name", "Ground"}, {"components", {{{"type", "Terrain"}, {"fields", fields}}}}});
    return {{"scene", "TerrainTest"}, {"objects", objects}};
}

// A straight road north through flat land, 300 m long, with what each test adds.
Json straightRoad() {
    return {{"gridSize", {60, 170}},
            {"cellSize", 2},
            {"road", {{"points", {{0, 5, -150}, {0, 5, 0}, {0, 5, 150}}}, {"width", 8}, {"shoulder", 6}}},
            {"land", {{"hills", 0}, {"sideSlope", 0.25}}}};
}

class TerrainGround : public ::testing::Test {
protected:
    void load(const Json& fields, const Json& extra = Json::array()) {
        game.live.loadSceneText(terrainScene(fields, extra).dump(), std::string(TRAILHAUL_SOURCE_CONTENT), "TerrainTest.json");
        terrain = game.live.runtime.find("Ground")->getComponent<Terrain>();
        ASSERT_TRUE(terrain && terrain->built());
    }
    float road(float station) const { return terrain->roadPath().at(station).position.y; }
    LiveGame game;
    Terrain* terrain = nullptr;
};

TEST_F(TerrainGround, TheRoadIsFlatAcrossAndTheLandRisesBesideIt) {
    load(straightRoad());
    for (float x : {-3.9f, 0.0f, 3.9f}) EXPECT_NEAR(terrain->heightAt(x, 10), 5, 0.01f) << x;
    // Past the shoulder the land climbs a quarter of a metre per metre on both sides.
    EXPECT_NEAR(terrain->heightAt(30, 10), 5 + 0.25f * 26, 0.3f);
    EXPECT_NEAR(terrain->heightAt(-30, 10), 5 + 0.25f * 26, 0.3f);
    EXPECT_EQ(terrain->surfaceAt(0, 10), SurfaceKind::Dry);
    EXPECT_EQ(terrain->surfaceAt(30, 10), SurfaceKind::Grass);
    EXPECT_NEAR(terrain->normalAt(0, 10).y, 1, 1e-3f);
    EXPECT_EQ(terrain->columns(), 61);
    EXPECT_EQ(terrain->rows(), 171);
}

TEST_F(TerrainGround, RavinesDropBesideTheRoadAndRiversCrossIt) {
    Json fields = straightRoad();
    fields["ravines"] = {{{"from", 0}, {"to", 120}, {"side", 1}, {"edge", 2}, {"depth", 18}, {"width", 20}}};
    fields["rivers"] = {{{"station", 220}, {"width", 10}, {"depth", 3}, {"ford", true}, {"fordDepth", 0.5}},
                        {{"station", 270}, {"width", 8}, {"depth", 4}, {"ford", false}}};
    fields["stretches"] = {{{"from", 20}, {"to", 40}, {"surface", "Mud"}}, {{"from", 60}, {"to", 90}, {"surface", "Rock"}, {"width", 6}}};
    load(fields);
    // The ravine: the verge to the lip, then far below on the right; the hill on the left.
    EXPECT_NEAR(terrain->heightAt(5.5f, -120), 5, 0.05f);
    EXPECT_NEAR(terrain->heightAt(25, -120), 5 - 18, 0.5f);
    EXPECT_GT(terrain->heightAt(-25, -120), 8);
    EXPECT_EQ(terrain->surfaceAt(12, -120), SurfaceKind::Rock);  // its wall is bare rock
    // The ford: the road dips half a metre through it, the bed either side is 3 m down.
    EXPECT_NEAR(terrain->heightAt(0, 70), 4.5f, 0.05f);
    EXPECT_NEAR(terrain->heightAt(20, 70), 2, 0.1f);
    EXPECT_NEAR(terrain->heightAt(0, 30), 5, 0.01f);  // well clear of it the road is level
    // The bridge's river is cut through the road too: the level spans it with a deck of its own.
    EXPECT_NEAR(terrain->heightAt(0, 120), 1, 0.1f);
    // Stretches: mud on the road, a narrower rock ledge.
    EXPECT_EQ(terrain->surfaceAt(0, -120), SurfaceKind::Mud);
    EXPECT_EQ(terrain->surfaceAt(0, -70), SurfaceKind::Rock);
    EXPECT_FLOAT_EQ(terrain->roadWidthAt(75), 6);
    EXPECT_FLOAT_EQ(terrain->roadWidthAt(100), 8);
}

TEST_F(TerrainGround, BankedBendsLeanIntoTheTurn) {
    Json fields = straightRoad();
    fields["gridSize"] = {120, 120};
    fields["road"]["banking"] = 6;
    // A right-hand bend of about 25 m radius: the inside (right) edge is the low one.
    fields["road"]["points"] = {{-100, 5, 0}, {-25, 5, 0}, {-7.3, 5, -7.3}, {0, 5, -25}, {0, 5, -100}};
    load(fields);
    const RoadSample mid = terrain->roadPath().at(terrain->roadPath().length() / 2);
    ASSERT_GT(mid.curvature, 0.02f);
    const Vec3 inside = mid.position + mid.right * 3.5f, outside = mid.position - mid.right * 3.5f;
    EXPECT_LT(terrain->heightAt(inside.x, inside.z), 5 - 0.2f);
    EXPECT_GT(terrain->heightAt(outside.x, outside.z), 5 + 0.2f);
}

// A large ground is shaped by several threads, each a band of rows: at its grid points it comes out as
// the same ground a small one (shaped by one thread) has where the two overlap, surfaces included.
TEST_F(TerrainGround, ALargeGroundIsShapedAsASmallOneWhereTheyOverlap) {
    Json fields = straightRoad();
    fields["land"] = {{"hills", 6}, {"wavelength", 30}, {"seed", 3}, {"rockSlope", 20}};
    fields["ravines"] = {{{"from", 40}, {"to", 200}, {"side", 1}, {"depth", 18}}};
    load(fields);
    ASSERT_LT(terrain->heights().size(), 40000u);
    std::vector<std::tuple<float, float, float, SurfaceKind>> small;
    for (float z = -160; z <= 160; z += 8)
        for (float x = -56; x <= 56; x += 2) small.emplace_back(x, z, terrain->heightAt(x, z), terrain->surfaceAt(x, z));
    fields["gridSize"] = {300, 170};
    load(fields);
    ASSERT_GT(terrain->heights().size(), 40000u);
    for (const auto& [x, z, h, kind] : small) {
        EXPECT_NEAR(terrain->heightAt(x, z), h, 1e-4f) << x << " " << z;
        EXPECT_EQ(terrain->surfaceAt(x, z), kind) << x << " " << z;
    }
}

TEST_F(TerrainGround, BodiesRestOnTheHeightsTheTerrainReports) {
    Json fields = straightRoad();
    fields["land"] = {{"hills", 6}, {"wavelength", 30}, {"seed", 7}};
    Json ball = {{"name", "Ball"},
                 {"components", {{{"type", "SphereShape"}, {"fields", {{"radius", 0.5}}}}, {{"type", "RigidBody"}, {"fields", {{"mass", 10}}}}}}};
    load(fields, Json::array({ball}));
    PhysicsWorld& world = *game.live.runtime.scene().physics;
    // Rays meet the ground where heightAt says it is, slopes and all.
    for (const Vec3 at : {Vec3{0, 0, 0}, Vec3{23.3f, 0, 41.7f}, Vec3{-37.1f, 0, -90.4f}, Vec3{44.9f, 0, 101.1f}}) {
        RaycastHit hit;
        ASSERT_TRUE(world.raycast({at.x, 200, at.z}, {0, -1, 0}, 400, hit));
        EXPECT_NEAR(hit.point.y, terrain->heightAt(at.x, at.z), 0.02f) << at.x << " " << at.z;
        EXPECT_EQ(hit.collider, terrain);
    }
    SceneObject& b = *game.live.runtime.find("Ball");
    b.setPosition({1, 8, 20});
    game.live.frames(120);
    EXPECT_NEAR(b.position().y, terrain->heightAt(b.position().x, b.position().z) + 0.5f, 0.05f);
}

TEST_F(TerrainGround, TheTruckFeelsTheSurfaceUnderEachTyre) {
    Json fields = straightRoad();
    fields["stretches"] = {{{"from", 100}, {"to", 140}, {"surface", "Mud"}}};
    Json truck = shippedTrucks().at(0);
    truck["active"] = true;
    load(fields, Json::array({truck}));
    SceneObject& t = *game.live.runtime.find(truck.value("name", "Truck"));
    auto* controller = t.getComponent<VehicleController>();
    controller->playerInput = false;
    struct Case {
        Vec3 at;
        SurfaceKind kind;
    } cases[] = {{{0, 5.1f, -30}, SurfaceKind::Mud}, {{0, 5.1f, 50}, SurfaceKind::Dry}, {{20, 12, 50}, SurfaceKind::Grass}};
    for (const Case& c : cases) {
        t.setPosition(c.at);
        controller->ResetCar();
        game.live.frames(60);
        for (const auto& w : controller->wheels) {
            EXPECT_TRUE(w->contact);
            EXPECT_EQ(w->surface, c.kind) << c.at.z;
        }
    }
}

TEST_F(TerrainGround, PlacementsStandOnTheRoadByStation) {
    auto placement = [](const std::string& name, Json fields) {
        fields["terrain"] = "@Ground";
        return Json{{"name", name}, {"components", {{{"type", "RoadPlacement"}, {"fields", fields}}}}};
    };
    Json fields = straightRoad();
    fields["road"]["points"] = {{0, 0, -150}, {0, 10, 0}, {0, 10, 150}};
    fields["land"] = {{"hills", 0}, {"sideSlope", 0.5}};
    load(fields, Json::array({placement("Marker", {{"station", 150}, {"offset", 2}, {"height", 0.5}}),
                              placement("Goal", {{"station", 10}, {"fromEnd", true}}),
                              placement("Tree", {{"station", 200}, {"offset", -20}, {"onGround", true}, {"yaw", 90}})}));
    Runtime& rt = game.live.runtime;
    const Vec3 marker = rt.find("Marker")->position();
    EXPECT_NEAR(marker.x, 2, 0.01f);
    EXPECT_NEAR(marker.z, 0, 0.6f);
    EXPECT_NEAR(marker.y, road(150) + 0.5f, 0.01f);
    EXPECT_NEAR(rt.find("Marker")->forward().z, 1, 1e-3f);
    EXPECT_NEAR(rt.find("Goal")->position().z, 140, 0.6f);
    const Vec3 tree = rt.find("Tree")->position();
    EXPECT_NEAR(tree.y, terrain->heightAt(tree.x, tree.z), 0.01f);
    EXPECT_GT(tree.y, 10 + 0.5f * 10);  // up the hillside, not at road height
    EXPECT_NEAR(rt.find("Tree")->forward().x, 1, 1e-3f);
}

// A log lying on its side in the scene file ends up square across the road wherever the road runs, and
// placing it again does not turn it further; with no rotation of its own a thing stands upright.
TEST_F(TerrainGround, PlacementsKeepTheirOwnRotationOnTopOfTheRoadsHeading) {
    auto log = [](const std::string& name, float station) {
        return Json{{"name", name}, {"rotation", {0, 0, 90}},
                    {"components", {{{"type", "RoadPlacement"}, {"fields", {{"terrain", "@Ground"}, {"station", station}}}}}}};
    };
    Json fields = straightRoad();
    fields["road"]["points"] = {{-30, 5, -150}, {-30, 5, -40}, {0, 5, 10}, {30, 5, 40}, {30, 5, 150}};
    Json upright = {{"name", "Upright"}, {"components", {{{"type", "RoadPlacement"}, {"fields", {{"terrain", "@Ground"}, {"station", 150}}}}}}};
    load(fields, Json::array({log("Straight", 40), log("Bend", 150), upright}));
    Runtime& rt = game.live.runtime;
    for (const char* name : {"Straight", "Bend"}) {
        SCOPED_TRACE(name);
        const RoadSample s = terrain->roadPath().at(rt.find(name)->getComponent<RoadPlacement>()->station);
        const Vec3 axis = rt.find(name)->up();  // a capsule's length runs along its own y
        EXPECT_LT(std::fabs(axis.y), 1e-3f) << "lying flat";
        EXPECT_GT(std::fabs(dot(axis, s.right)), 0.999f) << "square across the road";
    }
    const RoadSample bend = terrain->roadPath().at(150);
    EXPECT_GT(std::fabs(bend.tangent.x), 0.2f);  // the bend really turns
    EXPECT_GT(rt.find("Upright")->up().y, 0.999f);
    EXPECT_GT(dot(rt.find("Upright")->forward(), bend.tangent), 0.999f);
    SceneObject& again = *rt.find("Bend");
    const Vec3 before = again.up();
    again.getComponent<RoadPlacement>()->Place();
    EXPECT_GT(dot(again.up(), before), 0.9999f);
}

TEST_F(TerrainGround, TheLandBetweenTheLegsOfASwitchbackEasesIntoASlope) {
    // North at height 0, a hairpin to the right, back south 50 m to the east at height 12: halfway
    // between the legs each side's land takes its height from its own leg.
    Json fields = straightRoad();
    fields["gridSize"] = {100, 170};
    fields["road"]["points"] = {{-25, 0, -150}, {-25, 0, 40}, {-25, 0, 60}, {-17.7, 2, 77.7}, {0, 6, 85},
                                {17.7, 10, 77.7}, {25, 12, 60}, {25, 12, 40}, {25, 12, -150}};
    // Heights at the grid points across both legs, 40 m short of the hairpin.
    auto acrossTheLegs = [&] {
        std::vector<float> h;
        for (float x = -60; x <= 60; x += 2) h.push_back(terrain->heightAt(x, -40));
        return h;
    };
    auto steepestStep = [](const std::vector<float>& h) {
        float most = 0;
        for (size_t i = 1; i < h.size(); ++i) most = std::max(most, std::fabs(h[i] - h[i - 1]));
        return most;
    };
    load(fields);
    const std::vector<float> stepped = acrossTheLegs();
    const float beyondTheHairpin = terrain->heightAt(0, 150);
    EXPECT_GT(steepestStep(stepped), 10);  // the two sides' land meets in a cliff
    fields["land"]["seamBlend"] = 20;
    load(fields);
    const std::vector<float> eased = acrossTheLegs();
    EXPECT_LT(steepestStep(eased), 1.5f);  // about 12 m over the 30 m between the shoulders
    // The roads, their shoulders and the land beyond the seam's reach keep their heights.
    const RoadPath& road = terrain->roadPath();
    for (size_t i = 0; i < eased.size(); ++i) {
        const Vec3 at{-60 + 2 * static_cast<float>(i), 0, -40};
        const float fromRoad = std::fabs(road.lateralOffset(at, road.nearestStation(at)));
        if (fromRoad <= 4 + 6 || std::fabs(at.x) >= 25 + 20) {
            EXPECT_FLOAT_EQ(eased[i], stepped[i]) << at.x;
        }
    }
    EXPECT_FLOAT_EQ(terrain->heightAt(0, 150), beyondTheHairpin);
}

TEST_F(TerrainGround, EasingSeamsLeavesBendsAndRavinesAsTheyAre) {
    // The inside of a bend is no seam: its land is whole, so nothing there changes, ravine and all.
    Json bend = straightRoad();
    bend["gridSize"] = {120, 120};
    bend["road"]["points"] = {{-100, 5, 0}, {-25, 5, 0}, {-7.3, 5, -7.3}, {0, 5, -25}, {0, 5, -100}};
    bend["ravines"] = {{{"from", 0}, {"to", 185}, {"side", 1}, {"edge", 2}, {"depth", 12}, {"width", 20}}};
    // A switchback whose upper leg drops into a ravine toward the lower one: the ravine keeps its floor.
    Json hairpin = straightRoad();
    hairpin["gridSize"] = {100, 170};
    hairpin["road"]["points"] = {{-25, 0, -150}, {-25, 0, 40}, {-25, 0, 60}, {-17.7, 2, 77.7}, {0, 6, 85},
                                 {17.7, 10, 77.7}, {25, 12, 60}, {25, 12, 40}, {25, 12, -150}};
    hairpin["ravines"] = {{{"from", 300}, {"to", 480}, {"side", 1}, {"edge", 2}, {"depth", 8}, {"width", 4}}};
    struct Case {
        Json fields;
        std::vector<Vec3> kept;  // points whose heights easing must not change
    } cases[] = {{bend, {}}, {hairpin, {}}};
    for (float x = -60; x <= 0; x += 3)
        for (float z = -60; z <= 60; z += 3) cases[0].kept.push_back({x, 0, z});
    for (float x = 12; x <= 21; x += 1) cases[1].kept.push_back({x, 0, -40});  // B's wall and floor, west of it
    for (Case& c : cases) {
        load(c.fields);
        std::vector<float> before;
        for (const Vec3 p : c.kept) before.push_back(terrain->heightAt(p.x, p.z));
        c.fields["land"]["seamBlend"] = 45;
        load(c.fields);
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_FLOAT_EQ(terrain->heightAt(c.kept[i].x, c.kept[i].z), before[i]) << c.kept[i].x << " " << c.kept[i].z;
    }
    EXPECT_LT(terrain->heightAt(13, -40), 12 - 6);  // down on the ravine floor
}

// ----- descriptions that cannot be built -----

TEST(TerrainFiles, DescriptionsThatCannotBeBuiltAreRefusedWithTheirPlace) {
    registerTestTypes();
    Log::get().setEcho(false);
    TempDir dir;
    SceneFileLoader loader(dir.path().string());
    const std::string at = "content/scenes/TerrainTest.json: objects[0].components[0].fields.";
    struct Case {
        std::function<void(Json&)> change;
        std::string message;
    } cases[] = {
        {[](Json& f) { f["cellSize"] = 0; }, at + "cellSize: expected a cell size above 0 and at most 100 m, found 0"},
        {[](Json& f) { f["road"]["points"] = {{0, 0, 0}}; },
         at + "road.points: expected at least 2 control points that lie apart on the ground, found 1"},
        {[](Json& f) { f["road"]["points"][2] = {0, 5, 400}; },
         at + "road.points[2]: the road leaves the grid near station 318 m (the grid reaches ±60 m along x and ±170 m "
              "along z from the terrain's centre, its road and shoulders must stay a cell inside)"},
        {[](Json& f) { f["road"]["points"] = {{0, 0, 0}, {60000, 0, 0}}; },
         at + "road.points: expected a road of at most 50 km through its control points, found 60 km"},
        {[](Json& f) { f["gridSize"] = {60.5, 170}; },
         at + "gridSize: expected whole numbers of cells from 2 to 4096 along x and z, at most 4.2 million points, found [60.5, 170]"},
        {[](Json& f) { f["ravines"] = {{{"from", 100}, {"to", 500}}}; },
         at + "ravines[0].to: expected a station from \"from\" to the road's 300 m, found 500"},
        {[](Json& f) { f["rivers"] = {{{"station", 100}, {"width", -1}}}; }, at + "rivers[0].width: expected a width above 0 and at most 200 m"},
        {[](Json& f) { f["land"]["sideSlope"] = 1e30; }, at + "land.sideSlope: expected a side slope from -10 to 10, found 1e+30"},
        {[](Json& f) { f["land"]["seamBlend"] = -5; }, at + "land.seamBlend: expected a seam blend from 0 to 100 m, found -5"},
    };
    for (const Case& c : cases) {
        Json fields = straightRoad();
        c.change(fields);
        std::string error;
        EXPECT_FALSE(loader.loadText(terrainScene(fields).dump(), "content/scenes/TerrainTest.json", error));
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    EXPECT_TRUE(loader.loadText(terrainScene(straightRoad()).dump(), "content/scenes/TerrainTest.json", error)) << error;
}

}  // namespace
}  // namespace th
