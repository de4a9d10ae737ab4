// Physics: trigger volumes and who hears about them, falling and resting bodies, rays, ignored pairs,
// and colliders that are switched off, destroyed or carried into the survivors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Builds small scenes, advances them a fixed number of physics steps and compares what was heard,
// hit or moved with expected values. Probe components append each trigger call to the list this
// points at, which is the running fixture's own from SetUp to TearDown and null otherwise. A test
// empties that list with take(), so an expectation covers just the calls since the previous
// take(). Lists are compared in order, which makes the order in which a scene's objects and
// components are added part of what is tested.
std::vector<std::string>* g_calls = nullptr;

// Notes each trigger call its object gets, as "Volume enter Player" (object, call, other's tag).
class TriggerProbe : public Component {
public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    // Does nothing while no test is listening. It notes the other object's tag rather than its
    // name, so the expected lines read "Volume enter Player" for an object named Truck.
    void note(const char* what, Collider& other) {
        if (g_calls) g_calls->push_back(object().name() + " " + what + " " + other.tag());
    }
};

// Destroys whatever enters, at once.
class DestroyOnEnter : public Component {
public:
    // The other object is gone before this call returns, while the step is still handing out
    // trigger calls, so neither side may touch it afterwards.
    void onTriggerEnter(Collider& other) override { runtime().destroyImmediate(other.object()); }
};

// On entry, adds a probe to its own object: a component that has not started yet.
class AddProbeOnEnter : public Component {
public:
    void onTriggerEnter(Collider&) override { object().addComponent<TriggerProbe>(); }
};

}  // namespace

// The unnamed namespace is closed around this function because a member of test can only be
// defined in a namespace that encloses it. The probe types above remain visible here, as they
// belong to the same source file.
void test::registerPhysicsTestTypes() {
    registerComponent<TriggerProbe>("TriggerProbe");
    registerComponent<DestroyOnEnter>("DestroyOnEnter");
    registerComponent<AddProbeOnEnter>("AddProbeOnEnter");
}

namespace {

// Step counts in the tests translate to time through this: 25 steps are half a second and 50 are
// one second.
constexpr double kStep = 0.02;  // a frame of this length runs exactly one physics step

// None means the object gets no RigidBody at all, so its collider is static.
enum class Body { None, Dynamic, Kinematic };

class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        test::registerTestTypes();
        g_calls = &calls;
        Log::get().setEcho(false);
    }
    // Members are destroyed in reverse order, so calls goes before runtime. Clearing the pointer
    // here keeps a probe from writing to a dead list while the runtime takes its scene down.
    void TearDown() override { g_calls = nullptr; }

    // Fills the scene before it becomes the current one and then hands over ownership. The scene
    // object itself does not move, so pointers that fill stores in the test's locals stay good
    // until the next build or until their object is destroyed.
    Scene& build(const std::function<void(Scene&)>& fill) {
        auto scene = std::make_unique<Scene>("Test");
        fill(*scene);
        runtime.replaceScene(std::move(scene));
        return runtime.scene();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(kStep);
    }
    // Returns the calls so far and leaves the list empty, so a second take() with no step in
    // between gives nothing.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    // A box of the given size; with a body, one that gravity leaves alone unless asked.
    static SceneObject& box(Scene& s, const std::string& name, const std::string& tag, Vec3 position, Vec3 size,
                            bool trigger, Body body = Body::None, bool gravity = false) {
        SceneObject& o = s.create(name);
        o.setTag(tag);
        o.setPosition(position);
        if (body != Body::None) {
            auto& rb = o.addComponent<RigidBody>();
            rb.isKinematic = body == Body::Kinematic;
            // Without gravity a dynamic body stays where the test puts it, so overlaps depend on
            // positions alone.
            rb.useGravity = gravity;
        }
        auto& shape = o.addComponent<BoxShape>();
        shape.size = size;
        shape.isTrigger = trigger;
        return o;
    }

    Runtime runtime;
    std::vector<std::string> calls;
};

