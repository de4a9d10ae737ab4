// The driver's inverse kinematics: the two-bone reach (reached, straight when out of reach, lengths kept,
// bent the hint's way), the animator's pass over a small arm (weights, rest pose, a pose another animation
// set, rotation, a disabled animator), and IKControl's goal setting.
#include <gtest/gtest.h>

#include "cameras/ik_control.h"
#include "platform/core/scene_object.h"
#include "platform/visual/animator.h"
#include "platform/visual/two_bone_ik.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Compares by straight-line distance, so one tolerance covers x, y and z together. The bound is
// strict: a tolerance of 0 would fail even for identical points.
void expectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_LT(distance(a, b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

TEST(TwoBoneReach, ReachesKeepsLengthsAndBendsTheHintsWay) {
    // This limb is perfectly straight, so it has no bend of its own and only the hint can pick the
    // elbow's side. The bent limb below measures about 0.37 and 0.41.
    const TwoBoneChain hanging{{0, 1.4f, 0}, {0, 1.1f, 0}, {0, 0.83f, 0}};  // an arm: 0.30 and 0.27
    const TwoBoneChain bent{{0, 1, 0}, {0.3f, 1.2f, 0.1f}, {0.5f, 1.0f, 0.4f}};
    struct Case {
        const char* name;
        TwoBoneChain chain;
        Vec3 target, hint;
        // True when the target lies within the two lengths laid end to end. For the hanging arm
        // that is 0.57: "forward, elbow down" is about 0.46 from the root, "far ahead" is 2.
        bool reachable;
    } cases[] = {
        {"forward, elbow down", hanging, {0, 1.3f, 0.45f}, {0, -1, 0}, true},
        {"forward, elbow out", hanging, {0.1f, 1.2f, 0.4f}, {-1, 0, 0}, true},
        {"folded close", hanging, {0, 1.35f, 0.1f}, {0, -1, 0}, true},
        {"bent limb, knee forward", bent, {0.2f, 0.6f, 0.3f}, {0, 0, 1}, true},
        {"far ahead", hanging, {0, 1.4f, 2}, {0, -1, 0}, false},
        {"far below", bent, {0, -5, 0}, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured on the chain before solving, so the checks below catch a solver that stretches
        // or shrinks a bone to hit its target.
        const float upper = distance(c.chain.root, c.chain.mid), lower = distance(c.chain.mid, c.chain.end);
        const TwoBoneChain out = solveTwoBone(c.chain, c.target, c.hint);
        expectNear(out.root, c.chain.root, 1e-6f, "root");
        EXPECT_NEAR(distance(out.root, out.mid), upper, 1e-4f);
        EXPECT_NEAR(distance(out.mid, out.end), lower, 1e-4f);
        const Vec3 reach = normalized(c.target - c.chain.root);
        if (c.reachable) {
            expectNear(out.end, c.target, 1e-3f, "end");
            // The elbow or knee leaves the line of reach toward the hint.
            const Vec3 off = out.mid - c.chain.root;
            // Taking away the part along the reach leaves only the sideways offset of the middle
            // joint. The hint gets the same treatment, so a hint leaning along the reach cannot
            // sway the sign. For "forward, elbow down" the reach is about (0, -0.22, 0.98), and
            // the hint (0, -1, 0) becomes about (0, -0.95, -0.21).
            const Vec3 side = off - reach * dot(off, reach);
            EXPECT_GT(dot(side, c.hint - reach * dot(c.hint, reach)), 0.0f);
        } else {
            // Out of reach, the limb points at the target and stops at full length: "far ahead"
            // puts the middle at z 0.30 and the end at z 0.57, both at height 1.4.
            expectNear(out.end, c.chain.root + reach * (upper + lower), 1e-4f, "straight end");
            expectNear(out.mid, c.chain.root + reach * upper, 1e-4f, "straight middle");
        }
    }
}

// Hint and reach both run along +z, so the hint has no sideways part to choose a bend with. The
// middle joint starts at y 0.2 and has to stay on that side while the end is drawn in from 0.5 to
// 0.45.
TEST(TwoBoneReach, HintAlongTheReachKeepsThePresentBend) {
    const TwoBoneChain bent{{0, 0, 0}, {0, 0.2f, 0.3f}, {0, 0, 0.5f}};
    const TwoBoneChain out = solveTwoBone(bent, {0, 0, 0.45f}, {0, 0, 1});
    EXPECT_GT(out.mid.y, 0.0f);
    expectNear(out.end, {0, 0, 0.45f}, 1e-3f, "end");
}

TEST(TwoBoneReach, FromToRotationTurnsOneDirectionIntoTheOther) {
    // A right angle, the same direction at different lengths, exact opposites and a general pair.
    // For opposites the cross product is zero, so it cannot supply the turning axis. Lengths
    // differ on purpose: only directions count.
    const Vec3 pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, 5}}, {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}};
    for (auto& p : pairs) expectNear(fromToRotation(p[0], p[1]) * normalized(p[0]), normalized(p[1]), 1e-5f, "turned");
}

