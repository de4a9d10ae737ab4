// Rotations, Euler angles and the transform hierarchy.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"

namespace th {
namespace {

// Checks rotations by where they carry axes, and world poses by hand-worked numbers or by a walk
// up the parent chain. Quaternions are mostly not compared with each other, since one rotation has
// several Euler triples and two quaternions of opposite sign. The transform tests build a small
// scene, change local or world values, and read the pose of a descendant. Where caching is at
// stake they read the pose before the change as well, so a stale value would show.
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
        // The z axis alone would miss a turn about z itself; the second axis catches it.
        expectNear(q * Vec3{0, 1, 0}, back * Vec3{0, 1, 0});
    }
    // The angles themselves can be compared here: all three lie below 90, so this triple comes
    // back unchanged.
    expectNear(Quat::euler({30, 45, 60}).eulerAngles(), {30, 45, 60});
}

TEST(Rotation, HeadingTurnsForwardTowardsRight) {
    expectNear(Quat::euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
    expectNear(Quat::euler({90, 0, 0}) * Vec3{0, 0, 1}, {0, -1, 0});  // pitch down
}

TEST(Rotation, LookRotationFacesThePoint) {
    // Directions need not be unit length: {1, 1, 1} is about 1.73 long, hence the normalized
    // right-hand side. Straight up is the awkward one, as it leaves no heading about the y axis.
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{0, 1, 0}}) {
        expectNear(lookRotation(dir) * Vec3{0, 0, 1}, normalized(dir));
    }
    // A zero vector gives no direction to face, so the default quaternion is expected, exactly.
    EXPECT_EQ(lookRotation({0, 0, 0}), Quat{});
}

TEST(Rotation, NlerpIsClampedAndTakesTheShortWay) {
    // From 350 to 10 is 20 degrees through 0 and 340 the other way, so halfway is 0 by the short
    // way and 180 by the long one.
    Quat a = Quat::euler({0, 350, 0});
    Quat b = Quat::euler({0, 10, 0});
    EXPECT_NEAR(nlerp(a, b, 0.5f).eulerAngles().y, 0, 1e-3);
    // A factor of 2 counts as 1 and ends on b; unclamped it would run on past 10.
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
    // Scale first, then rotation, then offset: (0, 0, 1) becomes (0, 0, 2), the quarter turn makes
    // it (2, 0, 0), and the parent's position adds 10 to x.
    expectNear(child.position(), {12, 0, 0});
    // A world position is taken back through the parent: (5, 5, 5) less (10, 0, 0), turned back
    // and halved, is a local (-2.5, 2.5, -2.5).
    child.setPosition({5, 5, 5});
    expectNear(child.position(), {5, 5, 5});
    child.setRotation(Quat::euler({0, 45, 0}));
    EXPECT_NEAR(child.rotation().eulerAngles().y, 45, 1e-3);
    // Moving under another parent keeps the world pose.
    SceneObject& other = scene->create("Other");
    other.setLocalPosition({-3, 0, 0});
    // Other is only shifted, so the child's local position has to become (8, 5, 5).
    child.setParent(&other);
    expectNear(child.position(), {5, 5, 5});
    EXPECT_EQ(child.path(), "Other/Child");
    EXPECT_EQ(scene->find("Other/Child"), &child);
    EXPECT_EQ(scene->find("Parent/Child"), nullptr);
}

