// One frame of a busy scene: 1,000 sprites each looping move, scale and fade.

#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

void BM_SpriteFrame1000(benchmark::State& state) {
    using namespace engine;
    constexpr int kSprites = 1000;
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
    state.counters["ns_per_sprite"] = frames ? ns / (static_cast<double>(frames) * kSprites) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["draw_commands"] = static_cast<double>(director->getDrawList().size());
    director->reset();
}
BENCHMARK(BM_SpriteFrame1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
