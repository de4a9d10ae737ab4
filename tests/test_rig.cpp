/*
 * Binds a component and its records to string names in the reflection registry, then assembles a
 * fixed scene whose objects point at one another. Registration and scene meet in the Play button,
 * whose binding names a component type and an operation as strings, so those strings must match
 * the registered ones. The scene is put together on its own and handed to the runtime as a whole
 * at the end.
 */
#include "tests/test_rig.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_button.h"

namespace th::test {

// One value for all rigs in the process, so a test that changes it leaves the change behind for
// later tests.
int32_t TestRig::fleetSize = 4;

void TestRig::onFrame() {
    ++frames;
    if (runtime().input().pressed("Escape")) ++escapes;
}

void TestRig::Say(std::string text) { logInfo(text); }

// Leaves `out` untouched when the name is unknown.
bool TestRig::getTuning(std::string_view name, OpArg& out) const {
    auto it = tuning.find(name);
    if (it == tuning.end()) return false;
    out = it->second;
    return true;
}

// Replaces existing entries only, and only with a value of the type already held: "throttle" holds
// a float, so a string for it returns false and 0.25 stays.
bool TestRig::setTuning(std::string_view name, const OpArg& in) {
    auto it = tuning.find(name);
    if (it == tuning.end() || it->second.index() != in.index()) return false;
    it->second = in;
    return true;
}

void TestRig::registerType() {
    // The numbers repeat Terrain's own values, which are not consecutive, so a change to the
    // enumeration has to be made here too.
    registerEnum<Terrain>("TestTerrain", {{"Mud", 0}, {"Sand", 1}, {"Snow", 5}});
    registerRecord<Wheel>("TestWheel").field("grip", &Wheel::grip).field("bolts", &Wheel::bolts);
    registerRecord<Axle>("TestAxle")
        .field("label", &Axle::label)
        .field("left", &Axle::left)
        .field("right", &Axle::right)
        .field("spares", &Axle::spares);
    // Writes to "fuel" go through setFuel, which clamps to 0..100, so 120 is stored as 100.
    // "cabName" is given a getter alone.
    registerComponent<TestRig>("TestRig")
        .field("gear", &TestRig::gear)
        .field("load", &TestRig::load)
        .field("lights", &TestRig::lights)
        .field("plate", &TestRig::plate)
        .field("offset", &TestRig::offset)
        .field("size", &TestRig::size)
        .field("paint", &TestRig::paint)
        .field("terrain", &TestRig::terrain)
        .field("front", &TestRig::front)
        .field("axles", &TestRig::axles)
        .field("panels", &TestRig::panels)
        .field("cab", &TestRig::cab)
        .field("label", &TestRig::label)
        .field("partner", &TestRig::partner)
        .field("honks", &TestRig::honks)
        .field("frames", &TestRig::frames)
        .field("escapes", &TestRig::escapes)
        .staticField("fleetSize", &TestRig::fleetSize)
        .property<float>("fuel", &TestRig::fuel, &TestRig::setFuel)
        .property<std::string>("cabName", &TestRig::cabName)
        .namedValues(&TestRig::getTuning, &TestRig::setTuning)
        .op("Honk", &TestRig::Honk)
        .op("SetGear", &TestRig::SetGear)
        .op("SetLoad", &TestRig::SetLoad)
        .op("Rename", &TestRig::Rename)
        .op("Drive", &TestRig::Drive)
        .op("Say", &TestRig::Say)
        .op("HonkAtCab", &TestRig::HonkAtCab);
}

void buildRigScene(Runtime& runtime) {
    auto scene = std::make_unique<Scene>("Test");
    Scene& s = *scene;

    SceneObject& parked = s.create("Parked");
    parked.setActive(false);
    auto& parkedRig = parked.addComponent<TestRig>();
    parkedRig.gear = 7;

    SceneObject& truck = s.create("Truck");
    truck.setTag("Player");
    truck.setLocalPosition({10, 0, 0});
    truck.setLocalRotation(Quat::euler({0, 90, 0}));
    SceneObject& cab = s.create("Cab", &truck);
    cab.setLocalPosition({0, 2, 0});

    SceneObject& hud = s.create("Hud");
    SceneObject& speed = s.create("Speed", &hud);
    speed.addComponent<TextLabel>().text = "0 km/h";
    SceneObject& pause = s.create("Pause", &hud);
    pause.addComponent<Button>();
    pause.setActive(false);
    SceneObject& final = s.create("Final", &hud);
    final.addComponent<Button>();
    SceneObject& play = s.create("Play", &hud);
    // The argument list is empty because Honk takes none.
    play.addComponent<Button>().onClick.bindings.push_back(Binding{&truck, "TestRig", "Honk", {}});
    SceneObject& target = s.create("Target", &hud);
    target.setLocalPosition({5, 1, -2});
    target.setLocalRotation(Quat::euler({0, 30, 0}));

    auto& rig = truck.addComponent<TestRig>();
    rig.gear = 3;
    rig.cab = &cab;
    rig.label = speed.getComponent<TextLabel>();
    rig.partner = &parkedRig;
    rig.panels = {&pause, &final};
    rig.front.label = "front";
    // Sets one nested value; the left wheel's grip stays 1 and the right wheel keeps its 5 bolts.
    rig.front.left.bolts = 6;
    rig.axles.resize(2);
    rig.axles[1].label = "rear";
    rig.axles[1].spares = {Wheel{0.75f, 4}, Wheel{0.5f, 8}};
    // Two default wheels, grip 1 and 5 bolts each, differ from the rear axle's spares, so a
    // mixed-up axle index shows.
    rig.axles[0].spares = {Wheel{}, Wheel{}};
    rig.terrain = Terrain::Sand;

    SceneObject& depot = s.create("Depot");
    depot.addComponent<TestRig>().plate = "TH-77";

    runtime.replaceScene(std::move(scene));
    // `scene` is empty after the move, so Depot is looked up through the runtime, which must
    // already hold the new scene.
    runtime.markSurvivor(*runtime.find("Depot"));
}

}  // namespace th::test