// A left arm hanging from a shoulder, named to an animator on the figure's root.
struct ArmFixture : ::testing::Test {
    // The local offsets stack into a straight arm with bones of 0.3 and 0.27. The rest position of
    // the hand is read after one frame, before a test has set a goal.
    void SetUp() override {
        test::registerTestTypes();
        shoulder.setLocalPosition({-0.2f, 1.4f, 0});
        elbow.setLocalPosition({0, -0.3f, 0});
        hand.setLocalPosition({0, -0.27f, 0});
        AnimatorLimb limb;
        limb.goal = AvatarIKGoal::LeftHand;
        limb.upper = &shoulder;
        limb.lower = &elbow;
        limb.end = &hand;
        animator.limbs.push_back(limb);
        live.frames(1);
        restHand = hand.position();
    }
    // Members are built in the order they are declared, and each object here needs the one above
    // it as parent or owner, so the order must not change.
    test::LiveRuntime live;
    SceneObject& figure = live.object("Figure");
    SceneObject& shoulder = live.object("UpperArmL", &figure);
    SceneObject& elbow = live.object("ForearmL", &shoulder);
    SceneObject& hand = live.object("HandL", &elbow);
    Animator& animator = figure.addComponent<Animator>();
    Vec3 restHand;
    // About 0.44 from a shoulder at (-0.2, 1.4, 0), inside the arm's 0.57, so full weight can put
    // the hand exactly on it.
    const Vec3 wheel{-0.3f, 1.25f, 0.4f};
};

TEST_F(ArmFixture, ReachesBlendsByWeightAndGoesBackToRest) {
    animator.SetIKPosition(AvatarIKGoal::LeftHand, wheel);
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    live.frames(1);
    expectNear(hand.position(), wheel, 1e-3f, "full weight");
    EXPECT_LT(elbow.position().y, shoulder.position().y) << "the elbow bends down";
    EXPECT_NEAR(distance(shoulder.position(), elbow.position()), 0.3f, 1e-4f);
    EXPECT_NEAR(distance(elbow.position(), hand.position()), 0.27f, 1e-4f);

    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.5f);
    live.frames(1);
    // The blend starts from the rest pose, not from the last frame's result. The hand was already
    // on the wheel, so blending from there would leave it at the wheel instead of halfway.
    expectNear(hand.position(), lerp(restHand, wheel, 0.5f), 1e-3f, "half weight");

    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
    live.frames(1);
    expectNear(hand.position(), restHand, 1e-5f, "weight 0: the rest pose");
    expectNear(elbow.position(), figure.position() + Vec3{-0.2f, 1.1f, 0}, 1e-5f, "rest elbow");
}

TEST_F(ArmFixture, PoseSetByAnotherAnimationIsKeptAndReachedFrom) {
    animator.SetIKPosition(AvatarIKGoal::LeftHand, wheel);
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    live.frames(1);
    // A walk's arm swing poses the shoulder between passes: that pose stands while the goal is let go.
    const Quat swung = Quat::angleAxis(-30, {1, 0, 0});
    // Set while the shoulder still holds the last pass's result. The next pass has to take this
    // rotation as the new pose to start from, not overwrite it with the rest pose it had stored.
    shoulder.setLocalRotation(swung);
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
    live.frames(1);
    EXPECT_EQ(shoulder.localRotation(), swung.normalizedQ());
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    live.frames(1);
    expectNear(hand.position(), wheel, 1e-3f, "reached from the swung pose");
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
    live.frames(1);
    EXPECT_EQ(shoulder.localRotation(), swung.normalizedQ()) << "back to the swung pose, not the one at start";
}

TEST_F(ArmFixture, WeightsAreClampedAndTheHandTurnsToTheTarget) {
    // The position weight is not set again below, so the clamped 1 is still in force when the
    // frame runs.
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 3);
    animator.SetIKRotationWeight(AvatarIKGoal::LeftHand, -1);
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(animator.GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.0f);
    const Quat grip = Quat::euler({-90, 20, 0});
    animator.SetIKRotation(AvatarIKGoal::LeftHand, grip);
    animator.SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
    animator.SetIKPosition(AvatarIKGoal::LeftHand, wheel);
    live.frames(1);
    // One matching axis would still let the hand spin about it, so a second, perpendicular axis is
    // needed to pin the whole rotation.
    expectNear(hand.rotation() * Vec3{0, -1, 0}, grip * Vec3{0, -1, 0}, 1e-4f, "fingers");
    expectNear(hand.rotation() * Vec3{1, 0, 0}, grip * Vec3{1, 0, 0}, 1e-4f, "knuckles");
}

