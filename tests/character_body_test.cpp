// The walking capsule on Bullet's kinematic character: it falls down the y axis at the game's gravity,
// lands and walks, reports what it touches, stops at slopes steeper than its limit and jumps from the
// ground only.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "tests/test_support.h"

namespace th {
namespace {

constexpr double kStep = 0.02;  // a frame of this length runs exactly one physics step

class Character : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
        auto scene = std::make_unique<Scene>("Walk");
        SceneObject& ground = scene->create("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxShape>().size = {60, 1, 60};
        groundShape = ground.getComponent<BoxShape>();
        SceneObject& walker = scene->create("Walker");
        walker.setPosition({0, 3, 0});
        body = &walker.addComponent<CharacterBody>();
        runtime.replaceScene(std::move(scene));
        me = &walker;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(kStep);
    }
    // A ramp rising toward +x at `degrees`, its foot at x = 2.
    void ramp(float degrees) {
        SceneObject& r = runtime.createObject("Ramp");
        const float length = 20;
        const float rad = degrees * kDegToRad;
        r.setRotation(Quat::angleAxis(degrees, {0, 0, 1}));
        r.setPosition({2 + std::cos(rad) * length / 2, std::sin(rad) * length / 2 - std::cos(rad) * 0.5f, 0});
        r.addComponent<BoxShape>().size = {length, 1, 10};
    }
    void walk(Vec3 perStep, int n) {
        for (int i = 0; i < n; ++i) {
            body->Move(perStep);
            steps(1);
        }
    }

    Runtime runtime;
    CharacterBody* body = nullptr;
    SceneObject* me = nullptr;
    BoxShape* groundShape = nullptr;
};

TEST_F(Character, FallsDownTheYAxisAtTheGamesGravityAndLands) {
    steps(1);
    const Vec3 start = me->position();
    steps(10);
    const float drop = start.y - me->position().y;
    // ½ g t² over 0.2 s is 0.2 m; three times Earth's gravity would be 0.6 m, and an x-up body would not
    // fall down y at all.
    EXPECT_GT(drop, 0.15f);
    EXPECT_LT(drop, 0.3f);
    EXPECT_NEAR(me->position().x, 0, 1e-3f);
    EXPECT_NEAR(me->position().z, 0, 1e-3f);
    EXPECT_FALSE(body->isGrounded);
    steps(100);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_NEAR(me->position().y, 0, 0.06f);
}

TEST_F(Character, WalksByItsMotionAndReportsTheGroundItStandsOn) {
    std::vector<CharacterHit> hits;
    body->onControllerHit = [&hits](const CharacterHit& h) { hits.push_back(h); };
    steps(120);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().collider, groundShape);
    EXPECT_NEAR(hits.back().normal.y, 1, 1e-3f);
    // Rays see the ground through it.
    RaycastHit hit;
    ASSERT_TRUE(runtime.scene().physics->raycast(me->position() + Vec3{0, 1, 0}, {0, -1, 0}, 5, hit));
    EXPECT_EQ(hit.collider, groundShape);
    walk({0, 0, 0.05f}, 20);
    EXPECT_NEAR(me->position().z, 1.0f, 0.05f);
    EXPECT_TRUE(body->isGrounded);
}

TEST_F(Character, JumpsFromTheGroundOnly) {
    steps(120);
    body->Jump(5);
    steps(10);
    EXPECT_GT(me->position().y, 0.5f);
    EXPECT_FALSE(body->isGrounded);
    const float high = me->position().y;
    body->Jump(5);  // in the air: nothing
    steps(1);
    EXPECT_LT(me->position().y, high + 0.12f);
}

TEST_F(Character, ClimbsSlopesUpToItsLimitOnly) {
    struct Case {
        float degrees;
        bool climbs;
    } cases[] = {{30, true}, {44, true}, {46, false}, {60, false}};
    for (const Case& c : cases) {
        SetUp();
        ramp(c.degrees);
        me->setPosition({0, 0.2f, 0});
        steps(60);
        walk({0.08f, 0, 0}, 150);
        EXPECT_EQ(me->position().y > 1.5f, c.climbs) << c.degrees << " degrees: at x " << me->position().x << ", y " << me->position().y;
    }
}

}  // namespace
}  // namespace th
