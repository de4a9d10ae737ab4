// Where particles are at a given age: the pure placement the window edition draws from, and the poses
// an emitter's batches keep for it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/visual/particle_emitter.h"
#include "platform/visual/particle_motion.h"
#include "tests/test_support.h"

namespace th {
namespace {

ParticleBatch batchAt(Vec3 origin, Quat rotation = {}, uint32_t serial = 7, double bornAt = 3.0) {
    ParticleBatch b;
    b.bornAt = bornAt;
    b.count = 50;
    b.serial = serial;
    b.origin = origin;
    b.rotation = rotation;
    return b;
}

// The point in the emitter's own frame: where a particle stands relative to its box.
Vec3 toLocal(const ParticleBatch& b, Vec3 world) { return b.rotation.inverse() * (world - b.origin); }

TEST(ParticleMotion, SameParticleSameAgeSamePlaceAndNeighboursDiffer) {
    ParticleLook look;
    look.boxSize = {4, 2, 6};
    look.speed = 3;
    const ParticleBatch b = batchAt({10, 0, -5});
    const ParticleSample a1 = sampleParticle(look, b, 3, 0.4f, 1.0f);
    const ParticleSample a2 = sampleParticle(look, b, 3, 0.4f, 1.0f);
    EXPECT_EQ(a1.position, a2.position);
    EXPECT_EQ(a1.size, a2.size);
    EXPECT_EQ(a1.color, a2.color);

    // Neighbouring particles, and the same index in the next batch, are elsewhere.
    EXPECT_GT(distance(a1.position, sampleParticle(look, b, 4, 0.4f, 1.0f).position), 0.01f);
    EXPECT_GT(distance(a1.position, sampleParticle(look, batchAt({10, 0, -5}, {}, 8), 3, 0.4f, 1.0f).position), 0.01f);
    EXPECT_NE(particleSeed(7, 3), particleSeed(3, 7));
}

TEST(ParticleMotion, BornInsideTheTurnedBoxAndSpreadOverIt) {
    struct Case {
        ParticleStyle style;
        Vec3 box, center;
    };
    const Case cases[] = {
        {ParticleStyle::Dust, {4, 2, 6}, {0, 0, 0}},
        {ParticleStyle::Rain, {30, 20, 30}, {0, -15, 0}},
        {ParticleStyle::Snow, {8, 1, 8}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        ParticleLook look;
        look.style = c.style;
        look.boxSize = c.box;
        look.center = c.center;
        const ParticleBatch b = batchAt({5, 1, 2}, Quat::euler({0, 90, 0}));
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (uint32_t i = 0; i < 400; ++i) {
            Vec3 p = toLocal(b, sampleParticle(look, b, i, 0.0f, 1.0f).position) - c.center;
            // Snow's sway puts a flake up to 0.6 m off its birth point even at age 0.
            const float slack = c.style == ParticleStyle::Snow ? 0.61f : 1e-3f;
            ASSERT_LE(std::fabs(p.x), c.box.x / 2 + slack);
            ASSERT_LE(std::fabs(p.y), c.box.y / 2 + slack);
            ASSERT_LE(std::fabs(p.z), c.box.z / 2 + slack);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Filled, not bunched in one corner.
        EXPECT_GT(hi.x - lo.x, 0.8f * c.box.x);
        EXPECT_GT(hi.z - lo.z, 0.8f * c.box.z);
    }
}

TEST(ParticleMotion, SprayLeavesFromBothWheels) {
    ParticleLook look;
    look.style = ParticleStyle::Spray;
    look.boxSize = {2.4f, 0.2f, 0.2f};
    const ParticleBatch b = batchAt({});
    int left = 0, right = 0;
    for (uint32_t i = 0; i < 200; ++i) {
        const float x = sampleParticle(look, b, i, 0.0f, 1.0f).position.x;
        ASSERT_GT(std::fabs(x), 1.0f) << "between the wheels at " << x;
        (x < 0 ? left : right)++;
    }
    EXPECT_GT(left, 60);
    EXPECT_GT(right, 60);
}

TEST(ParticleMotion, GravityPullsDownAndDragHoldsBack) {
    ParticleLook look;
    look.speed = 0;
    look.gravity = 9.81f;
    const ParticleBatch b = batchAt({0, 50, 0});
    for (float t : {0.5f, 1.0f, 2.0f}) {
        const ParticleSample s = sampleParticle(look, b, 1, t, 3.0f);
        EXPECT_NEAR(s.position.y, 50 - 0.5f * 9.81f * t * t, 1e-3f);
        EXPECT_NEAR(s.velocity.y, -9.81f * t, 1e-3f);
    }
    // Under drag a particle falls less and its speed settles near gravity / drag.
    look.drag = 2;
    const ParticleSample slow = sampleParticle(look, b, 1, 2.0f, 3.0f);
    EXPECT_GT(slow.position.y, 50 - 0.5f * 9.81f * 4);
    EXPECT_LT(slow.position.y, 50 - 0.2f);
    EXPECT_NEAR(slow.velocity.y, -9.81f / 2, 0.2f);

    // Thrown up and out, it rises, then comes back down past where it started.
    look = {};
    look.speed = 6;
    look.spread = 0;
    look.direction = {0, 1, 0};
    look.gravity = 9.81f;
    EXPECT_GT(sampleParticle(look, b, 2, 0.3f, 3.0f).position.y, 50.5f);
    EXPECT_LT(sampleParticle(look, b, 2, 2.0f, 3.0f).position.y, 49.0f);
}

TEST(ParticleMotion, FadesInAndOutOverItsLife) {
    ParticleLook look;
    look.color.a = 0.8f;
    const ParticleBatch b = batchAt({});
    EXPECT_NEAR(sampleParticle(look, b, 0, 0.0f, 2.0f).color.a, 0.0f, 1e-4f);
    EXPECT_NEAR(sampleParticle(look, b, 0, 0.8f, 2.0f).color.a, 0.8f, 1e-4f);
    EXPECT_NEAR(sampleParticle(look, b, 0, 2.0f, 2.0f).color.a, 0.0f, 1e-4f);
}

TEST(ParticleMotion, WrappedVolumeKeepsTheWeatherAroundTheCamera) {
    ParticleLook look;
    look.style = ParticleStyle::Rain;
    look.boxSize = {30, 20, 40};
    look.direction = {0, -1, 0};
    look.spread = 0;
    look.speed = 12;
    const Vec3 born{0, 10, 0};
    const ParticleBatch b = batchAt(born);
    // The camera has driven 500 m on and 40 m up while the rain fell: every drop is around it still,
    // and spread over its box rather than piled on one side.
    const Vec3 camera{300, 50, 400};
    float lowest = 1e9f, highest = -1e9f;
    for (uint32_t i = 0; i < 300; ++i) {
        const Vec3 p = wrapIntoBox(sampleParticle(look, b, i, 1.0f, 1.2f).position, camera, look.boxSize);
        ASSERT_LE(std::fabs(p.x - camera.x), 15.001f);
        ASSERT_LE(std::fabs(p.y - camera.y), 10.001f);
        ASSERT_LE(std::fabs(p.z - camera.z), 20.001f);
        lowest = std::min(lowest, p.y - camera.y);
        highest = std::max(highest, p.y - camera.y);
    }
    EXPECT_LT(lowest, -7);
    EXPECT_GT(highest, 7);

    // Wrapping moves by whole box sizes only: a drop inside stays put, one a box away lands on it.
    EXPECT_EQ(wrapIntoBox({1, 2, 3}, {}, look.boxSize), (Vec3{1, 2, 3}));
    const Vec3 moved = wrapIntoBox({31, 2 - 40, 3 + 80}, {}, look.boxSize);
    EXPECT_NEAR(distance(moved, {1, 2, 3}), 0, 1e-3f);
    // An axis without size is left alone.
    EXPECT_EQ(wrapIntoBox({100, 0, 0}, {}, {0, 1, 1}).x, 100);

    // Near the sides they fade, so the jump across is never seen.
    EXPECT_EQ(boxEdgeFade({0, 0, 0}, {}, look.boxSize, 2), 1.0f);
    EXPECT_NEAR(boxEdgeFade({14, 0, 0}, {}, look.boxSize, 2), 0.5f, 1e-4f);
    EXPECT_EQ(boxEdgeFade({0, 0, 20}, {}, look.boxSize, 2), 0.0f);
}

TEST(ParticleMotion, FireworkShellBurstsFromOnePoint) {
    ParticleLook look;
    look.style = ParticleStyle::Fireworks;
    look.boxSize = {20, 6, 6};
    look.speed = 8;
    // Two batches of one shell: the later one's sparks are already on their way, from the same point.
    const double shellStart = 5 * kShellSeconds;
    const ParticleBatch first = batchAt({0, 4, 0}, {}, 100, shellStart);
    const ParticleBatch later = batchAt({0, 4, 0}, {}, 105, shellStart + 0.1);
    const Vec3 burst = sampleParticle(look, first, 0, 0.0f, 2.0f).position;
    for (uint32_t i = 1; i < 20; ++i)
        EXPECT_NEAR(distance(sampleParticle(look, first, i, 0.0f, 2.0f).position, burst), 0, 1e-4f);
    const ParticleSample out = sampleParticle(look, later, 0, 0.0f, 2.0f);
    EXPECT_NEAR(distance(out.position, burst), length(out.velocity) * 0.1f, 0.25f);
    // The next shell bursts elsewhere.
    const ParticleBatch next = batchAt({0, 4, 0}, {}, 110, shellStart + kShellSeconds);
    EXPECT_GT(distance(sampleParticle(look, next, 0, 0.0f, 2.0f).position, burst), 0.1f);
}

TEST(ParticleMotion, EmitterBatchesKeepWhereItStoodAtBirth) {
    test::LiveRuntime live;
    SceneObject& o = live.object("Spray");
    ParticleEmitter& e = o.addComponent<ParticleEmitter>();
    e.emissionRate = 60;
    o.setPosition({1, 2, 3});
    live.frames(1);
    o.setPosition({9, 2, 3});
    live.frames(1);
    ASSERT_EQ(e.batches().size(), 2u);
    EXPECT_EQ(e.batches()[0].origin, (Vec3{1, 2, 3}));
    EXPECT_EQ(e.batches()[1].origin, (Vec3{9, 2, 3}));
    EXPECT_EQ(e.batches()[1].serial, e.batches()[0].serial + 1);
    EXPECT_NEAR(e.clockNow() - e.batches()[0].bornAt, 1.0 / 60, 1e-6);
}

}  // namespace
}  // namespace th