TEST_F(Physics, TriggerVolumeReportsEnterStayExitToBothSidesWithTheOthersTag) {
    SceneObject* truck = nullptr;
    build([&](Scene& s) {
        box(s, "Volume", "Fail", {0, 0, 0}, {2, 2, 2}, true).addComponent<TriggerProbe>();
        truck = &box(s, "Truck", "Player", {10, 0, 0}, {1, 1, 1}, false, Body::Dynamic);
        truck->addComponent<TriggerProbe>();
    });
    steps(1);
    EXPECT_TRUE(take().empty());

    truck->setPosition({0, 0, 0});
    steps(1);
    // The volume was added first and hears first. The step that reports an entry sends no stay;
    // that begins with the next one.
    EXPECT_EQ(take(), (std::vector<std::string>{"Volume enter Player", "Truck enter Fail"}));
    steps(2);
    // Two steps with two listeners make four calls, with both sides told in one step before the
    // next begins.
    EXPECT_EQ(take(), (std::vector<std::string>{"Volume stay Player", "Truck stay Fail", "Volume stay Player",
                                                "Truck stay Fail"}));
    EXPECT_EQ(truck->position(), (Vec3{0, 0, 0}));  // a trigger never pushes

    // A volume moved by code (a level placing its checkpoints) leaves the truck behind.
    runtime.scene().find("Volume")->setPosition({0, 10, 0});
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"Volume exit Player", "Truck exit Fail"}));
    steps(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(Physics, OverlapMeansTouchingNotNearlyTouching) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> volumeShape, bodyShape;
        Vec3 axis;
        float touching;  // distance between the two origins along `axis` at which the shapes touch
    };
    auto boxOf = [](Vec3 size) { return [size](SceneObject& o) { o.addComponent<BoxShape>().size = size; }; };
    auto sphereOf = [](float r) { return [r](SceneObject& o) { o.addComponent<SphereShape>().radius = r; }; };
    auto capsuleOf = [](float r, float h) {
        return [r, h](SceneObject& o) {
            auto& c = o.addComponent<CapsuleShape>();
            c.radius = r;
            c.height = h;
        };
    };
    // Touching distances are sums of half extents along the axis. The box and sphere give 1 + 0.5
    // = 1.5; the upright capsule of height 3, caps included, gives 1.5 + 0.5 = 2.
    const Case cases[] = {
        {"box volume, sphere", boxOf({2, 2, 2}), sphereOf(0.5f), {1, 0, 0}, 1.5f},
        {"capsule volume end to end, box", capsuleOf(0.5f, 3), boxOf({1, 1, 1}), {0, 1, 0}, 2.0f},
        {"sphere volume, capsule from above", sphereOf(1), capsuleOf(0.5f, 2), {0, 1, 0}, 2.0f},
        {"box volume, box on its side", boxOf({2, 2, 2}), boxOf({1, 1, 1}), {0, 0, 1}, 1.5f},
        // Here the bounds overlap well before the shapes do.
        {"capsule volume, sphere by its rounded top",
         [](SceneObject& o) {
             auto& c = o.addComponent<CapsuleShape>();
             c.height = 3;
             // With height 3 and radius 0.5 the cap's centre is 1 above the capsule's centre, so
             // shifting by -1 puts it on the origin and the two radii add up to 1.0. At that
             // distance the offset is about 0.71 on both x and y, where the bounds already overlap
             // by far.
             c.center = {0, -1, 0};  // the top cap is centred on the origin
         },
         sphereOf(0.5f), normalized({1, 1, 0}), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* truck = nullptr;
        build([&](Scene& s) {
            SceneObject& volume = s.create("Volume");
            volume.setTag("Fail");
            c.volumeShape(volume);
            // Asking for the base type finds whichever shape the case has added.
            volume.getComponent<Collider>()->isTrigger = true;
            truck = &s.create("Truck");
            truck->setTag("Player");
            // One centimetre beyond touching must stay silent and one centimetre inside must
            // report, so padding of a centimetre or more around a shape would fail here. For the
            // first case these distances are 1.51 and 1.49.
            truck->setPosition(c.axis * (c.touching + 0.01f));
            truck->addComponent<RigidBody>().useGravity = false;
            c.bodyShape(*truck);
            truck->addComponent<TriggerProbe>();
        });
        steps(2);
        EXPECT_TRUE(take().empty());
        truck->setPosition(c.axis * (c.touching - 0.01f));
        steps(1);
        EXPECT_EQ(take(), (std::vector<std::string>{"Truck enter Fail"}));
    }
}

