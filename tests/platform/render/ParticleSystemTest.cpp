/*
 * Checks how particles are emitted, aged, coloured and drawn, and how a Gradient is evaluated.
 * Most tests take a silent system from Make, set its fields, start it with Play or add particles
 * with Emit, and then move time by hand with Simulate, so the counts follow from rate, lifetime
 * and step. The tests that call Frames let the world drive the system instead, which brings in
 * activation and the draw list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"

using namespace platform;
using render_test::RenderTest;

namespace {

class ParticleTest : public RenderTest {
protected:
    // Fields set before Awake, as content loading does.
    ParticleSystem& Make(int seed = 7) {
        // The batch lasts until this function returns, so the component wakes only after the
        // fields below are set. Otherwise it could wake before playOnAwake is false and start on
        // its own.
        World::CreationBatch batch(world);
        SceneObject& o = world.CreateObject("Spray");
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        p.randomSeed = seed;
        p.playOnAwake = false;
        // With no rate, particles come only from what a test adds: a rate of its own, bursts or
        // Emit.
        p.emissionRate = 0;
        return p;
    }
};

TEST_F(ParticleTest, RateEmitsThatManyPerSecondAndLifetimeRemovesThem) {
    ParticleSystem& p = Make();
    p.emissionRate = 30;
    p.startLifetime = 2;
    p.Play();
    EXPECT_TRUE(p.isPlaying());
    // 60 steps of 1/60 s make one second, so 30 particles. After the next second there are 60, and
    // the first ones are about to reach their 2 s.
    for (int i = 0; i < 60; ++i) p.Simulate(1.0f / 60);
    EXPECT_EQ(p.particleCount(), 30);
    for (int i = 0; i < 60; ++i) p.Simulate(1.0f / 60);
    EXPECT_EQ(p.particleCount(), 60);
    // In steady state emission and death balance: 2 s of life at 30/s.
    for (int i = 0; i < 240; ++i) p.Simulate(1.0f / 60);
    EXPECT_NEAR(p.particleCount(), 60, 1);
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_GT(p.particleCount(), 0);  // they finish their lives
    // 125 steps are about 2.08 s, a little more than the longest life that can be left.
    for (int i = 0; i < 125; ++i) p.Simulate(1.0f / 60);
    EXPECT_EQ(p.particleCount(), 0);
}

TEST_F(ParticleTest, BurstsAtTheirTimeAndMaxParticlesCaps) {
    ParticleSystem& p = Make();
    // Each burst is a time and a count. The duration of 1 s keeps the cycle from coming round
    // again during the test.
    p.bursts = {{0, 5}, {0.5f, 20}};
    p.duration = 1;
    p.startLifetime = 10;
    p.maxParticles = 22;
    p.Play();
    EXPECT_EQ(p.particleCount(), 5);  // the time-0 burst on Play
    // 29 steps reach 0.483 s, just short of the second burst.
    for (int i = 0; i < 29; ++i) p.Simulate(1.0f / 60);
    EXPECT_EQ(p.particleCount(), 5);
    p.Simulate(1.0f / 60);  // crosses 0.5 s
    // 5 + 20 would be 25, but the cap lets only 17 of the burst in.
    EXPECT_EQ(p.particleCount(), 22);
}

TEST_F(ParticleTest, NonLoopingSystemStopsEmittingButPlaysUntilItsParticlesDie) {
    ParticleSystem& p = Make();
    p.looping = false;
    p.duration = 0.5f;
    p.emissionRate = 20;
    p.startLifetime = 1;
    p.Play();
    // 40 steps are 0.67 s, past the 0.5 s cycle, which at 20 per second emitted about 10.
    for (int i = 0; i < 40; ++i) p.Simulate(1.0f / 60);
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());
    int n = p.particleCount();
    EXPECT_NEAR(n, 10, 1);
    // Now at 1.67 s. The last particle was born at about 0.5 s and lived for 1 s, and with it gone
    // the system no longer counts as playing.
    for (int i = 0; i < 60; ++i) p.Simulate(1.0f / 60);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleTest, ColourOverLifetimeAndSpeedAndGravity) {
    ParticleSystem& p = Make();
    p.startColor = {1, 1, 1, 1};
    p.colorOverLifetimeEnabled = true;
    // Colour and alpha have separate key lists, each entry a value followed by its time.
    p.colorOverLifetime.SetKeys({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}, {{1, 0}, {0.8f, 1}});
    p.startLifetime = 1;
    p.startSpeed = 4;
    p.shape = ParticleShape::Point;
    p.shapeAngle = 0;
    p.gravityModifier = 1;
    // Emit works without Play, and Simulate still ages and moves the particle.
    p.Emit(1);
    ASSERT_EQ(p.particleCount(), 1);
    EXPECT_EQ(p.particles()[0].color, Color(1, 0, 0, 1));
    // 30 steps are 0.5 s, half the lifetime: red and blue both reach 0.5, and alpha is halfway
    // from 1 to 0.8, which is 0.9.
    for (int i = 0; i < 30; ++i) p.Simulate(1.0f / 60);
    const Particle& q = p.particles()[0];
    EXPECT_NEAR(q.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(q.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(q.color.a, 0.9f, 1e-3f);
    // Straight along +Z at 4 units/s, falling under gravity.
    EXPECT_NEAR(q.position.z, 2.0f, 1e-3f);
    // The exact fall is 0.5 * 9.81 * 0.25 = 1.23. Stepping in time shifts that slightly, so only a
    // loose limit is checked.
    EXPECT_LT(q.position.y, -1.0f);
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.5f, 1e-3f);
}

TEST_F(ParticleTest, EmissionFollowsTheObjectAndItsScale) {
    ParticleSystem& p = Make();
    p.shape = ParticleShape::Point;
    p.shapeAngle = 0;
    p.startSpeed = 0.5f;
    p.transform().SetPosition({3, 1, 0});
    p.transform().SetEulerAngles({0, 90, 0});  // +Z turns to +X
    p.transform().SetLocalScale({1, 1, 30});
    p.Emit(1);
    const Particle& q = p.particles()[0];
    // A point shape adds no offset and no time has passed, so the particle is exactly at the
    // object.
    EXPECT_TRUE(math::Approximately(q.position, Vec3(3, 1, 0)));
    EXPECT_NEAR(q.velocity.x, 15.0f, 1e-3f);  // speed 0.5 stretched by the z scale of 30
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    // Each run makes a new system and returns its particles by value, so later runs cannot change
    // an earlier result.
    auto run = [&](int seed) {
        ParticleSystem& p = Make(seed);
        p.emissionRate = 50;
        // Randomness and a cone angle give the seed something to act on; without any spread,
        // different seeds could look alike.
        p.randomness = 0.5f;
        p.shapeAngle = 30;
        p.Play();
        for (int i = 0; i < 30; ++i) p.Simulate(1.0f / 60);
        return p.particles();
    };
    auto a = run(11), b = run(11), c = run(12);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(math::Approximately(a[i].position, b[i].position));
    bool differs = false;
    // Another seed may give another number of particles, so only the common part is compared. One
    // differing position is enough.
    for (size_t i = 0; i < std::min(a.size(), c.size()); ++i) differs |= !math::Approximately(a[i].position, c[i].position);
    EXPECT_TRUE(differs);
}

TEST_F(ParticleTest, GetParticlesCopiesAtMostMax) {
    ParticleSystem& p = Make();
    p.startLifetime = 5;
    p.Emit(300);
    std::vector<Particle> out(256);
    // The result is the number copied, limited by the second argument. The system keeps all 300.
    EXPECT_EQ(p.GetParticles(out.data(), 256), 256);
    EXPECT_EQ(p.particleCount(), 300);
    EXPECT_EQ(p.GetParticles(out.data(), 0), 0);
}

TEST_F(ParticleTest, PlayOnAwakeRunsWithTheWorldAndDisablingClears) {
    SceneObject& o = world.CreateObject("Fx");
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.emissionRate = 60;
    Frames(30);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(p.particleCount(), 30, 1);
    // Disabling clears at once, without waiting for a frame.
    o.SetActive(false);
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(ParticleTest, AnIdleSystemStartsAgainWhenPlayedOrReEnabled) {
    SceneObject& o = world.CreateObject("Fx");
    ParticleSystem& p = o.AddComponent<ParticleSystem>();
    p.emissionRate = 60;
    p.looping = false;
    p.duration = 0.25f;
    p.startLifetime = 0.25f;
    // The 0.25 s cycle and the 0.25 s of life end after 0.5 s, and 60 frames run well past that.
    Frames(60);  // the cycle and its particles are over: nothing left to do
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.particleCount(), 0);
    Frames(10);
    EXPECT_EQ(p.particleCount(), 0);
    p.Play();
    // 6 frames are 0.1 s, which at 60 per second gives about 6 particles, none old enough to die.
    Frames(6);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_NEAR(p.particleCount(), 6, 1);
    o.SetActive(false);
    Frames(30);
    o.SetActive(true);  // playing on awake again
    Frames(6);
    EXPECT_NEAR(p.particleCount(), 6, 1);
    // Stopped without clearing, the live ones still age and die.
    p.Stop();
    // Copied as a number, because the next frame changes the particle itself.
    const float life = p.particles()[0].remainingLifetime;
    Frames(1);
    EXPECT_LT(p.particles()[0].remainingLifetime, life);
    Frames(30);
    EXPECT_EQ(p.particleCount(), 0);
}

TEST(GradientTest, EvaluatesAsAVectorLerpBetweenItsKeys) {
    // The plain form: find the pair of keys around t, mix them as vectors.
    auto reference = [](const Gradient& g, float t) {
        // Before the first key its value holds, and after the last key the last one does. A NaN
        // time fails each comparison and so also ends at the last key.
        auto sample = [&](const auto& keys, auto get, auto fallback) -> decltype(fallback) {
            if (keys.empty()) return fallback;
            if (t <= keys.front().time) return get(keys.front());
            for (size_t i = 1; i < keys.size(); ++i)
                if (t <= keys[i].time) {
                    const float span = keys[i].time - keys[i - 1].time;
                    const float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
                    const auto a = get(keys[i - 1]), b = get(keys[i]);
                    // The results are compared exactly, so the form of this sum matters: a * (1 -
                    // u) + b * u could round differently.
                    return a + (b - a) * u;
                }
            return get(keys.back());
        };
        const Vec3 rgb = sample(g.colorKeys, [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); },
                                Vec3(1));
        // Alpha is sampled from its own keys. The alpha inside a colour key is not used.
        const float a = sample(g.alphaKeys, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
        return Color(rgb.x, rgb.y, rgb.z, a);
    };
    std::vector<Gradient> gradients(5);
    gradients[1].SetKeys({{Color(0.3f, 0.6f, 0.9f, 1), 0.4f}}, {{0.25f, 0.7f}});
    gradients[2].SetKeys({{Color(1, 0, 0, 1), 0}, {Color(0, 1, 0, 1), 0.2f}, {Color(0.1f, 0.7f, 0.33f, 1), 0.4f},
                          {Color(0, 0, 1, 1), 0.6f}, {Color(0.9f, 0.9f, 0.1f, 1), 0.8f}},
                         {{1, 0}, {0.8f, 1}});
    // Two keys at one time: a step.
    gradients[3].SetKeys({{Color(1, 1, 1, 1), 0.1f}, {Color(0, 0, 0, 1), 0.5f}, {Color(1, 0, 0, 1), 0.5f}},
                         {{0.2f, 0.3f}, {0.9f, 0.3f}, {0.4f, 0.95f}});
    // Assigned directly instead of through SetKeys, so Evaluate must work for keys set this way
    // too.
    gradients[4].colorKeys = {{Color(0.5f, 0.25f, 0.125f, 1), 0.7f}};  // colours only
    // Includes times on keys, just beside them, outside 0 to 1, and NaN.
    const float times[] = {-1.0f, 0.0f, 0.1f, 0.19999f, 0.2f, 0.3f, 1.0f / 3.0f, 0.4f, 0.5f, 0.50001f, 0.7f,
                           0.8f, 0.95f, 1.0f, 2.0f, std::nanf("")};
    for (size_t g = 0; g < gradients.size(); ++g)
        for (float t : times) {
            const Color got = gradients[g].Evaluate(t), want = reference(gradients[g], t);
            SCOPED_TRACE(testing::Message() << "gradient " << g << " at " << t);
            EXPECT_EQ(got.r, want.r);
            EXPECT_EQ(got.g, want.g);
            EXPECT_EQ(got.b, want.b);
            EXPECT_EQ(got.a, want.a);
        }
}

TEST_F(ParticleTest, ParticlesOfAllSystemsDrawInOneCall) {
    camera->transform().SetPosition({0, 0, -10});
    for (int i = 0; i < 3; ++i) {
        ParticleSystem& p = Make(i + 1);
        p.transform().SetPosition({float(i), 0, 0});
        p.startLifetime = 5;
        p.Emit(10);
    }
    Frames(1);
    int dynamicCalls = 0, quads = 0;
    for (const DrawItem& d : renderer->lastDrawList().items)
        if (d.pass == DrawPass::Dynamic) {
            ++dynamicCalls;
            // A particle is a quad of two triangles, which is 6 indices, so 3 systems of 10
            // particles make 30 quads in the one call.
            quads += d.indexCount / 6;
        }
    EXPECT_EQ(dynamicCalls, 1);
    EXPECT_EQ(quads, 30);
}

}  // namespace
