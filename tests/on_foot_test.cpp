// A character on foot: the walking axes, jumping, sliding down steep "Wall" surfaces and the healing
// step's effect, on the capsule body over a flat ground; and the run-time copies the heal effect is
// made from.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cameras/camera_index_change.h"
#include "cameras/controller.h"
#include "platform/core/log.h"
#include "platform/core/object_copy.h"
#include "platform/core/scene.h"
#include "platform/physics/character_body.h"
#include "platform/physics/collider.h"
#include "platform/ui/object_switch.h"
#include "platform/ui/ui_button.h"
#include "platform/visual/camera.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/stride_swing.h"
#include "tests/test_support.h"

namespace th {
namespace {

class OnFoot : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        Log::get().setEcho(false);
        for (const std::string& k : runtime.input().heldKeys()) runtime.input().keyUp(k);
        auto scene = std::make_unique<Scene>("Camp");
        SceneObject& ground = scene->create("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.addComponent<BoxShape>().size = {200, 1, 200};
        // Surfaces the character is told it touched, far from where it walks.
        wall = &scene->create("Slope");
        wall->setTag("Wall");
        wall->setPosition({0, 0, 80});
        wallShape = &wall->addComponent<BoxShape>();
        SceneObject& step = scene->create("Step3");
        step.setTag("Wall");
        step.setPosition({20, 0, 80});
        stepShape = &step.addComponent<BoxShape>();
        SceneObject& templates = scene->create("Templates");
        templates.setActive(false);
        heal = &scene->create("HealFX", &templates);
        heal->addComponent<MeshRenderer>().shape = MeshShapeKind::Sphere;

        me = &scene->create("Walker");
        me->setPosition({0, 0.05f, 0});
        body = &me->addComponent<CharacterBody>();
        walker = &me->addComponent<Controller>();
        walker->healFX = heal;
        fxPos = &scene->create("FXPos", me);
        runtime.replaceScene(std::move(scene));
        frames(30);  // settled on the ground
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame();
    }
    void hold(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) runtime.input().keyDown(k);
    }
    void touch(BoxShape& shape, Vec3 normal) { walker->OnControllerColliderHit({&shape, {}, normal}); }
    static Vec3 slopeNormal(float degrees) {
        const float a = degrees * kDegToRad;
        return {std::sin(a), std::cos(a), 0};
    }

    Runtime runtime;
    SceneObject* me = nullptr;
    SceneObject* wall = nullptr;
    SceneObject* heal = nullptr;
    SceneObject* fxPos = nullptr;
    BoxShape* wallShape = nullptr;
    BoxShape* stepShape = nullptr;
    CharacterBody* body = nullptr;
    Controller* walker = nullptr;
};

TEST_F(OnFoot, WalksAtMoveSpeedInAnyDirectionAndFacesIt) {
    struct Case {
        std::vector<std::string> keys;
        float x, z;
    } cases[] = {
        {{"D"}, 6, 0},
        {{"Left"}, -6, 0},
        {{"W", "D"}, 4.2426f, 4.2426f},  // 6 along the diagonal, not 8.49
        {{"Down", "A"}, -4.2426f, -4.2426f},
        {{"A", "D"}, 0, 0},  // both ways cancel out
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(body->isGrounded);
        const Quat facing = me->rotation();
        const Vec3 start = me->position();
        hold(c.keys);
        frames(60);
        EXPECT_NEAR(walker->moveDirection.x, c.x, 1e-3f) << c.keys[0];
        EXPECT_NEAR(walker->moveDirection.z, c.z, 1e-3f) << c.keys[0];
        // A second of walking on level ground covers about moveSpeed metres.
        const Vec3 moved = me->position() - start;
        EXPECT_NEAR(std::hypot(moved.x, moved.z), std::hypot(c.x, c.z), 0.25f) << c.keys[0];
        if (c.x == 0 && c.z == 0) {
            EXPECT_NEAR(dot(me->forward(), facing * Vec3{0, 0, 1}), 1, 1e-4f);  // no input: facing kept
        } else {
            EXPECT_NEAR(dot(me->forward(), normalized(Vec3{c.x, 0, c.z})), 1, 1e-3f) << c.keys[0];
        }
    }
}

