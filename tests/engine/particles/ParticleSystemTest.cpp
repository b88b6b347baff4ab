/*
 * Runs particle systems inside a headless app and checks them through their particle counts and
 * the quads they draw. Each test adds a system to a running scene, configures it, and then
 * advances time in steps of a sixtieth of a second, so expected counts and positions can be worked
 * out from rate, life and speed. Drawing only reads the state reached so far; stepping the app is
 * what moves it. The closing test checks the random generator on its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/particles/ParticleExplosion.h"
#include "engine/particles/ParticleFire.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using engine::AffineTransform;
using engine::Color4F;
using engine::DrawList;
using engine::ParticleExplosion;
using engine::ParticleFire;
using engine::ParticleSystem;
using engine::RefPtr;
using engine::Scene;
using engine::Vec2;
using engine::testing::TestApp;

namespace {

// A scene running in a fresh headless app, ready for systems to be added.
class Particles : public ::testing::Test {
protected:
    // The first step makes the scene the running one, so a system added afterwards is updated from
    // the very next step.
    void SetUp() override {
        scene_ = Scene::create();
        app_.runScene(scene_);
        app_.stepFrames(1);
    }
    // Returns the pointer with its own type, so tests can go on using the subclass. The scene
    // keeps the system alive, and the pointer is good only while it remains a child or is held
    // elsewhere.
    template <typename T>
    T* add(T* system) {
        scene_->addChild(system);
        return system;
    }
    // Draws with the identity transform and so leaves out the node's position: the corners are in
    // the system's own space. Use visit where the position matters.
    static DrawList drawn(ParticleSystem* p) {
        DrawList list;
        p->draw(list, AffineTransform::IDENTITY);
        return list;
    }

    TestApp app_;
    Scene* scene_ = nullptr;
};

// Ten frames give ten particles. After 110 frames the rate alone would have given 110, so the 30
// comes from the pool limit. A life of 10 seconds is 600 frames, so no death disturbs the counts.
TEST_F(Particles, EmissionFillsThePoolAndNeverPassesIt) {
    ParticleSystem* p = add(ParticleSystem::createWithTotalParticles(30));
    p->setLife(10.f);
    p->setEmissionRate(60.f);  // one per frame
    app_.stepFrames(10);
    EXPECT_EQ(p->getParticleCount(), 10);
    app_.stepFrames(100);
    EXPECT_EQ(p->getParticleCount(), 30);
    EXPECT_TRUE(p->isFull());
    EXPECT_EQ(drawn(p).size(), 30u) << "one quad per live particle";
}

// A life of half a second is 30 frames. At frame 35 those born in about the first five frames are
// gone and the rest live, and at frame 55 even the one born on frame 15 is over. The middle check
// uses loose bounds, because rounding of summed frame times can shift a death by a frame.
TEST_F(Particles, ParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem* p = add(ParticleSystem::createWithTotalParticles(100));
    p->setLife(0.5f);
    p->setLifeVar(0.f);
    p->setEmissionRate(60.f);
    p->setDuration(0.25f);  // 15 particles, the last born on frame 15
    app_.stepFrames(15);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 15);
    app_.stepFrames(20);  // frame 35: the first ones (born frame 1) are past half a second
    EXPECT_LT(p->getParticleCount(), 15);
    EXPECT_GT(p->getParticleCount(), 0);
    app_.stepFrames(20);
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(Particles, ExplosionBurstsOnceThenEnds) {
    ParticleExplosion* boom = add(ParticleExplosion::createWithTotalParticles(80));
    boom->setAutoRemoveOnFinish(true);
    EXPECT_TRUE(boom->isActive());
    app_.stepFrames(7);  // a tenth of a second
    EXPECT_EQ(boom->getParticleCount(), 80) << "the whole pool flies";
    EXPECT_FALSE(boom->isActive());
    // Auto-removal drops the scene's reference, so without this one the system could be destroyed
    // before the checks below read it.
    RefPtr<ParticleExplosion> keep(boom);
    app_.stepSeconds(3.0);
    EXPECT_EQ(boom->getParticleCount(), 0);
    EXPECT_EQ(boom->getParent(), nullptr) << "auto-removed once finished";
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// Without auto-removal the finished node stays in the scene, which is what allows resetSystem to
// fire the same object again.
TEST_F(Particles, ExplosionWithoutAutoRemoveStaysEmpty) {
    ParticleExplosion* boom = add(ParticleExplosion::create());
    EXPECT_EQ(boom->getTotalParticles(), 200);
    app_.stepSeconds(3.0);
    EXPECT_EQ(boom->getParticleCount(), 0);
    EXPECT_EQ(boom->getParent(), scene_);
    boom->resetSystem();
    app_.stepFrames(7);
    EXPECT_EQ(boom->getParticleCount(), 200) << "reset fires it again";
}

TEST_F(Particles, FireBurnsOnAndRises) {
    ParticleFire* fire = add(ParticleFire::createWithTotalParticles(120));
    app_.stepSeconds(5.0);
    EXPECT_TRUE(fire->isActive());
    EXPECT_GT(fire->getParticleCount(), 60);
    EXPECT_LE(fire->getParticleCount(), 120);
    EXPECT_TRUE(fire->isBlendAdditive());
    // Particles rise: on average the quads sit above where they were born.
    DrawList list = drawn(fire);
    ASSERT_GT(list.size(), 0u);
    float sumY = 0.f;
    for (const auto& c : list) {
        // Corners 0 and 3 are diagonally opposite, so their mean is the height of the quad's
        // centre whatever the quad's size or rotation.
        sumY += (c.corners[0].y + c.corners[3].y) * 0.5f;
        EXPECT_TRUE(c.additive);
        EXPECT_NE(c.texture, nullptr) << "the built-in dot";
    }
    EXPECT_GT(sumY / float(list.size()), 20.f);
    // Stopping ends emission only; the particles already flying live out their lives, hence the
    // wait before the count reaches zero.
    fire->stopSystem();
    app_.stepSeconds(3.0);
    EXPECT_EQ(fire->getParticleCount(), 0);
}

TEST_F(Particles, ParticlesDoNotTouchTheCLibraryGenerator) {
    // The game's rules replay from lrand48: running effects must leave its sequence where it was.
    srand48(4242);
    std::vector<long> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(lrand48());

    // Seeding again with the same value restarts the sequence. If the effects took even one number
    // from it, the eight values read afterwards would be shifted and the vectors would differ.
    srand48(4242);
    add(ParticleExplosion::createWithTotalParticles(300));
    add(ParticleFire::createWithTotalParticles(200));
    ParticleSystem* p = add(ParticleSystem::create());
    // The variances make the plain system need random values for position, angle, speed and colour
    // too, so those paths are covered as well.
    p->setPosVar(Vec2(50, 50));
    p->setAngleVar(180);
    p->setSpeedVar(40);
    p->setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    app_.stepSeconds(2.0);
    std::vector<long> after;
    for (int i = 0; i < 8; ++i) after.push_back(lrand48());
    EXPECT_EQ(after, expected);
}

// Compares positions as well as the count, since a count could stay equal while particles still
// moved or were replaced.
TEST_F(Particles, PausingTheNodeFreezesIt) {
    ParticleFire* fire = add(ParticleFire::create());
    app_.stepFrames(30);
    const int count = fire->getParticleCount();
    ASSERT_GT(count, 0);
    DrawList before = drawn(fire);
    fire->pause();
    app_.stepFrames(120);
    EXPECT_EQ(fire->getParticleCount(), count);
    DrawList still = drawn(fire);
    ASSERT_EQ(still.size(), before.size());
    for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(still[i].corners[0], before[i].corners[0]);
    fire->resume();
    app_.stepFrames(1);
    EXPECT_FALSE(drawn(fire)[0].corners[0] == before[0].corners[0]) << "moves again once resumed";
}

// Here the director is stopped and the node itself is not paused, so the freeze has to come from
// the loop. The last check only asks for a different count, since births and deaths both change
// it.
TEST_F(Particles, StoppingTheLoopFreezesIt) {
    ParticleFire* fire = add(ParticleFire::create());
    app_.stepFrames(30);
    const int count = fire->getParticleCount();
    engine::Director::getInstance()->stopAnimation();
    app_.stepFrames(60);
    EXPECT_EQ(fire->getParticleCount(), count);
    engine::Director::getInstance()->startAnimation();
    app_.stepFrames(30);
    EXPECT_NE(fire->getParticleCount(), count);
}

// The RefPtr keeps the system alive through its time outside the scene. Removal freezes the living
// particles rather than clearing them, so the count holds for 60 frames, and adding it again must
// restart the updates.
TEST_F(Particles, NothingHappensOutsideTheRunningScene) {
    RefPtr<ParticleFire> loose = ParticleFire::create();
    app_.stepFrames(60);
    EXPECT_EQ(loose->getParticleCount(), 0);
    scene_->addChild(loose.get());
    app_.stepFrames(60);
    EXPECT_GT(loose->getParticleCount(), 0);
    loose->removeFromParent();
    const int count = loose->getParticleCount();
    app_.stepFrames(60);
    EXPECT_EQ(loose->getParticleCount(), count);
    scene_->addChild(loose.get());
    app_.stepFrames(5);
    EXPECT_NE(loose->getParticleCount(), count) << "re-added after cleanup, it runs again";
}

// Shrinking takes effect at once, before another frame runs. Out-of-range sizes are clamped: -4
// becomes 0, and 1 << 30, over a billion, becomes MAX_PARTICLES.
TEST_F(Particles, ShrinkingThePoolDropsExtraParticles) {
    ParticleFire* fire = add(ParticleFire::createWithTotalParticles(100));
    app_.stepSeconds(2.0);
    ASSERT_GT(fire->getParticleCount(), 40);
    fire->setTotalParticles(10);
    EXPECT_EQ(fire->getParticleCount(), 10);
    app_.stepSeconds(1.0);
    EXPECT_LE(fire->getParticleCount(), 10);
    fire->setTotalParticles(-4);
    EXPECT_EQ(fire->getTotalParticles(), 0);
    app_.stepSeconds(3.0);
    EXPECT_EQ(fire->getParticleCount(), 0);
    fire->setTotalParticles(1 << 30);
    EXPECT_EQ(fire->getTotalParticles(), ParticleSystem::MAX_PARTICLES);
}

// Until a rate is set it is derived: 50 particles over a life of 2 seconds give 25 per second, and
// over a duration of 0.5 seconds 100. Doubling the pool doubles that to 200. An explicit 7 then
// survives a change of pool size.
TEST_F(Particles, EmissionRateFollowsThePoolUntilSet) {
    ParticleSystem* p = add(ParticleSystem::createWithTotalParticles(50));
    p->setLife(2.f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 25.f);
    p->setDuration(0.5f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 100.f) << "a burst spreads its pool over its duration";
    p->setTotalParticles(100);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 200.f);
    p->setEmissionRate(7.f);
    p->setTotalParticles(10);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 7.f);
}

// With one slot and a rate far above one per frame, the particle is born on the first step, so its
// age is known. After 31 frames it is about 0.517 through its life: red is near 255 * 0.483 = 123
// and the size near 19.3, both inside the tolerances around the midpoint.
TEST_F(Particles, ColourAndSizeMoveFromStartToEnd) {
    ParticleSystem* p = add(ParticleSystem::createWithTotalParticles(1));
    p->setLife(1.f);
    p->setEmissionRate(1000.f);
    p->setStartColor(Color4F(1.f, 0.f, 0.f, 1.f));
    p->setEndColor(Color4F(0.f, 0.f, 1.f, 0.f));
    p->setStartSize(40.f);
    p->setEndSize(0.f);
    app_.stepFrames(1);
    DrawList born = drawn(p);
    ASSERT_EQ(born.size(), 1u);
    EXPECT_GT(born[0].colors[0].r, 240);
    EXPECT_NEAR(born[0].corners[1].x - born[0].corners[0].x, 40.f, 1.f);
    app_.stepFrames(30);
    DrawList half = drawn(p);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(half[0].colors[0].r, 127, 6);
    EXPECT_NEAR(half[0].colors[0].b, 127, 6);
    EXPECT_NEAR(half[0].colors[0].a, 127, 6);
    EXPECT_NEAR(half[0].corners[1].x - half[0].corners[0].x, 20.f, 1.f);
}

TEST_F(Particles, GravityAndSpeedMoveParticles) {
    ParticleSystem* p = add(ParticleSystem::createWithTotalParticles(1));
    p->setLife(5.f);
    p->setEmissionRate(1000.f);
    p->setSpeed(60.f);
    p->setAngle(0.f);  // to the right
    p->setGravity(Vec2(0.f, -120.f));
    p->setPosition(300.f, 400.f);  // particles live in the node's space
    app_.stepFrames(1);
    app_.stepFrames(60);
    DrawList list;
    // Unlike a plain draw, visit applies the node's own position, so the expected centre starts
    // from 300, 400.
    p->visit(list, AffineTransform::IDENTITY, true);
    ASSERT_EQ(list.size(), 1u);
    const Vec2 centre = (list[0].corners[0] + list[0].corners[3]) * 0.5f;
    const float t = 61.f / 60.f;  // born and first moved on the first of the 61 frames
    EXPECT_NEAR(centre.x, 300.f + 60.f * t, 0.5f);
    // The formula gives about 338. Adding up gravity frame by frame lands roughly one unit away
    // from the exact curve, which the wider tolerance allows for.
    EXPECT_NEAR(centre.y, 400.f - 0.5f * 120.f * t * t, 2.f) << "half of g t squared";
}

// The seed is set after adding but before any step, so every particle is born from it. Positions
// are compared exactly, which works because both runs make the same steps with the same draws.
TEST_F(Particles, SameSeedSameEffect) {
    auto run = [&](uint64_t seed) {
        ParticleExplosion* boom = add(ParticleExplosion::createWithTotalParticles(20));
        boom->setRandomSeed(seed);
        app_.stepFrames(20);
        DrawList list = drawn(boom);
        std::vector<float> xs;
        for (const auto& c : list) xs.push_back(c.corners[0].x);
        // Removal may destroy the system, so the positions are collected first. It also leaves the
        // scene empty for the next run.
        boom->removeFromParent();
        return xs;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleRandom, StaysInRangeAndSpreads) {
    engine::ParticleRandom r(0);
    float lo = 1.f, hi = 0.f, sum = 0.f;
    for (int i = 0; i < 10000; ++i) {
        float v = r.nextFloat();
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_NEAR(sum / 10000.f, 0.5f, 0.02f);
    // Generators made without a seed must differ from each other, so an effect that has to repeat
    // needs an explicit seed.
    engine::ParticleRandom a, b;
    EXPECT_NE(a.next(), b.next()) << "each system gets its own sequence";
}

}  // namespace
