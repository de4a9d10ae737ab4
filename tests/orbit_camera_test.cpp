// The garage's orbit camera on a fixture built in code: a target, a camera circling it, and a probe
// that looks at the camera in the middle of each frame (after its start, before its late frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/rg_rotate_around.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace th {
namespace {

// What the camera looked like during onFrame, before its late frame moved it.
class OrbitProbe : public Component {
public:
    void onFrame() override {
        if (!camera) return;
        rotations.push_back(camera->rotation());
        positions.push_back(camera->position());
        dragging.push_back(RG_RotateAround::isDrag);
    }
    SceneObject* camera = nullptr;
    std::vector<Quat> rotations;
    std::vector<Vec3> positions;
    std::vector<bool> dragging;
};

}  // namespace

void test::registerOrbitCameraTestTypes() { registerComponent<OrbitProbe>("OrbitProbe"); }

namespace {

// Rotations compare by what they do to the axes, so q and -q are the same turn.
void expectSameTurn(Quat a, Quat b, const char* what = "") {
    for (Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        Vec3 p = a * axis, q = b * axis;
        EXPECT_NEAR(p.x, q.x, 1e-4f) << what;
        EXPECT_NEAR(p.y, q.y, 1e-4f) << what;
        EXPECT_NEAR(p.z, q.z, 1e-4f) << what;
    }
}

void expectNear(Vec3 a, Vec3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Where the camera stands for a heading and pitch.
Vec3 orbitPosition(float pitch, float heading, float distance, Vec3 target) {
    return Quat::euler({pitch, heading, 0}) * Vec3{0, 0, -distance} + target;
}

class OrbitCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RG_RotateAround::isDrag = false;
        target = &rt.object("Truck");
        target->setPosition(kTarget);
        camera = &rt.object("StoreCamera");
        camera->setRotation(Quat::euler({30, 40, 0}));
        cam = &camera->addComponent<RG_RotateAround>();
        cam->target = target;
        probe = &rt.object("Probe").addComponent<OrbitProbe>();
        probe->camera = camera;
    }
    void TearDown() override { RG_RotateAround::isDrag = false; }

    // The camera's own fields, read as scripts and scenes read them.
    template <class V>
    V& field(const char* name) {
        const FieldDesc* f = cam->type().findField(name);
        if (!f) throw std::logic_error(std::string("no field ") + name);
        return *static_cast<V*>(f->address(cam));
    }
    float heading() { return field<float>("x"); }
    float pitch() { return field<float>("y"); }
    Input& input() { return rt.runtime.input(); }
    // A pointer drag that has begun: pressed, moved once, and the drag heard.
    void beginMouseDrag() {
        input().pointerDown({500, 500});
        input().pointerMove({500, 500});
        rt.frames(1);
    }

    static constexpr Vec3 kTarget{2, 1, -3};
    test::LiveRuntime rt;
    SceneObject* target = nullptr;
    SceneObject* camera = nullptr;
    RG_RotateAround* cam = nullptr;
    OrbitProbe* probe = nullptr;
};

TEST_F(OrbitCameraTest, RegistersEveryFieldInOrderWithTheReleaseTimer) {
    std::vector<std::string> names;
    const ComponentType& type = *TypeRegistry::get().find("RG_RotateAround");
    for (const FieldDesc& f : type.fields) names.push_back(f.name + (f.isStatic ? " static" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"target", "distance", "xSpeed", "ySpeed", "yMinLimit", "yMaxLimit",
                                               "rotationSpeed", "x", "y", "isDrag static", "counter",
                                               "mouseDownPosition", "mouseUpPosition", "xMouseMoved",
                                               "yMouseMoved"}));
    EXPECT_NE(type.findOp("ReleaseTimer"), nullptr);
    RG_RotateAround fresh;
    EXPECT_EQ(fresh.distance, 10.0f);
    EXPECT_EQ(fresh.xSpeed, 250.0f);
    EXPECT_EQ(fresh.ySpeed, 120.0f);
    EXPECT_EQ(fresh.yMinLimit, -20.0f);
    EXPECT_EQ(fresh.yMaxLimit, 80.0f);
    EXPECT_EQ(fresh.rotationSpeed, 0.0f);
}

