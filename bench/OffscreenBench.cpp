// One offscreen frame of 1,000 sprites of 32 × 32 texels on a 768 × 1136 frame: upright on whole pixels
// (copied texel for texel), turned by 30° (painted through the general path), and stretched by 1.3.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace {

// Builds the sprites and their draw list once, before the timed loop, so the benchmarks time only
// `render` and one pixel read and differ only in rotation and scale.
void offscreenFrame(benchmark::State& state, float rotation, float scale) {
    using namespace engine;
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + (i % 4 == 3 ? 255 : 0));
    RefPtr<Texture2D> texture = Texture2D::createWithPixels(32, 32, px.data(), "bench sprite");
    RefPtr<Node> root = Node::create();
    for (int i = 0; i < 1000; ++i) {
        Sprite* sprite = Sprite::createWithTexture(texture.get());
        // Forty columns by 25 rows: the last sprite, 999, stands at 39 * 19 + 16 = 757 and 24 * 45
        // + 16 = 1096. Columns are 19 apart, so 32-wide neighbours overlap.
        sprite->setPosition(float(i % 40) * 19.f + 16.f, float(i / 40) * 45.f + 16.f);
        sprite->setRotation(rotation);
        sprite->setScale(scale);
        root->addChild(sprite);
    }
    auto renderer = OffscreenRenderer::create(Size(768, 1136));
    DrawList list;
    root->visit(list, AffineTransform::IDENTITY, true);
    for (auto _ : state) {
        renderer->render(list, Size(768, 1136));
        // Using a pixel of the result keeps the compiler from dropping the rendering as unused
        // work.
        benchmark::DoNotOptimize(renderer->pixelAt(100, 100));
    }
}

void BM_OffscreenSprites1000Upright(benchmark::State& state) {
    offscreenFrame(state, 0.f, 1.f);
}
void BM_OffscreenSprites1000Turned(benchmark::State& state) {
    offscreenFrame(state, 30.f, 1.f);
}
void BM_OffscreenSprites1000Stretched(benchmark::State& state) {
    // Each side becomes 32 * 1.3 = 41.6 pixels, so texels no longer match pixels one to one.
    offscreenFrame(state, 0.f, 1.3f);
}
// A frame holds 1,000 sprites, so microseconds per frame read as average nanoseconds per sprite.
BENCHMARK(BM_OffscreenSprites1000Upright)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffscreenSprites1000Turned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffscreenSprites1000Stretched)->Unit(benchmark::kMicrosecond);

}  // namespace
