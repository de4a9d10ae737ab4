// The truck's dirt spray in mud and snow. Most cases run on a small level built in code: a level
// controller holding the mud drops and the mud-hit sound, two overlapping mud volumes, a snow volume
// and one of another tag, and a truck whose speed the test gives. The last case reverses the shipped
// truck through a mud patch of a shipped level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "levelplay/game_manager.h"
#include "levelplay/saved_keys.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene_files/scene_file.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/visual/particle_emitter.h"
#include "tests/test_support.h"
#include "world/effects_spawner.h"

namespace th {
namespace {

constexpr double kStep = 0.02;  // a frame of this length runs exactly one physics step

// Where the truck stands, along x: MudA spans -5..5 and MudB 1..11, so they overlap over 1..5.
const Vec3 kClear{-40, 0, 0};
const Vec3 kMud{-3, 0, 0};  // in MudA only
const Vec3 kBothMud{3, 0, 0};
const Vec3 kMudB{8, 0, 0};  // in MudB only
const Vec3 kSnow{40, 0, 0};
const Vec3 kOther{80, 0, 0};  // in the volume whose tag a case chooses

// What the small level has; a case leaves one out to see the spray cope without it.
struct Parts {
    bool levelController = true;
    bool drops = true;
    bool splash = true;
    bool firstChild = true;
    bool emitter = true;
    bool vehicleController = true;  // on the truck and on the convoy above it
};

class DirtSpray : public ::testing::Test {
protected:
    DirtSpray() : logStart(Log::get().nextSerial()) {
        test::registerTestTypes();
        Log::get().setEcho(false);
        AudioClips::get().add("mud_hit", 1);
        gameManager::instance.reset();
    }
    ~DirtSpray() override { gameManager::instance.reset(); }

    void build(const Parts& parts = {}, const std::string& otherTag = "Fail") {
        auto scene = std::make_unique<Scene>("GamePlay");
        Scene& s = *scene;
        volume(s, "MudA", "Mud", {0, 0, 0});
        volume(s, "MudB", "Mud", {6, 0, 0});
        volume(s, "Snow", "Snow", kSnow);
        volume(s, "Other", otherTag, kOther);

        // The level controller only holds the two references here: it never wakes up.
        SceneObject& controller = s.create("Controller");
        controller.setActive(false);
        gameManager& gm = controller.addComponent<gameManager>();
        drops = &s.create("MudDrops").addComponent<ScreenDropEffect>();
        splash = &s.create("MudHit").addComponent<AudioSource>();
        splash->clip = "mud_hit";
        splash->playOnAwake = false;
        if (parts.drops) gm.MudScreenFx = drops;
        if (parts.splash) gm.MudHit = splash;
        if (parts.levelController) gameManager::instance = &gm;

        // A convoy's controller above the truck's own: the nearest one gives the speed.
        SceneObject& convoy = s.create("Convoy");
        truck = &s.create("Truck", &convoy);
        truck->setPosition(kClear);
        if (parts.vehicleController) {
            convoy.addComponent<VehicleController>();
            vehicle = &truck->addComponent<VehicleController>();
        }
        SceneObject& sensor = s.create("DirtSpray", truck);
        sensor.setTag("Player");
        sensor.addComponent<RigidBody>().isKinematic = true;  // carries the sensor where the truck goes
        sensor.addComponent<BoxShape>().isTrigger = true;
        spawner = &sensor.addComponent<EffectsSpawner>();
        if (parts.firstChild) {
            SceneObject& particles = s.create("Particles", &sensor);
            if (parts.emitter) {
                emitter = &particles.addComponent<ParticleEmitter>();
                emitter->playOnAwake = false;
                emitter->loop = false;
                emitter->emissionRate = 30;
                emitter->lifetime = 1;
            }
        }
        runtime.replaceScene(std::move(scene));
        steps(2);
    }
    static void volume(Scene& s, const std::string& name, const std::string& tag, Vec3 at) {
        SceneObject& o = s.create(name);
        o.setTag(tag);
        o.setPosition(at);
        auto& box = o.addComponent<BoxShape>();
        box.isTrigger = true;
        box.size = {10, 4, 10};
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(kStep);
    }
    // The frame that copies a new speed still steps with the old one; the steps after it see the new.
    void setSpeed(float kmh) {
        vehicle->SetSpeed(kmh);
        steps(1);
    }
    // The truck goes to `place`; the first step there enters, the later ones stay.
    void moveTo(Vec3 place, int n = 3) {
        truck->setPosition(place);
        steps(n);
    }
    bool dirtFlies() const { return emitter->isPlaying(); }
    std::vector<std::string> errors() const { return test::errorsSince(logStart); }
    bool errorSays(const std::string& callback, const std::string& what) const {
        for (const std::string& e : errors())
            if (e.find("EffectsSpawner." + callback) != std::string::npos && e.find(what) != std::string::npos)
                return true;
        return false;
    }