TEST(OrbitCameraClampAngle, BringsBackOneTurnThenClamps) {
    struct Case {
        float angle, min, max, expected;
    };
    const Case cases[] = {
        {30, -20, 80, 30},    {-20, -20, 80, -20}, {80, -20, 80, 80},   {90, -20, 80, 80},
        {-30, -20, 80, -20},  {350, -20, 80, 80},  // a pitch read as 350 is not taken for −10
        {370, -20, 80, 10},   {-370, -20, 80, -10}, {-725, -1000, 1000, -365}, {725, -1000, 1000, 365},
        {360, -1000, 1000, 360}, {-360, -1000, 1000, -360},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RG_RotateAround::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
}

TEST_F(OrbitCameraTest, StartTakesTheHeadingAndPitchFromTheObjectAndPlacesTheCamera) {
    RG_RotateAround::isDrag = true;
    RigidBody& body = camera->addComponent<RigidBody>();
    rt.frames(1);
    EXPECT_FALSE(probe->dragging.at(0));
    EXPECT_TRUE(body.freezeRotation);
    EXPECT_NEAR(heading(), 40.0f, 1e-3f);
    EXPECT_NEAR(pitch(), 30.0f, 1e-3f);
    expectSameTurn(probe->rotations.at(0), Quat::euler({30, 40, 0}));
    expectNear(probe->positions.at(0), orbitPosition(30, 40, 10, kTarget));
}

TEST_F(OrbitCameraTest, APitchBelowTheHorizonReadsAs350AndTheFirstLateFrameClampsItTo80) {
    camera->setRotation(Quat::euler({-10, 0, 0}));
    rt.frames(1);
    // Placed with 350 at start (the same turn as −10), then clamped to the top limit, not to −10.
    expectSameTurn(probe->rotations.at(0), Quat::euler({350, 0, 0}));
    expectNear(probe->positions.at(0), orbitPosition(-10, 0, 10, kTarget));
    EXPECT_FLOAT_EQ(pitch(), 80.0f);
    expectSameTurn(camera->rotation(), Quat::euler({80, 0, 0}));
    expectNear(camera->position(), orbitPosition(80, 0, 10, kTarget));
}

TEST_F(OrbitCameraTest, AMouseDragTurnsByThePointerAxesAndThePitchStaysWithinItsLimits) {
    rt.frames(1);
    beginMouseDrag();  // the drag is heard after this frame's late step: nothing turned yet
    EXPECT_TRUE(RG_RotateAround::isDrag);
    EXPECT_NEAR(heading(), 40.0f, 1e-3f);

    // 10 pixels right and 10 up: axes of 1, so the heading gains 250 × 0.02 and the pitch loses 120 × 0.02.
    input().pointerMove({510, 510});
    rt.frames(1);
    EXPECT_NEAR(heading(), 45.0f, 1e-3f);
    EXPECT_NEAR(pitch(), 27.6f, 1e-3f);
    expectNear(camera->position(), orbitPosition(27.6f, 45, 10, kTarget));

    // Far up and far down: each frame would turn the pitch by 120 degrees.
    for (float dy : {500.0f, 500.0f, -500.0f, -500.0f, -500.0f}) {
        Vec2 p = input().pointerPosition();
        input().pointerMove({p.x, p.y + dy});
        rt.frames(1);
        EXPECT_GE(pitch(), -20.0f) << dy;
        EXPECT_LE(pitch(), 80.0f) << dy;
        EXPECT_FLOAT_EQ(pitch(), dy > 0 ? -20.0f : 80.0f) << dy;
    }
}

TEST_F(OrbitCameraTest, WithLimitsWiderThanATurnAPitchPastATurnComesBackByOne) {
    cam->yMinLimit = -1000;
    cam->yMaxLimit = 1000;
    rt.frames(1);
    field<float>("y") = 400;
    rt.frames(1);
    EXPECT_FLOAT_EQ(pitch(), 40.0f);
    expectSameTurn(camera->rotation(), Quat::euler({40, 40, 0}));
}

TEST_F(OrbitCameraTest, TheHeadingIsNeitherWrappedNorClamped) {
    cam->rotationSpeed = 100;  // 100 × 1/60 × 250 × 0.02 = 8⅓ degrees a frame
    rt.frames(60);
    // The first frame's late step turns too: 60 steps from 40 degrees.
    EXPECT_NEAR(heading(), 40.0f + 500.0f, 1e-2f);
    EXPECT_NEAR(pitch(), 30.0f, 1e-3f);
    expectSameTurn(camera->rotation(), Quat::euler({30, 540, 0}));

    beginMouseDrag();
    float before = heading();
    for (int i = 0; i < 3; ++i) {
        Vec2 p = input().pointerPosition();
        input().pointerMove({p.x - 1000, p.y});  // axis −100: −500 degrees a frame
        rt.frames(1);
    }
    EXPECT_NEAR(heading(), before - 1500.0f, 1e-1f);
}

TEST_F(OrbitCameraTest, WithoutTurnOrDragTheCameraStaysPutButFollowsAMovingTarget) {
    rt.frames(3);
    const Vec3 offset = camera->position() - target->position();
    expectNear(offset, orbitPosition(30, 40, 10, {}));
    target->setPosition({20, 0, 5});
    rt.frames(1);
    expectNear(camera->position() - target->position(), offset);
    expectSameTurn(camera->rotation(), Quat::euler({30, 40, 0}));
    EXPECT_NEAR(heading(), 40.0f, 1e-3f);
}

struct ReleaseCase {
    const char* what;
    Vec2 travel;        // from press to release, in pixels
    bool dragsOnAFrame;  // the drag is still on the frame after the release
};

TEST_F(OrbitCameraTest, AShortOrStraightReleaseEndsTheDragAtOnceALongDiagonalOneAfterTheTimer) {
    const ReleaseCase cases[] = {
        {"4 across, 40 up", {4, 40}, false},
        {"40 across, 4 up", {40, -4}, false},
        {"no travel", {0, 0}, false},
        {"6 across, 6 down", {6, -6}, true},
        {"exactly 5 each way", {-5, 5}, true},
    };
    rt.frames(1);
    for (const ReleaseCase& c : cases) {
        input().pointerDown({300, 300});
        input().pointerMove({301, 301});
        rt.frames(1);
        ASSERT_TRUE(RG_RotateAround::isDrag) << c.what;
        input().pointerUp({300 + c.travel.x, 300 + c.travel.y});
        rt.frames(1);
        EXPECT_FLOAT_EQ(field<float>("xMouseMoved"), std::abs(c.travel.x)) << c.what;
        EXPECT_FLOAT_EQ(field<float>("yMouseMoved"), std::abs(c.travel.y)) << c.what;
        EXPECT_EQ(field<Vec3>("mouseDownPosition"), (Vec3{300, 300, 0})) << c.what;
        EXPECT_EQ(field<Vec3>("mouseUpPosition"), (Vec3{300 + c.travel.x, 300 + c.travel.y, 0})) << c.what;
        EXPECT_EQ(RG_RotateAround::isDrag, c.dragsOnAFrame) << c.what;
        EXPECT_EQ(cam->isInvoking("ReleaseTimer"), c.dragsOnAFrame) << c.what;
        if (!c.dragsOnAFrame) continue;
        // The timer first looks 0.02 s after the release: one frame on the drag still turns the camera.
        const float before = heading();
        input().pointerMove({input().pointerPosition().x + 10, input().pointerPosition().y});
        rt.frames(1);
        EXPECT_TRUE(RG_RotateAround::isDrag) << c.what;
        EXPECT_NEAR(heading(), before + 5.0f, 1e-3f) << c.what;
        rt.frames(1);
        EXPECT_FALSE(RG_RotateAround::isDrag) << c.what;
        EXPECT_GT(field<float>("counter"), 0.01f) << c.what;
        // It keeps repeating until the next drag cancels it.
        rt.frames(5);
        EXPECT_TRUE(cam->isInvoking("ReleaseTimer")) << c.what;
        input().pointerDown({300, 300});
        input().pointerMove({301, 301});
        rt.frames(1);
        EXPECT_FALSE(cam->isInvoking("ReleaseTimer")) << c.what;
        EXPECT_EQ(field<float>("counter"), 0.0f) << c.what;
        input().pointerUp({301, 301});
        rt.frames(1);
    }
}

TEST_F(OrbitCameraTest, OnATouchScreenTheFirstTouchTurnsAndTwoTouchesEndTheDrag) {
    rt.frames(1);
    input().touchDown(0, {200, 200});
    rt.frames(1);
    EXPECT_EQ(field<Vec3>("mouseDownPosition"), (Vec3{200, 200, 0}));
    input().touchMove(0, {201, 200});
    rt.frames(1);
    ASSERT_TRUE(RG_RotateAround::isDrag);
    const float h = heading(), p = pitch();
    // 10 pixels right and 5 up: the heading gains 10 × 250 × 0.008, the pitch loses 5 × 120 × 0.008.
    input().touchMove(0, {211, 205});
    rt.frames(1);
    EXPECT_NEAR(heading(), h + 20.0f, 1e-3f);
    EXPECT_NEAR(pitch(), p - 4.8f, 1e-3f);

    // A second finger ends the drag before the late step; the first finger's moves turn nothing more.
    input().touchDown(1, {600, 600});
    rt.frames(1);
    EXPECT_FALSE(RG_RotateAround::isDrag);
    EXPECT_NEAR(heading(), h + 20.0f, 1e-3f);
    input().touchMove(0, {260, 260});
    rt.frames(1);
    EXPECT_NEAR(heading(), h + 20.0f, 1e-3f);
    // Its drag is heard after the late step and sets the flag again, until the next frame ends it.
    EXPECT_TRUE(RG_RotateAround::isDrag);
    rt.frames(1);
    EXPECT_FALSE(RG_RotateAround::isDrag);
    EXPECT_NEAR(heading(), h + 20.0f, 1e-3f);
}

TEST_F(OrbitCameraTest, ADragWithNoFingerOnTheScreenTurnsNothing) {
    input().setTouchDevice(true);
    rt.frames(1);
    RG_RotateAround::isDrag = true;
    const float h = heading();
    input().pointerMove({900, 900});  // the pointer does not steer a touch screen's camera
    rt.frames(2);
    EXPECT_TRUE(RG_RotateAround::isDrag);
    EXPECT_NEAR(heading(), h, 1e-4f);
    expectNear(camera->position(), orbitPosition(30, 40, 10, kTarget));
}

TEST_F(OrbitCameraTest, WithoutATargetTheCameraStaysWhereItIs) {
    cam->target.reset();
    camera->setPosition({7, 7, 7});
    cam->rotationSpeed = 50;
    uint64_t serial = Log::get().nextSerial();
    rt.frames(3);
    expectNear(camera->position(), {7, 7, 7});
    expectSameTurn(camera->rotation(), Quat::euler({30, 40, 0}));
    EXPECT_NEAR(heading(), 40.0f, 1e-3f);
    // Only its start, which places the camera, misses the target.
    std::vector<std::string> errors = test::errorsSince(serial);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("RG_RotateAround.onStart"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("RG_RotateAround.target is empty"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace th
