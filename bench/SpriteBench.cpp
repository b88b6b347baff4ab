// One frame of a busy scene: 1,000 sprites each looping move, scale and fade, through the engine, and
// the floor under it: the least work such a frame needs, in plain loops over plain arrays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

constexpr int kSprites = 1000;

// The floor's nanoseconds per sprite in this run, for the engine's ratio to it (0 before it ran).
double g_floorNsPerSprite = 0.0;

// The least one frame of 1,000 animated sprites needs, doing what BM_SpriteFrame1000's sprites do: each
// advances its repeating sequence (a move, a scale and a fade in 1 s, then back in 1 s), recomputes its
// affine transform (position, rotation, scale, anchor, as a node's) and writes a textured quad of four
// vertices into a preallocated draw list. Plain loops over plain arrays: no nodes, no actions, no
// virtual calls, nothing looked up.
struct FloorSprites {
    // The sequence: (kind, seconds, amount) — move by (10, 5) · amount, scale to, fade to.
    enum Kind { Move, Scale, Fade };
    struct Step {
        Kind kind;
        float seconds;
        float amount;
    };
    static constexpr Step kSteps[] = {{Move, 0.5f, 1.f},  {Scale, 0.25f, 1.5f}, {Fade, 0.25f, 100.f},
                                      {Move, 0.5f, -1.f}, {Scale, 0.25f, 1.f},  {Fade, 0.25f, 255.f}};
    static constexpr int kStepCount = 6;
    static constexpr float kCycle = 2.f;

    // One plain record a sprite, in one array: parallel arrays 4 KiB apart would fight over the same
    // cache sets and make the floor slower than the least work is.
    struct Sprite {
        float time = 0.f, stepStart = 0.f;
        float x = 0.f, y = 0.f, fromX = 0.f, fromY = 0.f;
        float scale = 1.f, fromScale = 1.f, rotation = 0.f;
        float opacity = 255.f, fromOpacity = 255.f;
        float width = 1.f, height = 1.f;  // a one-pixel texture, as the engine's sprites below
        int step = 0;
    };
    std::vector<Sprite> sprites;
    std::vector<engine::DrawCommand> list;
    int dummyTexture = 0;

    FloorSprites() : sprites(kSprites), list(kSprites) {
        for (int i = 0; i < kSprites; ++i) {
            Sprite& s = sprites[static_cast<size_t>(i)];
            s.x = s.fromX = static_cast<float>(i % 40) * 19.f;
            s.y = s.fromY = static_cast<float>(i / 40) * 45.f;
        }
    }

    // Kept out of line so that a profile can count one frame of it.
    [[gnu::noinline]] void frame(float dt) {
        using namespace engine;
        const auto* texture = reinterpret_cast<const Texture2D*>(&dummyTexture);  // never dereferenced
        for (int i = 0; i < kSprites; ++i) {
            Sprite& s = sprites[static_cast<size_t>(i)];
            float t = s.time + dt;
            // Into the next step (and round again after the last) once this one's time is over.
            while (t - s.stepStart >= kSteps[s.step].seconds) {
                s.stepStart += kSteps[s.step].seconds;
                if (++s.step == kStepCount) {
                    s.step = 0;
                    t -= kCycle;
                    s.stepStart = 0.f;
                }
                s.fromX = s.x;
                s.fromY = s.y;
                s.fromScale = s.scale;
                s.fromOpacity = s.opacity;
            }
            s.time = t;
            const Step& st = kSteps[s.step];
            const float k = (t - s.stepStart) / st.seconds;
            switch (st.kind) {
                case Move:
                    s.x = s.fromX + 10.f * st.amount * k;
                    s.y = s.fromY + 5.f * st.amount * k;
                    break;
                case Scale:
                    s.scale = s.fromScale + (st.amount - s.fromScale) * k;
                    break;
                case Fade:
                    s.opacity = s.fromOpacity + (st.amount - s.fromOpacity) * k;
                    break;
            }
            // Translate to the position, rotate, scale, move the anchor (the middle) to the origin.
            float cs = 1.f, sn = 0.f;
            if (s.rotation != 0.f) {
                cs = std::cos(s.rotation);
                sn = std::sin(s.rotation);
            }
            const float w = s.width, h = s.height;
            AffineTransform m;
            m.a = cs * s.scale;
            m.b = sn * s.scale;
            m.c = -sn * s.scale;
            m.d = cs * s.scale;
            m.tx = s.x - (m.a * w * 0.5f + m.c * h * 0.5f);
            m.ty = s.y - (m.b * w * 0.5f + m.d * h * 0.5f);
            DrawCommand& cmd = list[static_cast<size_t>(i)];
            cmd.texture = texture;
            cmd.corners[0] = m.apply({0.f, 0.f});
            cmd.corners[1] = m.apply({w, 0.f});
            cmd.corners[2] = m.apply({0.f, h});
            cmd.corners[3] = m.apply({w, h});
            cmd.uv[0] = {0.f, 1.f};
            cmd.uv[1] = {1.f, 1.f};
            cmd.uv[2] = {0.f, 0.f};
            cmd.uv[3] = {1.f, 0.f};
            const Color4B color(255, 255, 255, static_cast<uint8_t>(s.opacity + 0.5f));
            for (Color4B& c : cmd.colors) c = color;
            cmd.additive = false;
        }
    }
};

void BM_SpriteFloor1000(benchmark::State& state) {
    FloorSprites sprites;
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 120; ++i) sprites.frame(dt);  // as the engine's below

    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sprites.frame(dt);
        benchmark::DoNotOptimize(sprites.list.data());
        benchmark::ClobberMemory();
        ++frames;
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_floorNsPerSprite = frames ? ns / (static_cast<double>(frames) * kSprites) : 0.0;
    state.counters["ns_per_sprite"] = g_floorNsPerSprite;
}

// The fastest repetition is the one least disturbed by whatever else the machine runs; compare the two
// benchmarks' minimums (--benchmark_repetitions=N --benchmark_enable_random_interleaving=true).
double fastest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
BENCHMARK(BM_SpriteFloor1000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

void BM_SpriteFrame1000(benchmark::State& state) {
    using namespace engine;
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    Texture2D* texture = Texture2D::createWithColor(Color4B(200, 80, 40, 255));
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(static_cast<float>(i % 40) * 19.f, static_cast<float>(i / 40) * 45.f);
        scene->addChild(sprite);
        auto* loop = Sequence::create(MoveBy::create(0.5f, Vec2(10, 5)), ScaleTo::create(0.25f, 1.5f),
                                      FadeTo::create(0.25f, 100), MoveBy::create(0.5f, Vec2(-10, -5)),
                                      ScaleTo::create(0.25f, 1.f), FadeTo::create(0.25f, 255), nullptr);
        sprite->runAction(RepeatForever::create(loop));
    }
    director->runWithScene(scene);
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 120; ++i) director->mainLoop(dt);  // reach steady state

    uint64_t allocsBefore = bench::allocationCount();
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        director->mainLoop(dt);
        benchmark::DoNotOptimize(director->getDrawList().size());
        ++frames;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    uint64_t allocs = bench::allocationCount() - allocsBefore;
    const double perSprite = frames ? ns / (static_cast<double>(frames) * kSprites) : 0.0;
    state.counters["ns_per_sprite"] = perSprite;
    // Against the floor measured just before in this run (it is registered first).
    if (g_floorNsPerSprite > 0.0) state.counters["x_floor"] = perSprite / g_floorNsPerSprite;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["draw_commands"] = static_cast<double>(director->getDrawList().size());
    director->reset();
}
BENCHMARK(BM_SpriteFrame1000)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