    Runtime runtime;
    uint64_t logStart;
    SceneObject* truck = nullptr;
    VehicleController* vehicle = nullptr;
    EffectsSpawner* spawner = nullptr;
    ParticleEmitter* emitter = nullptr;
    ScreenDropEffect* drops = nullptr;
    AudioSource* splash = nullptr;
};

TEST_F(DirtSpray, DirtFliesAndTheDropsRunOnlyAboveFiveKmhInMudAndSnowAlike) {
    struct Case {
        float kmh;
        bool flies;
    };
    const Case cases[] = {{0, false}, {4.9f, false}, {5, false}, {5.01f, true}, {30, true}};
    for (Vec3 ground : {kMud, kSnow}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((ground == kMud ? "mud at " : "snow at ") + std::to_string(c.kmh) + " km/h");
            build();
            EXPECT_TRUE(emitter->loop);  // the spray runs for as long as it is kept playing
            setSpeed(c.kmh);
            moveTo(ground, 50);  // a second in the volume
            EXPECT_EQ(dirtFlies(), c.flies);
            EXPECT_EQ(drops->isPlaying(), c.flies);
            EXPECT_EQ(drops->playCount(), c.flies ? 49 : 0);  // every step but the entry
            // Played again every step, the emitter keeps its rate: 30 a second, each living a second.
            EXPECT_NEAR(emitter->particleCount(), c.flies ? 30 : 0, 1);

            // Speeding up starts it in place; slowing back down to the case's speed stops it again.
            setSpeed(30);
            steps(1);
            EXPECT_TRUE(dirtFlies());
            setSpeed(c.kmh);
            steps(1);
            EXPECT_EQ(dirtFlies(), c.flies);
            EXPECT_TRUE(errors().empty());
        }
    }
}

TEST_F(DirtSpray, TheNearestVehicleControllerGivesTheSpeed) {
    build();
    vehicle->SetSpeed(30);
    truck->parent()->getComponent<VehicleController>()->SetSpeed(0);
    moveTo(kMud);
    EXPECT_FLOAT_EQ(spawner->Speed, 30);
    EXPECT_TRUE(dirtFlies());
}

TEST_F(DirtSpray, EveryEntryPlaysTheSplashWhateverTheSpeed) {
    for (float kmh : {0.0f, 30.0f}) {
        for (Vec3 ground : {kMud, kSnow}) {
            SCOPED_TRACE((ground == kMud ? "mud at " : "snow at ") + std::to_string(kmh) + " km/h");
            build();
            setSpeed(kmh);
            moveTo(ground, 1);
            EXPECT_EQ(splash->playCount(), 1);
            EXPECT_TRUE(splash->isPlaying());
            EXPECT_FALSE(dirtFlies());  // the entry step only splashes
            steps(30);
            EXPECT_EQ(splash->playCount(), 1);  // staying is quiet
            EXPECT_EQ(dirtFlies(), kmh > 5);
            moveTo(kClear);
            ASSERT_TRUE(splash->isPlaying());
            EXPECT_GT(splash->time(), 0.5f);
            moveTo(ground, 1);
            EXPECT_EQ(splash->playCount(), 2);
            EXPECT_LT(splash->time(), 0.01f);  // from the start again
        }
    }
    // Into two volumes at once: two entries, two splashes.
    build();
    moveTo(kBothMud, 1);
    EXPECT_EQ(splash->playCount(), 2);
}

TEST_F(DirtSpray, LeavingStopsTheDirtAndTheDropsRunOutByThemselves) {
    build();
    setSpeed(30);
    moveTo(kMud, 30);
    ASSERT_TRUE(dirtFlies());
    const int32_t thrown = emitter->particleCount();
    const int32_t dropsPlayed = drops->playCount();
    moveTo(kClear, 1);
    EXPECT_FALSE(dirtFlies());
    EXPECT_EQ(emitter->particleCount(), thrown);  // what is out lives on
    EXPECT_TRUE(drops->isPlaying());              // the drops are never stopped here
    steps(50);
    EXPECT_EQ(emitter->particleCount(), 0);
    // They end by themselves, 1.5 s after the last step in the mud.
    EXPECT_TRUE(drops->isPlaying());
    steps(24);
    EXPECT_FALSE(drops->isPlaying());
    EXPECT_EQ(drops->playCount(), dropsPlayed);
    EXPECT_TRUE(errors().empty());
}

TEST_F(DirtSpray, OverlappingVolumesEachCountAndLeavingOneStopsTheDirtForAStep) {
    build();
    setSpeed(30);
    moveTo(kMud, 2);
    int32_t before = drops->playCount();
    steps(10);
    EXPECT_EQ(drops->playCount() - before, 10);
    moveTo(kBothMud, 2);
    before = drops->playCount();
    steps(10);
    EXPECT_EQ(drops->playCount() - before, 20);  // once a step for each volume

    // Out of MudB, still in MudA: MudB joined the world after MudA, so its exit comes after MudA's
    // stay in the same step and the dirt stops; the next step in MudA starts it again.
    moveTo(kMud, 1);
    EXPECT_FALSE(dirtFlies());
    steps(1);
    EXPECT_TRUE(dirtFlies());
    // Out of MudA into MudB only: the exit comes first, MudB's stay starts the dirt in the same step.
    moveTo(kBothMud, 2);
    moveTo(kMudB, 1);
    EXPECT_TRUE(dirtFlies());
    EXPECT_EQ(splash->playCount(), 3);  // MudA, MudB, MudB again; MudA was never left until now
}

TEST_F(DirtSpray, VolumesOfOtherTagsAreIgnored) {
    for (const char* tag : {"mud", "MUD", "Mud ", "snow", "Fail", "Untagged", "Player"}) {
        SCOPED_TRACE(std::string("tag \"") + tag + "\"");
        build({}, tag);
        setSpeed(30);
        moveTo(kOther, 20);
        EXPECT_FALSE(dirtFlies());
        EXPECT_EQ(drops->playCount(), 0);
        EXPECT_EQ(splash->playCount(), 0);

        // Neither staying slowly nor leaving stops dirt that is flying for another reason.
        emitter->Play();
        setSpeed(0);
        steps(5);
        EXPECT_TRUE(dirtFlies());
        moveTo(kClear);
        EXPECT_TRUE(dirtFlies());
    }
}

TEST_F(DirtSpray, AMissingReferenceEndsTheCallbackAndTheRestGoesOn) {
    struct Case {
        const char* name;
        Parts parts;
        const char* callback;  // the callback the log line names
        const char* missing;   // and what it found empty
        int splashes;          // heard on entering the mud
        bool flies;            // at 30 km/h in the mud
        int dropsPlayed;
    };
    Parts noLevel, noDrops, noSplash, noChild, noEmitter, noVehicle;
    noLevel.levelController = false;
    noDrops.drops = false;
    noSplash.splash = false;
    noChild.firstChild = false;
    noEmitter.emitter = false;
    noVehicle.vehicleController = false;
    const Case cases[] = {
        // Start ends before finding the truck's controller: the speed stays 0, each frame says so.
        {"no level controller", noLevel, "onStart", "gameManager", 0, false, 0},
        {"no mud drops", noDrops, "onTriggerStay", "MudCameraEffect", 1, true, 0},
        {"no mud-hit sound", noSplash, "onTriggerEnter", "AudioSource", 0, true, 14},
        {"no first child", noChild, "onStart", "Particle", 1, false, 0},
        {"a first child without an emitter", noEmitter, "onStart", "Particle", 1, false, 0},
        {"no vehicle controller above", noVehicle, "onFrame", "ThisController", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logStart = Log::get().nextSerial();
        vehicle = nullptr;
        emitter = nullptr;
        build(c.parts);
        if (vehicle) setSpeed(30);
        moveTo(kMud, 15);
        EXPECT_TRUE(errorSays(c.callback, c.missing));
        EXPECT_EQ(splash->playCount(), c.splashes);
        if (emitter) {
            EXPECT_EQ(dirtFlies(), c.flies);
        }
        EXPECT_EQ(drops->playCount(), c.dropsPlayed);
        moveTo(kClear);
    }
    // A missing piece ends only that callback: with everything in place the same level runs clean.
    logStart = Log::get().nextSerial();
    build();
    setSpeed(30);
    moveTo(kMud, 15);
    EXPECT_TRUE(dirtFlies());
    EXPECT_TRUE(errors().empty());
}

SceneObject* firstTagged(SceneObject& root, const std::string& tag) {
    if (root.tag() == tag) return &root;
    for (auto& child : root.children())
        if (SceneObject* found = firstTagged(*child, tag)) return found;
    return nullptr;
}

// The shipped truck, reversing at speed through the first mud patch of the shipped levels.
TEST(DirtSprayOnTheShippedTruck, ReversingThroughMudThrowsDirtAndSplashesOnce) {
    test::LiveGame game;
    AudioClips::get().add("mud_splash", 0.8);
    game.live.runtime.setSceneSource(SceneFileLoader(TRAILHAUL_SOURCE_CONTENT).source());
    SceneObject* patch = nullptr;
    gameManager* gm = nullptr;
    for (int level = 0; level < 15 && !patch; ++level) {
        SCOPED_TRACE("level index " + std::to_string(level));
        game.prefs.setInt(keys::Level_Number, level + 1);
        std::string error;
        ASSERT_TRUE(game.live.runtime.loadSceneNow("GamePlay", error)) << error;
        game.live.frames(1);
        gm = gameManager::instance.get();
        ASSERT_TRUE(gm);
        patch = firstTagged(*gm->AllLevelsData[gm->LevelNumber].Levels, "Mud");
    }
    ASSERT_TRUE(patch) << "no level has a mud patch";
    SceneObject& truck = *gm->SelectedPlayer;
    auto& particles = *truck.find("DirtSpray/Particles")->getComponent<ParticleEmitter>();
    const int32_t splashes = gm->MudHit->playCount();

    truck.setPosition(patch->position());
    truck.setRotation(patch->rotation());
    truck.getComponent<RigidBody>()->setVelocity(truck.forward() * -8.0f);  // backwards, 28.8 km/h
    game.live.frames(6);
    EXPECT_GT(truck.getComponent<VehicleController>()->speed(), 5);
    EXPECT_TRUE(particles.isPlaying());
    EXPECT_TRUE(gm->MudScreenFx->isPlaying());
    EXPECT_EQ(gm->MudHit->playCount(), splashes + 1);
    for (const std::string& e : game.errors())
        EXPECT_EQ(e.find("EffectsSpawner"), std::string::npos) << e;
}

}  // namespace
}  // namespace th