TEST_F(Physics, OnlyStartedEnabledComponentsHearTriggers) {
    SceneObject* truck = nullptr;
    build([&](Scene& s) {
        SceneObject& volume = box(s, "Volume", "Fail", {0, 0, 0}, {2, 2, 2}, true);
        // The probe added during the entry misses that entry but hears the stay one step later.
        // The disabled probe below remains silent; if it did not, the volume would appear in the
        // first list and twice in the second.
        volume.addComponent<AddProbeOnEnter>();
        volume.addComponent<TriggerProbe>().setEnabled(false);
        truck = &box(s, "Truck", "Player", {10, 0, 0}, {1, 1, 1}, false, Body::Dynamic);
        truck->addComponent<TriggerProbe>();
    });
    steps(1);
    truck->setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"Truck enter Fail"}));
    steps(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"Volume stay Player", "Truck stay Fail"}));
}

TEST_F(Physics, APairReportsOnlyWithATriggerAndABody) {
    struct Side {
        bool trigger;
        Body body;
    };
    struct Case {
        const char* name;
        Side a, b;
        bool reports;
    };
    // A pair reports when at least one side is a trigger and at least one side has a body,
    // kinematic or dynamic. Which side brings which makes no difference, and one object may bring
    // both.
    const Case cases[] = {
        {"static trigger and static box", {true, Body::None}, {false, Body::None}, false},
        {"two static triggers", {true, Body::None}, {true, Body::None}, false},
        {"kinematic box and static box", {false, Body::Kinematic}, {false, Body::None}, false},
        {"static trigger and kinematic box", {true, Body::None}, {false, Body::Kinematic}, true},
        {"static trigger and dynamic box", {true, Body::None}, {false, Body::Dynamic}, true},
        {"static trigger and a body's trigger", {true, Body::None}, {true, Body::Kinematic}, true},
        {"a body's trigger and the static ground", {true, Body::Dynamic}, {false, Body::None}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build([&](Scene& s) {
            box(s, "A", "a", {0, 0, 0}, {2, 2, 2}, c.a.trigger, c.a.body).addComponent<TriggerProbe>();
            // B spans y from 0 to 1 inside A's -1 to 1, so the shapes overlap in every case and
            // silence can only come from the pairing rule.
            box(s, "B", "b", {0, 0.5f, 0}, {1, 1, 1}, c.b.trigger, c.b.body).addComponent<TriggerProbe>();
        });
        steps(1);
        auto expected = c.reports ? std::vector<std::string>{"A enter b", "B enter a"} : std::vector<std::string>{};
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(Physics, CollidersOfOneBodyNeverReportToEachOther) {
    build([&](Scene& s) {
        SceneObject& truck = box(s, "Truck", "Player", {0, 0, 0}, {2, 1, 4}, false, Body::Dynamic);
        truck.addComponent<TriggerProbe>();
        // The sensor is a child without a body of its own, so its collider belongs to the truck's
        // body. Both sit at the origin and overlap from the first step.
        SceneObject& sensor = s.create("Sensor", &truck);
        sensor.addComponent<BoxShape>().isTrigger = true;
        sensor.addComponent<TriggerProbe>();
    });
    steps(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(Physics, FallingBodyComesToRestOnAStaticBox) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& body)> shape;
        float restHeight;  // of the body's object, over a ground whose top is at 0.5
    };
    // The ground's top is at 0.5 and a default box reaches 0.5 below its centre, giving 1.0. An
    // offset of -1 puts the bottom 1.5 below the origin, giving 2.0; a child at -0.5 puts it 1.0
    // below, giving 1.5; a scale of 2 doubles the half height to 1, also giving 1.5.
    const Case cases[] = {
        {"box on the body's object", [](SceneObject& o) { o.addComponent<BoxShape>(); }, 1.0f},
        {"box offset below the origin",
         [](SceneObject& o) { o.addComponent<BoxShape>().center = {0, -1, 0}; }, 2.0f},
        {"box on a child object",
         [](SceneObject& o) {
             // The child has a shape but no body, so it must be carried by the parent's body with
             // its local offset applied.
             SceneObject& part = o.scene()->create("Chassis", &o);
             part.setLocalPosition({0, -0.5f, 0});
             part.addComponent<BoxShape>();
         },
         1.5f},
        {"box scaled by its object",
         [](SceneObject& o) {
             o.setLocalScale({2, 2, 2});
             o.addComponent<BoxShape>();
         },
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody* crate = nullptr;
        build([&](Scene& s) {
            box(s, "Ground", "Untagged", {0, 0, 0}, {20, 1, 20}, false);
            SceneObject& o = s.create("Crate");
            o.setPosition({0, 5, 0});
            crate = &o.addComponent<RigidBody>();
            c.shape(o);
        });
        steps(25);
        // Free fall for half a second.
        EXPECT_NEAR(crate->velocity().y, -PhysicsWorld::gravity * 0.5f, 0.05f);
        // It has dropped more than a metre from 5 but is not yet at the highest rest height, 2.0,
        // so the speed above is still that of an undisturbed fall.
        EXPECT_LT(crate->object().position().y, 4.0f);
        // Three more seconds let the crate land and settle before its height and speed are
        // checked.
        steps(150);
        EXPECT_NEAR(crate->object().position().y, c.restHeight, 0.03f);
        EXPECT_NEAR(crate->object().position().x, 0.0f, 0.03f);
        EXPECT_LT(length(crate->velocity()), 0.05f);
    }
}

TEST_F(Physics, ColliderThatLeavesEndsItsPairsWithoutExit) {
    struct Case {
        const char* name;
        std::function<void(Runtime&, SceneObject& truck)> leave;
        std::function<void(SceneObject& truck)> comeBack;  // empty: it is gone for good
    };
    const Case cases[] = {
        {"object deactivated", [](Runtime&, SceneObject& t) { t.setActive(false); },
         [](SceneObject& t) { t.setActive(true); }},
        {"collider disabled", [](Runtime&, SceneObject& t) { t.getComponent<BoxShape>()->setEnabled(false); },
         [](SceneObject& t) { t.getComponent<BoxShape>()->setEnabled(true); }},
        {"object destroyed at the end of the frame", [](Runtime& r, SceneObject& t) { r.destroy(t); }, nullptr},
        {"object destroyed at once", [](Runtime& r, SceneObject& t) { r.destroyImmediate(t); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* truck = nullptr;
        build([&](Scene& s) {
            box(s, "Volume", "Mud", {0, 0, 0}, {4, 4, 4}, true).addComponent<TriggerProbe>();
            truck = &box(s, "Truck", "Player", {0, 0, 0}, {1, 1, 1}, false, Body::Dynamic);
            truck->addComponent<TriggerProbe>();
        });
        steps(2);
        // The later checks mean nothing unless the pair was really established first, so the test
        // stops here if it was not.
        ASSERT_EQ(take().size(), 4u);  // enter and stay on both sides

        c.leave(runtime, *truck);
        steps(1);  // a deferred destruction still lets the truck stay through this frame's step
        auto during = take();
        // Only exits are ruled out here, because a stay is still allowed in the frame of a
        // deferred destruction.
        EXPECT_EQ(std::count_if(during.begin(), during.end(),
                                [](const std::string& s) { return s.find("exit") != std::string::npos; }),
                  0);
        steps(2);
        EXPECT_TRUE(take().empty());

        // A null entry makes an empty function, which tests false. In those cases truck no longer
        // points at a live object and must not be used.
        if (!c.comeBack) continue;
        c.comeBack(*truck);
        steps(1);
        // Coming back gives a new enter and not a stay, which shows that the old pair was
        // forgotten and not just paused.
        EXPECT_EQ(take(), (std::vector<std::string>{"Volume enter Player", "Truck enter Mud"}));
    }
}

TEST_F(Physics, CallbackMayDestroyTheOtherObject) {
    struct Case {
        const char* name;
        const char* destroyer;  // object that destroys what enters it
        std::vector<std::string> calls;
        const char* survivor;
    };
    const Case cases[] = {
        // The volume joined first, so it hears first; the truck is gone before it can hear anything.
        {"volume destroys the truck", "Volume", {"Volume enter Player"}, "Volume"},
        {"truck destroys the volume", "Truck", {"Volume enter Player", "Truck enter Fail"}, "Truck"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* truck = nullptr;
        Scene& s = build([&](Scene& sc) {
            SceneObject& volume = box(sc, "Volume", "Fail", {0, 0, 0}, {2, 2, 2}, true);
            volume.addComponent<TriggerProbe>();
            truck = &box(sc, "Truck", "Player", {10, 0, 0}, {1, 1, 1}, false, Body::Dynamic);
            truck->addComponent<TriggerProbe>();
            // Added after the probes, so the object's own probe notes the entry before the
            // destruction happens. That is why "Truck enter Fail" is still in the second case's
            // list.
            sc.find(c.destroyer)->addComponent<DestroyOnEnter>();
        });
        steps(1);
        truck->setPosition({0, 0, 0});
        steps(1);
        EXPECT_EQ(take(), c.calls);
        steps(2);
        // The survivor gets neither a stay nor an exit for the object that is gone.
        EXPECT_TRUE(take().empty());
        EXPECT_NE(s.find(c.survivor), nullptr);
        // Looks up whichever of the two is not the survivor; it must have left the scene.
        EXPECT_EQ(s.find(std::string(c.survivor) == "Volume" ? "Truck" : "Volume"), nullptr);
    }
}

TEST_F(Physics, RaycastHitsTheGroundAndPassesThroughTriggers) {
    struct Case {
        const char* name;
        std::function<Collider&(Scene&)> ground;
        float top;
    };
    const Case cases[] = {
        {"box", [](Scene& s) -> Collider& {
             return *box(s, "Ground", "Untagged", {0, 0, 0}, {20, 1, 20}, false).getComponent<BoxShape>();
         },
         0.5f},
        {"box scaled by its object", [](Scene& s) -> Collider& {
             SceneObject& g = box(s, "Ground", "Untagged", {0, 0, 0}, {20, 1, 20}, false);
             // Doubling the height moves the top from 0.5 to 1.0, so the ray has to meet the
             // scaled shape.
             g.setLocalScale({1, 2, 1});
             return *g.getComponent<BoxShape>();
         },
         1.0f},
        {"mesh", [](Scene& s) -> Collider& {
             SceneObject& g = s.create("Ground");
             g.setPosition({0, 1, 0});
             auto& mesh = g.addComponent<MeshShape>();
             mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
             // Both triangles are wound so that the cross product of their first two edges points
             // up, in line with the upward normal expected below.
             mesh.indices = {0, 2, 1, 0, 3, 2};
             return mesh;
         },
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* ground = nullptr;
        Scene& s = build([&](Scene& sc) {
            ground = &c.ground(sc);
            // Spans y from 3 to 7, right between the ray's start and the ground, so a ray that
            // stopped at triggers would report this box.
            box(sc, "Volume", "Fail", {0, 5, 0}, {4, 4, 4}, true);
        });
        // No step has run yet: the ray still sees what the scene holds.
        RaycastHit hit;
        // The direction has length 2, yet the distance below is expected in metres, so the length
        // of the direction must not scale the result. On the mesh, x = z = 1 lies on the diagonal
        // shared by its two triangles, so a gap along that seam would show as a miss.
        ASSERT_TRUE(s.physics->raycast({1, 10, 1}, {0, -2, 0}, 100, hit));
        EXPECT_EQ(hit.collider, ground);
        EXPECT_NEAR(hit.point.y, c.top, 1e-3f);
        EXPECT_NEAR(hit.point.x, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.distance, 10 - c.top, 1e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        // The range ends 1 m above the ground's top, so the limit must cut the ray short.
        EXPECT_FALSE(s.physics->raycast({1, 10, 1}, {0, -1, 0}, 9 - c.top, hit));
        EXPECT_FALSE(s.physics->raycast({1, 10, 1}, {0, 1, 0}, 100, hit));
    }
}

// A road on a test track is a box kilometres long: a ray meets its top where it is, not a few
// centimetres off as Bullet's iterative cast does; a log (capsule) and a boulder (sphere) likewise.
TEST_F(Physics, RaysMeetLongBoxesLogsAndBouldersExactly) {
    build([&](Scene& s) {
        // The top is at -0.5 + 0.5 = 0, and the box runs from z = -50 to 2950.
        box(s, "Road", "Untagged", {0, -0.5f, 1450}, {60, 1, 3000}, false);
        SceneObject& log = s.create("Log");
        log.setPosition({0, 0.5f, 40});
        // Turned onto its side, the log lies along x from -3.5 to 3.5 with its top at 0.5 + 0.5 =
        // 1. The ray at x = 2.5 meets the straight part, which ends at 3.
        log.setRotation(Quat::euler({0, 0, 90}));
        auto& capsule = log.addComponent<CapsuleShape>();
        capsule.radius = 0.5f;
        capsule.height = 7;
        SceneObject& boulder = s.create("Boulder");
        boulder.setPosition({10, 0, 80});
        boulder.addComponent<SphereShape>().radius = 1.5f;
    });
    steps(1);
    PhysicsWorld& world = *runtime.scene().physics;
    struct Case {
        Vec3 from;
        float height;
    } cases[] = {{{3, 5, 0.5f}, 0}, {{-27, 5, 2900}, 0}, {{17.3f, 5, 1333.3f}, 0}, {{2.5f, 5, 40}, 1}, {{10, 5, 80}, 1.5f}};
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(world.raycast(c.from, {0, -1, 0}, 20, hit)) << c.from.z;
        // A tenth of a millimetre is tight enough to tell an exact hit from an approximate one,
        // even at 2900 m along the road.
        EXPECT_NEAR(hit.point.y, c.height, 1e-4f) << c.from.x << " " << c.from.z;
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    }
}

TEST_F(Physics, RaycastNamesThePartOfABodyItHit) {
    Collider* left = nullptr;
    Collider* right = nullptr;
    Scene& s = build([&](Scene& sc) {
        SceneObject& truck = sc.create("Truck");
        // The parent carries the body but no shape; both boxes hang on children, and the hit must
        // name the child's collider.
        truck.addComponent<RigidBody>().isKinematic = true;
        SceneObject& l = sc.create("Left", &truck);
        l.setLocalPosition({-2, 0, 0});
        left = &l.addComponent<BoxShape>();
        SceneObject& r = sc.create("Right", &truck);
        r.setLocalPosition({2, 0, 0});
        right = &r.addComponent<BoxShape>();
    });
    RaycastHit hit;
    ASSERT_TRUE(s.physics->raycast({2, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, right);
    ASSERT_TRUE(s.physics->raycast({-2, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, left);
    // The boxes cover x from -2.5 to -1.5 and from 1.5 to 2.5, so a ray down the middle must pass
    // between them, though it is inside the bounds of the whole body.
    EXPECT_FALSE(s.physics->raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
}

TEST_F(Physics, IgnoredPairNeitherCollidesNorReports) {
    SceneObject* crate = nullptr;
    Scene& s = build([&](Scene& sc) {
        box(sc, "Ground", "Untagged", {0, 0, 0}, {20, 1, 20}, false);
        box(sc, "Volume", "Fail", {0, 3, 0}, {4, 4, 4}, true).addComponent<TriggerProbe>();
        // Starts inside the volume and falls towards the ground, so without the ignored pairs it
        // would report an entry and then land.
        crate = &box(sc, "Crate", "Player", {0, 3, 0}, {1, 1, 1}, false, Body::Dynamic, true);
        crate->addComponent<TriggerProbe>();
    });
    Collider& crateBox = *crate->getComponent<BoxShape>();
    // Both pairs are set before the first step, so no contact or entry can come about earlier.
    s.physics->ignoreCollision(crateBox, *s.find("Ground")->getComponent<BoxShape>());
    s.physics->ignoreCollision(crateBox, *s.find("Volume")->getComponent<BoxShape>());
    steps(60);
    // The ground's underside is at -0.5, so a centre below -1 means the crate has gone right
    // through it.
    EXPECT_LT(crate->position().y, -1.0f);
    EXPECT_TRUE(take().empty());
}

// A scene plays its physics the same however the scene before it ended: part of a step's time left
// over from the old scene is not carried into the new one.
TEST_F(Physics, ASceneLoadedAgainFallsTheSameWay) {
    // Runs a first scene for the given time, loads the same scene anew and returns how far down
    // its crate is after a fixed run. crate is set by both builds and ends up pointing into the
    // second scene.
    auto fallAfter = [&](double leftOver) {
        SceneObject* crate = nullptr;
        auto fill = [&](Scene& s) { crate = &box(s, "Crate", "Untagged", {0, 20, 0}, {1, 1, 1}, false, Body::Dynamic, true); };
        build(fill);
        runtime.frame(leftOver);  // ends between two steps
        build(fill);
        // 31 frames of 1/60 s make about 0.517 s, which is 25 whole steps. With 0.013 s left over
        // from a frame of 0.033 it would be about 0.530 s and 26 steps, so a carried remainder
        // shows up as a lower crate.
        for (int i = 0; i < 31; ++i) runtime.frame(1.0 / 60);
        return crate->position().y;
    };
    const float even = fallAfter(0.02), odd = fallAfter(0.033);
    // Makes sure the crate fell at all; two crates that hang still would also be equal.
    EXPECT_LT(even, 19);
    EXPECT_FLOAT_EQ(odd, even);
}

TEST_F(Physics, BodyCarriedIntoTheSurvivorsKeepsFalling) {
    struct Case {
        const char* name;
        bool loadAnotherScene;
    };
    for (const Case c : {Case{"same scene goes on", false}, Case{"another scene is loaded", true}}) {
        SCOPED_TRACE(c.name);
        SceneObject* crate = nullptr;
        build([&](Scene& s) {
            box(s, "Ground", "Untagged", {0, 0, 0}, {20, 1, 20}, false);
            crate = &box(s, "Crate", "Untagged", {0, 20, 0}, {1, 1, 1}, false, Body::Dynamic, true);
        });
        steps(1);
        const float before = crate->position().y;
        // Marking moves the crate out of the scene's physics world into the survivors' own, which
        // the two rays below tell apart.
        runtime.markSurvivor(*crate);
        if (c.loadAnotherScene) build([](Scene&) {});
        steps(30);
        EXPECT_LT(crate->position().y, before - 0.5f);

        RaycastHit hit;
        ASSERT_TRUE(runtime.survivors().physics->raycast({0, 30, 0}, {0, -1, 0}, 100, hit));
        EXPECT_EQ(hit.collider, crate->getComponent<BoxShape>());
        // When the same scene goes on, this ray still hits the ground, and in the empty scene it
        // may hit nothing. Either is fine as long as it is not the crate.
        if (runtime.scene().physics->raycast({0, 30, 0}, {0, -1, 0}, 100, hit)) {
            EXPECT_NE(hit.collider, crate->getComponent<BoxShape>());
        }
        // Loading a scene does not remove a survivor, so without this the first case's crate would
        // still be in the survivors' world during the second.
        runtime.destroyImmediate(*crate);
    }
}

TEST_F(Physics, BodyVelocityIsReachableByName) {
    RigidBody* crate = nullptr;
    build([&](Scene& s) {
        crate = box(s, "Crate", "Untagged", {0, 0, 0}, {1, 1, 1}, false, Body::Dynamic).getComponent<RigidBody>();
    });
    // Goes through the type registry, as code that knows a field just by its name would, and not
    // through the body's own methods.
    const FieldDesc* velocity = TypeRegistry::get().find("RigidBody")->findField("velocity");
    ASSERT_NE(velocity, nullptr);
    const Vec3 v{2, 0, 0};
    velocity->set(static_cast<Component*>(crate), &v);
    steps(50);
    // Set to 2 m/s with no gravity, the body covers 2 m in 50 steps, so the value written by name
    // really drives the body.
    EXPECT_NEAR(crate->object().position().x, 2.0f, 0.01f);
    Vec3 read{};
    velocity->get(static_cast<Component*>(crate), &read);
    EXPECT_NEAR(read.x, 2.0f, 1e-3f);
    // isTrigger belongs to the common Collider base, and it must also be found under the name of a
    // concrete shape.
    EXPECT_NE(TypeRegistry::get().find("CapsuleShape")->findField("isTrigger"), nullptr);
}

// The volumes a point lies in, as a wheel asks for the mud or snow under it: a turned, scaled patch
// counts up to a hair beyond its faces and not a hand's width beyond, inside its bounds or not; other
// shapes count too.
TEST_F(Physics, TriggersAtFindsTheVolumesAPointLiesIn) {
    build([&](Scene& s) {
        SceneObject& mud = box(s, "Mud", "Mud", {0, 0, 0}, {1, 1, 1}, true);
        mud.setLocalScale({4, 2, 10});
        mud.setRotation(Quat::euler({0, 90, 0}));  // 10 m along x, 4 m along z
        SceneObject& pond = s.create("Pond");
        pond.setPosition({20, 0, 0});
        pond.addComponent<SphereShape>().isTrigger = true;
        // Turned by 45 degrees, its faces are 1 m from the centre along the diagonals, while its
        // bounds reach about 1.41 along x and z.
        box(s, "Slope", "Snow", {40, 0, 0}, {2, 2, 2}, true).setRotation(Quat::euler({0, 45, 0}));
        // Shares its centre with the mud, so the lookup at the origin must leave it out and return
        // the mud alone.
        box(s, "Rock", "Untagged", {0, 0, 0}, {1, 1, 1}, false);  // solid: never a volume
    });
    steps(1);
    struct Case {
        Vec3 point;
        std::vector<std::string> found;
    };
    // The mud reaches 5 along x, 1 along y and 2 along z: 1 cm past a face still counts and 10 cm
    // does not. z = 4.5 would be inside if the turn were ignored. For the slope, an offset of
    // (0.6, 0.6) is 0.85 along the diagonal and inside, while (1, 1) is 1.41 and outside.
    const Case cases[] = {
        {{0, 0, 0}, {"Mud"}},          {{4.9f, 0.9f, 1.9f}, {"Mud"}}, {{5.01f, 0, 0}, {"Mud"}},
        {{0, 1.01f, 0}, {"Mud"}},      {{5.1f, 0, 0}, {}},            {{0, 0, 2.1f}, {}},
        {{0, 0, 4.5f}, {}},            {{20, 0.45f, 0}, {"Pond"}},    {{20, 0.6f, 0}, {}},
        {{40.6f, 0, 0.6f}, {"Slope"}}, {{41, 0, 1}, {}},  // the turned box's corner, not its bounds' corner
    };
    // Reused for all the points without being cleared here, so triggersAt has to replace the old
    // contents; otherwise the cases that expect nothing would see the previous point's volumes.
    std::vector<Collider*> found;
    for (const Case& c : cases) {
        runtime.scene().physics->triggersAt(c.point, found);
        std::vector<std::string> names;
        for (Collider* v : found) names.push_back(v->object().name());
        EXPECT_EQ(names, c.found) << "at " << c.point.x << ", " << c.point.y << ", " << c.point.z;
    }
}

}  // namespace
}  // namespace th