TEST_F(OnFoot, StandingStillCarriesOnlyGravitysStepDownward) {
    frames(1);
    const float dt = 1.0f / 60;
    EXPECT_NEAR(walker->moveDirection.y, -20 * dt, 1e-5f);
    EXPECT_TRUE(body->isGrounded);
    EXPECT_NEAR(me->position().y, 0, 0.06f);
}

TEST_F(OnFoot, AHeldJumpJumpsAgainOnEveryLanding) {
    hold({"Space"});
    int takeoffs = 0;
    float highest = 0;
    bool wasGrounded = body->isGrounded;
    for (int i = 0; i < 60 * 3; ++i) {
        frames(1);
        if (wasGrounded && !body->isGrounded) ++takeoffs;
        wasGrounded = body->isGrounded;
        highest = std::max(highest, me->position().y);
    }
    // 8 m/s up against 20 m/s²: 0.8 s in the air and 1.6 m high.
    EXPECT_GE(takeoffs, 3);
    EXPECT_LE(takeoffs, 4);
    EXPECT_NEAR(highest, 1.6f, 0.15f);
    runtime.input().keyUp("Space");
    frames(90);
    EXPECT_TRUE(body->isGrounded);
}

TEST_F(OnFoot, SlidesOnlyOnWallSurfacesSteeperThanTheSlopeLimit) {
    body->slopeLimit = 45;
    struct Case {
        float degrees;
        bool slides;
    } cases[] = {{45, false}, {46, true}, {10, false}, {70, true}};
    const float dt = 1.0f / 60;
    for (const Case& c : cases) {
        touch(*wallShape, slopeNormal(c.degrees));
        frames(1);
        EXPECT_EQ(walker->isOnSlope, c.slides) << c.degrees;
        // The frame's move, still waiting for the next physics step: straight downhill, sin(slope) × slideSpeed.
        const float s = std::sin(c.degrees * kDegToRad), co = std::cos(c.degrees * kDegToRad);
        const Vec3 expected = c.slides ? Vec3{s * co, -s * s, 0} * (3 * dt) : Vec3{};
        EXPECT_NEAR(body->motion.x, expected.x, 1e-5f) << c.degrees;
        EXPECT_NEAR(body->motion.y, expected.y, 1e-5f) << c.degrees;
    }
    // The steep record stays while the character stands on untagged ground.
    frames(20);
    EXPECT_TRUE(walker->isOnSlope);
}

TEST_F(OnFoot, OnlyWallTaggedSurfacesAreRecorded) {
    wall->setTag("Untagged");
    touch(*wallShape, slopeNormal(60));
    EXPECT_EQ(walker->hitNormal, (Vec3{0, 0, 0}));
    stepShape->object().setTag("Untagged");
    touch(*stepShape, slopeNormal(0));
    EXPECT_FALSE(walker->isHealing);  // an untagged "Step3" heals nobody
    EXPECT_EQ(fxPos->childCount(), 0u);
}

TEST_F(OnFoot, TheHealingStepShowsOneEffectPerOneAndNineTenthSeconds) {
    int shown = 0;
    ObjectId last;
    // Standing on the step: it is touched every frame for five seconds.
    for (int i = 0; i < 300; ++i) {
        touch(*stepShape, {0, 1, 0});
        EXPECT_LE(fxPos->childCount(), 1u);
        if (walker->fx && walker->fx.objectId() != last) {
            ++shown;
            last = walker->fx.objectId();
            EXPECT_EQ(walker->fx->parent(), fxPos);
            EXPECT_TRUE(walker->fx->activeInHierarchy());
            EXPECT_EQ(walker->fx->getComponent<MeshRenderer>()->shape, MeshShapeKind::Sphere);
        }
        frames(1);
    }
    EXPECT_EQ(shown, 3);  // at 0, 1.9 and 3.8 s
    EXPECT_TRUE(heal->live());  // the template stays
    frames(120);
    EXPECT_FALSE(walker->isHealing);
    EXPECT_FALSE(walker->fx);
    EXPECT_EQ(fxPos->childCount(), 0u);
}

TEST_F(OnFoot, AnyLeanOfThePadsStickWalksAtFullSpeed) {
    runtime.input().setPadAxis("Horizontal", 0.5f);
    frames(1);
    EXPECT_NEAR(walker->moveDirection.x, 6, 1e-4f);  // raw direction: any lean walks at full speed
    EXPECT_TRUE(runtime.input().axesInUse());
}

