// Particle emitters, the screen drop effect, and material properties by name.
#include <gtest/gtest.h>

#include "platform/core/reflection.h"
#include "platform/vehicle/screen_drop_effect.h"
#include "platform/visual/mesh_renderer.h"
#include "platform/visual/particle_emitter.h"
#include "platform/visual/sky_material.h"
#include "tests/test_support.h"

namespace th {
namespace {

// Checks emitters, screen drops and named properties on a live runtime that each test gets anew. A
// test builds its component on a scene object, calls Play or Stop, steps whole frames and then
// reads counts and flags. The arithmetic rests on a frame of 1/60 s, so at 60 particles a second
// one is born per frame. Time scale changes how much game time those same frames cover.
class Effects : public ::testing::Test {
protected:
    // 60 particles a second, each living one second.
    ParticleEmitter& emitter(bool loop, float duration = 1) {
        // Set up before its object is shown, as a scene file does, so it does not start by itself.
        SceneObject& o = live.object("Sparks");
        o.setActive(false);
        ParticleEmitter& e = o.addComponent<ParticleEmitter>();
        e.playOnAwake = false;
        e.loop = loop;
        e.emissionRate = 60;
        e.lifetime = 1;
        e.duration = duration;
        o.setActive(true);
        return e;
    }
    test::LiveRuntime live;
};

TEST_F(Effects, ParticlesBuildUpWhileEmittingAndLiveOutAfterStop) {
    ParticleEmitter& e = emitter(true);
    live.frames(10);
    EXPECT_EQ(e.particleCount(), 0);
    e.Play();
    live.frames(30);
    EXPECT_EQ(e.particleCount(), 30);
    live.frames(90);  // as many die each frame as are born
    EXPECT_EQ(e.particleCount(), 60);
    EXPECT_TRUE(e.isPlaying());
    e.Stop();
    EXPECT_FALSE(e.isPlaying());
    live.frames(30);
    // The 60 alive at the stop have ages spread over one second, so half a second takes the older
    // 30 and the next half the rest.
    EXPECT_EQ(e.particleCount(), 30);
    live.frames(30);
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(Effects, EmitterStartsByItselfWhenShownFirst) {
    ParticleEmitter& e = live.object("Exhaust").addComponent<ParticleEmitter>();
    EXPECT_TRUE(e.isPlaying());
    // Starting by itself happens once: after Stop, hiding and showing the object again must not
    // set it going.
    e.Stop();
    e.object().setActive(false);
    e.object().setActive(true);
    EXPECT_FALSE(e.isPlaying());
}

TEST_F(Effects, OneShotEmitterStopsAfterItsDuration) {
    ParticleEmitter& e = emitter(false, 0.5f);
    e.Play();
    // 0.5 s is 30 frames, so frame 29 still emits and frame 30 ends it. All 30 particles born by
    // then are younger than their one second, and the count stays 30 at the end.
    live.frames(29);
    EXPECT_TRUE(e.isPlaying());
    live.frames(1);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.particleCount(), 30);
    live.frames(60);
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(Effects, HiddenEmitterLosesItsParticles) {
    ParticleEmitter& e = emitter(true);
    e.Play();
    live.frames(20);
    // Without particles here, the zero after hiding would prove nothing.
    ASSERT_GT(e.particleCount(), 0);
    e.object().setActive(false);
    EXPECT_FALSE(e.isPlaying());
    EXPECT_EQ(e.particleCount(), 0);
}

TEST_F(Effects, ParticlesAgeOnScaledTime) {
    ParticleEmitter& e = emitter(true);
    e.Play();
    live.frames(30);
    e.Stop();
    live.clock().setTimeScale(0);
    // Ten seconds of real frames, ten times a particle's life, yet no game time passes and none of
    // them ages.
    live.frames(600);
    EXPECT_EQ(e.particleCount(), 30);
}

TEST_F(Effects, DropsRunForTheirDurationAfterTheLastPlay) {
    ScreenDropEffect& drops = live.object("Camera").addComponent<ScreenDropEffect>();
    EXPECT_FALSE(drops.isPlaying());
    drops.Play();
    live.frames(60);
    drops.Play();  // keeps them going: 1.5 s from here
    live.frames(89);
    EXPECT_TRUE(drops.isPlaying());
    live.frames(1);
    EXPECT_FALSE(drops.isPlaying());
    // Both calls count, although the second only prolonged a run already under way.
    EXPECT_EQ(drops.playCount(), 2);

    live.clock().setTimeScale(0);  // game time stands still: so do the drops
    drops.Play();
    live.frames(600);
    EXPECT_TRUE(drops.isPlaying());
    live.clock().setTimeScale(2);
    // At double speed 45 frames cover 45 × 2/60 = 1.5 s, the whole duration.
    live.frames(45);
    EXPECT_FALSE(drops.isPlaying());
}

TEST_F(Effects, MaterialPropertiesByName) {
    MeshRenderer& mesh = live.object("Beacon").addComponent<MeshRenderer>();
    // "_EmissionColor" and "_Color" reach the renderer's own fields, one checked by writing and
    // the other by reading. "_RimColor" is checked by name both ways, and a name that was not set
    // reads as all zeros.
    mesh.setColor("_EmissionColor", {1, 0, 0, 1});
    EXPECT_EQ(mesh.emissionColor, (Color{1, 0, 0, 1}));
    mesh.color = {0, 1, 0, 1};
    EXPECT_EQ(mesh.getColor("_Color"), (Color{0, 1, 0, 1}));
    mesh.setColor("_RimColor", {0, 0, 1, 1});
    EXPECT_EQ(mesh.getColor("_RimColor"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(mesh.getColor("_Unset"), (Color{0, 0, 0, 0}));

    // The sky rotator's property, read by name as a script does.
    SkyMaterial& sky = live.object("Sky").addComponent<SkyMaterial>();
    const ComponentType& type = *sky.type().namedValuesOwner();
    OpArg out;
    // A property not yet set is reported as absent, not as 0, so a reader can tell the two apart.
    EXPECT_FALSE(type.getNamed(sky, "_Rotation", out));
    ASSERT_TRUE(callOperation(sky, "SetFloat", {std::string("_Rotation"), 90}));
    ASSERT_TRUE(type.getNamed(sky, "_Rotation", out));
    EXPECT_EQ(out, OpArg{90.0f});
    EXPECT_FLOAT_EQ(sky.getFloat("_Rotation"), 90);
}

}  // namespace
}  // namespace th
