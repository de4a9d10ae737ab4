// Rotations, Euler angles and the transform hierarchy.
#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Rotation, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {350, 10, 0}, {10, 200, 300}, {0, 359, 0}};
    for (Vec3 e : cases) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        // Same rotation: the same image of two axes.
        expectNear(q * Vec3{0, 0, 1}, back * Vec3{0, 0, 1});
        expectNear(q * Vec3{0, 1, 0}, back * Vec3{0, 1, 0});
    }
    expectNear(Quat::euler({30, 45, 60}).eulerAngles(), {30, 45, 60});
}

TEST(Rotation, HeadingTurnsForwardTowardsRight) {
    expectNear(Quat::euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
    expectNear(Quat::euler({90, 0, 0}) * Vec3{0, 0, 1}, {0, -1, 0});  // pitch down
}

TEST(Rotation, LookRotationFacesThePoint) {
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{0, 1, 0}}) {
        expectNear(lookRotation(dir) * Vec3{0, 0, 1}, normalized(dir));
    }
    EXPECT_EQ(lookRotation({0, 0, 0}), Quat{});
}

TEST(Rotation, NlerpIsClampedAndTakesTheShortWay) {
    Quat a = Quat::euler({0, 350, 0});
    Quat b = Quat::euler({0, 10, 0});
    EXPECT_NEAR(nlerp(a, b, 0.5f).eulerAngles().y, 0, 1e-3);
    EXPECT_NEAR(nlerp(a, b, 2.0f).eulerAngles().y, 10, 1e-3);
}

TEST(Transform, ChildFollowsParentAndWorldPoseRoundTrips) {
    Runtime runtime;
    auto scene = std::make_unique<Scene>("T");
    SceneObject& parent = scene->create("Parent");
    SceneObject& child = scene->create("Child", &parent);
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalRotation(Quat::euler({0, 90, 0}));
    parent.setLocalScale({2, 2, 2});
    child.setLocalPosition({0, 0, 1});
    expectNear(child.position(), {12, 0, 0});
    child.setPosition({5, 5, 5});
    expectNear(child.position(), {5, 5, 5});
    child.setRotation(Quat::euler({0, 45, 0}));
    EXPECT_NEAR(child.rotation().eulerAngles().y, 45, 1e-3);
    // Moving under another parent keeps the world pose.
    SceneObject& other = scene->create("Other");
    other.setLocalPosition({-3, 0, 0});
    child.setParent(&other);
    expectNear(child.position(), {5, 5, 5});
    EXPECT_EQ(child.path(), "Other/Child");
    EXPECT_EQ(scene->find("Other/Child"), &child);
    EXPECT_EQ(scene->find("Parent/Child"), nullptr);
}

}  // namespace
}  // namespace th
