#pragma once
// A small truck rig of test components, and a scene built from it in code, shared by the member path
// and script driver tests.
//
//   Parked (inactive)   TestRig  gear 7, partner none, cab none, label none
//   Truck (tag Player)  TestRig  gear 3, at [10, 0, 0] turned 90 degrees about y
//     Cab               at [0, 2, 0] below the truck
//   Hud
//     Speed             TextLabel "0 km/h"
//     Pause (inactive)  Button
//     Final             Button
//     Play              Button, clicks TestRig.Honk on Truck
//     Target            at [5, 1, -2] turned 30 degrees about y
//   Depot (survivor)    TestRig  plate "TH-77"
#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/core/runtime.h"
#include "platform/ui/ui_text_label.h"

namespace th::test {

enum class Terrain : int32_t { Mud = 0, Sand = 1, Snow = 5 };

struct Wheel {
    float grip = 1;
    int32_t bolts = 5;
};

struct Axle {
    std::string label;
    Wheel left, right;
    std::vector<Wheel> spares;
};

class TestRig : public Component {
public:
    // With the rig's records and enumeration.
    static void registerType();

    int32_t gear = 1;
    float load = 0.5f;
    bool lights = false;
    std::string plate = "TH-01";
    Vec3 offset;
    Vec2 size{2, 4};
    Color paint{1, 0.5f, 0, 1};
    Terrain terrain = Terrain::Mud;
    Axle front;
    std::vector<Axle> axles;
    std::vector<Ref<SceneObject>> panels;
    Ref<SceneObject> cab;
    Ref<TextLabel> label;
    Ref<TestRig> partner;
    int32_t honks = 0;
    int32_t frames = 0;
    int32_t escapes = 0;
    static int32_t fleetSize;
    std::map<std::string, OpArg, std::less<>> tuning{{"throttle", 0.25f}, {"horn", std::string("loud")}};

    float fuel() const { return fuel_; }
    void setFuel(float f) { fuel_ = f < 0 ? 0 : f > 100 ? 100 : f; }
    std::string cabName() const { return cab->name(); }  // throws when the cab is gone

    void onFrame() override;
    void Honk() { ++honks; }
    void SetGear(int32_t g) { gear = g; }
    void SetLoad(float l) { load = l; }
    void Rename(std::string p) { plate = std::move(p); }
    void Drive(Terrain t) { terrain = t; }
    void Say(std::string text);
    void HonkAtCab() { cab->setName("honked"); }

    bool getTuning(std::string_view name, OpArg& out) const;
    bool setTuning(std::string_view name, const OpArg& in);

private:
    float fuel_ = 40;
};

// Builds the scene above in `runtime`, live but not yet started.
void buildRigScene(Runtime& runtime);

}  // namespace th::test