// The walking figure's limbs: at rest standing, swinging against each other while walking, back to rest
// once it stops.
TEST_F(OnFoot, TheFiguresLegsSwingWhileItWalksAndRestWhenItStands) {
    SceneObject& legL = runtime.createObject("ThighL", me);
    SceneObject& legR = runtime.createObject("ThighR", me);
    auto& swing = me->addComponent<StrideSwing>();
    swing.leftLeg = &legL;
    swing.rightLeg = &legR;
    frames(10);
    auto pitch = [](const SceneObject& o) { return (o.localRotation() * Vec3{0, -1, 0}).z; };  // + forward
    EXPECT_NEAR(pitch(legL), 0, 1e-4f);
    hold({"D"});
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_NEAR(pitch(legL), -pitch(legR), 1e-4f);  // one forward as the other goes back
        most = std::max(most, std::fabs(pitch(legL)));
    }
    EXPECT_GT(most, std::sin(25 * kDegToRad));
    runtime.input().keyUp("D");
    frames(90);
    EXPECT_NEAR(pitch(legL), 0, 1e-4f);
    EXPECT_NEAR(pitch(legR), 0, 1e-4f);
}

// Copies of objects: the subtree, its values, references inside it following the copy.
TEST(ObjectCopy, CopiesTheSubtreeWithItsValuesAndReferencesFollowTheCopy) {
    test::registerTestTypes();
    Log::get().setEcho(false);
    Runtime runtime;
    auto scene = std::make_unique<Scene>("Copies");
    SceneObject& outside = scene->create("Outside");
    outside.addComponent<ObjectSwitch>();
    auto& outsideCamera = outside.addComponent<Camera>();
    SceneObject& templ = scene->create("Sign");
    templ.setTag("Wall");
    templ.setLocalPosition({1, 2, 3});
    SceneObject& face = scene->create("Face", &templ);
    face.addComponent<ObjectSwitch>();
    face.addComponent<MeshRenderer>().color = {0.2f, 0.4f, 0.6f, 1};
    auto& faceCamera = face.addComponent<Camera>();
    SceneObject& hidden = scene->create("Hidden", &templ);
    hidden.setActive(false);
    auto& button = templ.addComponent<Button>();
    button.onClick.bindings.push_back(Binding{&face, "ObjectSwitch", "Hide", {}});
    button.onClick.bindings.push_back(Binding{&outside, "ObjectSwitch", "Hide", {}});
    auto& list = templ.addComponent<CameraIndexChange>();
    list.cameras = {&faceCamera, &outsideCamera};
    SceneObject& place = scene->create("Place");
    runtime.replaceScene(std::move(scene));

    SceneObject& copy = copyObject(runtime, templ, &place);
    EXPECT_EQ(copy.parent(), &place);
    EXPECT_EQ(copy.name(), "Sign");
    EXPECT_EQ(copy.tag(), "Wall");
    EXPECT_EQ(copy.localPosition(), (Vec3{1, 2, 3}));
    ASSERT_EQ(copy.childCount(), 2u);
    SceneObject& faceCopy = *copy.child(0);
    EXPECT_TRUE(faceCopy.activeInHierarchy());
    EXPECT_FALSE(copy.child(1)->activeSelf());
    EXPECT_EQ(faceCopy.getComponent<MeshRenderer>()->color, (Color{0.2f, 0.4f, 0.6f, 1}));
    // Inside the subtree a reference follows the copy; outside it, it is kept.
    auto& listCopy = *copy.getComponent<CameraIndexChange>();
    ASSERT_EQ(listCopy.cameras.size(), 2u);
    EXPECT_EQ(listCopy.cameras[0].get(), faceCopy.getComponent<Camera>());
    EXPECT_NE(listCopy.cameras[0].get(), &faceCamera);
    EXPECT_EQ(listCopy.cameras[1].get(), &outsideCamera);
    copy.getComponent<Button>()->onClick.invoke();
    EXPECT_FALSE(faceCopy.activeSelf());
    EXPECT_TRUE(face.activeSelf());  // the template is untouched
    EXPECT_FALSE(outside.activeSelf());
    // The copy is a live object of its own.
    const ObjectId copied = faceCopy.id();
    runtime.destroy(copy);
    runtime.frame();
    EXPECT_FALSE(ObjectSlots::alive(copied));
    EXPECT_TRUE(templ.live());
}

}  // namespace
}  // namespace th