TEST_F(ArmFixture, DisabledAnimatorRunsNoPass) {
    auto& ik = figure.addComponent<IKControl>();
    ik.player = &figure;
    // The animator is found through the player, so the player has to be assigned before this call.
    ik.onCreate();
    ik.ikActive = true;
    ik.IKPoints.leftHand = &live.object("Grip");
    ik.IKPoints.leftHand->setPosition(wheel);
    animator.setEnabled(false);
    live.frames(2);
    expectNear(hand.position(), restHand, 1e-6f, "hand");
    // Still 0 although the control is active with a grip assigned: its goal setting did not take
    // effect either, not just the limb solving.
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    animator.setEnabled(true);
    // One frame is enough, so the goals are set before the limbs are solved within the same pass.
    live.frames(1);
    expectNear(hand.position(), wheel, 1e-3f, "enabled again: the hand is on the grip");
}

// A character whose animator has no limbs: IKControl's goal setting alone.
struct IkControlFixture : ::testing::Test {
    void SetUp() override { test::registerTestTypes(); }
    IKControl& control(bool active) {
        auto& c = player.addComponent<IKControl>();
        c.player = &player;
        c.onCreate();
        c.ikActive = active;
        return c;
    }
    // Every goal at a known weight and target, to see which ones a pass touches.
    void preset(float weight) {
        // Relies on the goals being numbered from 0 without gaps. The target (9, 9, 9) is a marker
        // that no test assigns to a grip or pedal, so a goal that still holds it was not moved.
        for (int i = 0; i < kIkGoalCount; ++i) {
            const auto g = static_cast<AvatarIKGoal>(i);
            animator.SetIKPositionWeight(g, weight);
            animator.SetIKRotationWeight(g, weight);
            animator.SetIKPosition(g, {9, 9, 9});
        }
    }
    test::LiveRuntime live;
    SceneObject& player = live.object("Player");
    Animator& animator = player.addComponent<Animator>();
    SceneObject& pedal = live.object("Pedal");
};

TEST_F(IkControlFixture, ActiveWithOnlyTheLeftFootSetsEveryWeightAndMovesOnlyThatGoal) {
    auto& c = control(true);
    c.IKPoints.leftFoot = &pedal;
    pedal.setPosition({1, 2, 3});
    pedal.setRotation(Quat::euler({30, 0, 0}));
    // Neither 0 nor 1, so a weight that is raised or let go shows up as a change.
    preset(0.25f);
    live.frames(1);
    for (int i = 0; i < kIkGoalCount; ++i) {
        const auto g = static_cast<AvatarIKGoal>(i);
        EXPECT_EQ(animator.GetIKPositionWeight(g), 1.0f) << i;
        EXPECT_EQ(animator.GetIKRotationWeight(g), 1.0f) << i;
        // Weights go to 1 even for goals without a point, while their targets keep the marker.
        const Vec3 expected = g == AvatarIKGoal::LeftFoot ? Vec3{1, 2, 3} : Vec3{9, 9, 9};
        expectNear(animator.GetIKPosition(g), expected, 1e-6f, "goal " + std::to_string(i));
    }
    expectNear(animator.GetIKRotation(AvatarIKGoal::LeftFoot) * Vec3{0, 0, 1}, pedal.forward(), 1e-5f, "foot turned");
}

TEST_F(IkControlFixture, InactiveLetsGoOfTheRightHandOnly) {
    auto& c = control(false);
    // A point is assigned although the control is inactive, to show that its target is not copied:
    // the left hand keeps both its weight and the marker.
    c.IKPoints.leftHand = &pedal;
    preset(0.7f);
    live.frames(1);
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(animator.GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(g), 0.7f);
        EXPECT_FLOAT_EQ(animator.GetIKRotationWeight(g), 0.7f);
    }
    for (int i = 0; i < kIkGoalCount; ++i)
        expectNear(animator.GetIKPosition(static_cast<AvatarIKGoal>(i)), {9, 9, 9}, 1e-6f, "untouched target");
}

TEST_F(IkControlFixture, DisabledOrMissingAnimatorIsLeftAlone) {
    auto& c = control(true);
    c.IKPoints.leftHand = &pedal;
    preset(0.5f);
    animator.setEnabled(false);
    c.onAnimatorIk(0);  // as an IK pass would, were one to run
    // An active control with a usable animator would have raised this to 1 and moved the target to
    // the pedal.
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.5f);
    expectNear(animator.GetIKPosition(AvatarIKGoal::LeftHand), {9, 9, 9}, 1e-6f, "target");

    // Active but without an animator, the callback has to return without using one; the test
    // passes by getting through the call with the pointer still empty.
    auto& orphan = live.object("Orphan").addComponent<IKControl>();
    orphan.onCreate();  // no player: no animator
    orphan.ikActive = true;
    orphan.onAnimatorIk(0);
    EXPECT_FALSE(orphan.animator);
}

}  // namespace
}  // namespace th