// World poses are cached: each change anywhere up the chain must show in every descendant, read
// before and after the change, exactly as worked out from the local values.
TEST(Transform, CachedWorldPoseFollowsEveryChangeUpTheChain) {
    struct Case {
        const char* name;
        // The leaf is not passed in: it may change only through what stands above it.
        std::function<void(SceneObject& root, SceneObject& mid, SceneObject& other)> change;
    };
    const Case cases[] = {
        {"root moved", [](SceneObject& r, SceneObject&, SceneObject&) { r.setLocalPosition({4, -2, 7}); }},
        {"root turned", [](SceneObject& r, SceneObject&, SceneObject&) { r.setLocalRotation(Quat::euler({10, 80, 0})); }},
        {"root scaled", [](SceneObject& r, SceneObject&, SceneObject&) { r.setLocalScale({3, 1, 0.5f}); }},
        {"middle moved in world space", [](SceneObject&, SceneObject& m, SceneObject&) { m.setPosition({-5, 1, 2}); }},
        {"middle turned in world space",
         [](SceneObject&, SceneObject& m, SceneObject&) { m.setRotation(Quat::euler({0, 0, 45})); }},
        {"middle moved under another parent",
         [](SceneObject&, SceneObject& m, SceneObject& o) {
             m.setParent(&o);
             // Set after the new parent, this position is local to Other, which puts the middle
             // object at (-11, 1, 1) in the world.
             m.setLocalPosition({1, 1, 1});
         }},
        // Keeps its world position and rotation, not the root's scale, so the leaf moves.
        {"middle made a root", [](SceneObject&, SceneObject& m, SceneObject&) { m.setParent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        auto scene = std::make_unique<Scene>("T");
        SceneObject& root = scene->create("Root");
        SceneObject& mid = scene->create("Mid", &root);
        SceneObject& leaf = scene->create("Leaf", &mid);
        SceneObject& other = scene->create("Other");
        root.setLocalPosition({1, 2, 3});
        root.setLocalRotation(Quat::euler({0, 30, 0}));
        root.setLocalScale({2, 2, 2});
        mid.setLocalPosition({0, 1, 0});
        leaf.setLocalPosition({0, 0, 2});
        leaf.setLocalRotation(Quat::euler({20, 0, 0}));
        other.setLocalPosition({-10, 0, 0});
        other.setLocalRotation(Quat::euler({0, -90, 0}));
        // Read first, so the old poses are cached when the change comes.
        const Vec3 before = leaf.position();
        const uint64_t stamp = leaf.worldStamp();
        c.change(root, mid, other);

        // The leaf's world pose from the local values alone.
        Vec3 p = leaf.localPosition();
        Quat q = leaf.localRotation();
        Vec3 scale = leaf.localScale();
        for (const SceneObject* o = leaf.parent(); o; o = o->parent()) {
            // Works outwards from the nearest parent. Before any change, the leaf's (0, 0, 2)
            // becomes (0, 1, 2) under Mid, then (0, 2, 4) by Root's scale, (2, 2, 3.46) by its
            // turn and (3, 4, 6.46) by its position.
            p = o->localPosition() + o->localRotation() * scaled(o->localScale(), p);
            q = o->localRotation() * q;
            // Scales multiply axis by axis, with no regard to the rotations between them.
            scale = scaled(o->localScale(), scale);
        }
        expectNear(leaf.position(), p);
        expectNear(leaf.rotation() * Vec3{0, 0, 1}, q * Vec3{0, 0, 1});
        expectNear(leaf.lossyScale(), scale);
        expectNear(leaf.transformPoint({1, 0, 0}), p + q * scaled(scale, {1, 0, 0}));
        EXPECT_NE(leaf.worldStamp(), stamp);
        // Guards the test itself: if a change left the leaf in place, the position check above
        // would pass on a stale cache too.
        EXPECT_GT(distance(leaf.position(), before), 0.1f);
    }
}

TEST(Transform, WorldStampHoldsWhileNothingUpTheChainMoves) {
    Runtime runtime;
    auto scene = std::make_unique<Scene>("T");
    SceneObject& root = scene->create("Root");
    SceneObject& leaf = scene->create("Leaf", &root);
    SceneObject& other = scene->create("Other");
    const uint64_t stamp = leaf.worldStamp();
    // Other is no ancestor of the leaf, so neither moving it nor reading the leaf's position may
    // alter the stamp.
    other.setLocalPosition({1, 0, 0});
    leaf.position();
    EXPECT_EQ(leaf.worldStamp(), stamp);
    // The leaf sits at the root's origin and does not move, yet its world scale changes, and the
    // stamp has to show that.
    root.setLocalScale({1, 2, 1});
    EXPECT_NE(leaf.worldStamp(), stamp);
}

}  // namespace
}  // namespace th
