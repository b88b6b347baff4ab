#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/View.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "support/LogCapture.h"

namespace {

using engine::Color4B;
using engine::DrawCommand;
using engine::DrawList;
using engine::Image;
using engine::OffscreenRenderer;
using engine::RefPtr;
using engine::Size;
using engine::Texture2D;
using engine::Vec2;
using render_test::near;
using render_test::str;

// An axis-aligned quad in design points with the texture upright on it.
DrawCommand& quad(DrawList& list, float x, float y, float w, float h, Color4B color,
                  const Texture2D* texture = nullptr) {
    DrawCommand& c = list.add();
    c.texture = texture;
    c.corners[0] = {x, y};
    c.corners[1] = {x + w, y};
    c.corners[2] = {x, y + h};
    c.corners[3] = {x + w, y + h};
    c.uv[0] = {0.f, 1.f};
    c.uv[1] = {1.f, 1.f};
    c.uv[2] = {0.f, 0.f};
    c.uv[3] = {1.f, 0.f};
    for (Color4B& k : c.colors) k = color;
    c.additive = false;
    return c;
}

Texture2D* quadrantTexture(int side) {
    std::vector<uint8_t> px = render_test::solid(side, side, Color4B::TRANSPARENT);
    render_test::paintQuadrants(px, side, 0, 0, side, side, false);
    return Texture2D::createWithPixels(side, side, px.data(), "quadrants");
}

class OffscreenRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = OffscreenRenderer::create(Size(64, 64));
        ASSERT_NE(renderer, nullptr);
    }
    // The pixel whose bottom-left corner is design point (x, y) when design and frame match.
    Color4B at(int x, int y) const { return renderer->pixelAt(x, 63 - y); }

    std::unique_ptr<OffscreenRenderer> renderer;
    const Size visible{64, 64};
};

TEST_F(OffscreenRendererTest, ClearsAndFillsPlainQuads) {
    DrawList list;
    renderer->setClearColor(Color4B(10, 20, 30, 255));
    quad(list, 8, 8, 16, 8, Color4B(200, 100, 50, 255));
    renderer->render(list, visible);
    EXPECT_EQ(at(0, 0), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(63, 63), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(8, 8), Color4B(200, 100, 50, 255));
    EXPECT_EQ(at(23, 15), Color4B(200, 100, 50, 255));
    // Design y grows upwards, image rows downwards: the quad sits in the lower part of the image.
    EXPECT_EQ(renderer->pixelAt(10, 50), Color4B(200, 100, 50, 255));
    EXPECT_EQ(renderer->pixelAt(10, 10), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(24, 8), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(8, 16), Color4B(10, 20, 30, 255));
    EXPECT_EQ(renderer->pixelAt(-1, 0), Color4B::TRANSPARENT);
    EXPECT_EQ(renderer->pixelAt(64, 0), Color4B::TRANSPARENT);
}

TEST_F(OffscreenRendererTest, BlendsStraightAlphaAndAdds) {
    DrawList list;
    quad(list, 0, 0, 64, 64, Color4B(0, 0, 255, 255));
    quad(list, 0, 0, 32, 32, Color4B(255, 255, 255, 128));  // half white over blue
    quad(list, 32, 0, 32, 32, Color4B(255, 0, 0, 255)).additive = true;
    quad(list, 0, 32, 32, 32, Color4B(0, 255, 0, 0));  // invisible
    renderer->render(list, visible);
    EXPECT_TRUE(near(at(10, 10), Color4B(128, 128, 255, 255), 2)) << str(at(10, 10));
    EXPECT_EQ(at(40, 10), Color4B(255, 0, 255, 255));
    EXPECT_EQ(at(10, 40), Color4B(0, 0, 255, 255));
}

TEST_F(OffscreenRendererTest, ModulatesTexturesAndKeepsTheirOrientation) {
    RefPtr<Texture2D> texture = quadrantTexture(8);
    DrawList list;
    quad(list, 0, 0, 32, 32, Color4B::WHITE, texture.get());
    quad(list, 32, 32, 32, 32, Color4B(255, 0, 0, 255), texture.get());  // red tint
    renderer->render(list, visible);
    render_test::Quadrants q;
    EXPECT_EQ(at(4, 28), q.topLeft);
    EXPECT_EQ(at(28, 28), q.topRight);
    EXPECT_EQ(at(4, 4), q.bottomLeft);
    EXPECT_EQ(at(28, 4), q.bottomRight);
    // Tinting multiplies: green and blue quadrants turn black, red stays, yellow becomes red.
    EXPECT_EQ(at(36, 60), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(60, 60), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(60, 36), Color4B(255, 0, 0, 255));
}

TEST_F(OffscreenRendererTest, InterpolatesCornerColours) {
    DrawList list;
    DrawCommand& c = quad(list, 0, 0, 64, 64, Color4B::BLACK);
    c.colors[2] = c.colors[3] = Color4B(255, 255, 255, 255);  // white along the top
    renderer->render(list, visible);
    Color4B top = at(32, 62), middle = at(32, 32), bottom = at(32, 1);
    EXPECT_GT(top.r, 240) << str(top);
    EXPECT_LT(bottom.r, 15) << str(bottom);
    EXPECT_TRUE(near(middle, Color4B(128, 128, 128, 255), 8)) << str(middle);
}

TEST(OffscreenRendererScale, MapsTheVisibleDesignAreaOntoTheFrame) {
    auto renderer = OffscreenRenderer::create(Size(32, 64));
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    quad(list, 64, 0, 64, 128, Color4B(255, 0, 0, 255));  // right half of a 128 × 256 design area
    renderer->render(list, Size(128, 256));
    EXPECT_EQ(renderer->pixelAt(20, 60), Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer->pixelAt(20, 20), Color4B::BLACK);
    EXPECT_EQ(renderer->pixelAt(10, 60), Color4B::BLACK);
    EXPECT_EQ(renderer->getFrameSize(), Size(32, 64));

    ASSERT_TRUE(renderer->setFrameSize(Size(16, 16)));
    EXPECT_EQ(renderer->getFrameSize(), Size(16, 16));
    test_support::LogCapture log;
    EXPECT_FALSE(renderer->setFrameSize(Size(0, 16)));
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(OffscreenRenderer::create(Size(-5, 10)), nullptr);
}

TEST_F(OffscreenRendererTest, SavesWhatItDrew) {
    render_test::TempDir dir;
    DrawList list;
    quad(list, 0, 0, 64, 32, Color4B(0, 128, 255, 255));
    renderer->render(list, visible);
    ASSERT_TRUE(renderer->saveToPNG(dir.file("frame.png")));
    std::ifstream in(dir.file("frame.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size()));
    ASSERT_EQ(image.getWidth(), 64);
    for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {10, 40}, {50, 20}})
        EXPECT_EQ(image.pixelAt(x, y), renderer->pixelAt(x, y));
    EXPECT_EQ(image.pixelAt(5, 60), Color4B(0, 128, 255, 255));
}

TEST_F(OffscreenRendererTest, SkipsTexturesThatCannotBeDecoded) {
    render_test::TempDir dir;
    std::vector<uint8_t> png =
        render_test::pngBytes(dir, "t.png", 8, 8, render_test::solid(8, 8, Color4B::WHITE));
    png.resize(png.size() - 30);  // header intact, data cut
    RefPtr<Texture2D> broken = Texture2D::createWithImageData(png.data(), png.size(), "cut.png");
    ASSERT_TRUE(broken);
    RefPtr<Texture2D> good = Texture2D::createWithColor(Color4B(0, 255, 0, 255));
    test_support::LogCapture log;
    DrawList list;
    quad(list, 0, 0, 32, 32, Color4B::WHITE, broken.get());
    quad(list, 32, 0, 32, 32, Color4B::WHITE, good.get());
    renderer->render(list, visible);
    renderer->render(list, visible);
    EXPECT_EQ(at(10, 10), Color4B::BLACK) << "an undecodable texture draws nothing";
    EXPECT_EQ(at(40, 10), Color4B(0, 255, 0, 255));
    EXPECT_TRUE(log.contains("cut.png"));
    size_t mentions = 0;
    for (const std::string& l : log.lines()) mentions += l.find("cut.png") != std::string::npos;
    EXPECT_EQ(mentions, 1u) << "logged once, not every frame";
}

TEST_F(OffscreenRendererTest, ForgetsTexturesThatDieAndReleasesItsOwnOnDestruction) {
    DrawList list;
    {
        RefPtr<Texture2D> texture = Texture2D::createWithColor(Color4B(255, 0, 0, 255));
        quad(list, 0, 0, 16, 16, Color4B::WHITE, texture.get());
        renderer->render(list, visible);
        EXPECT_EQ(renderer->getCachedTextureCount(), 1u);
        EXPECT_EQ(texture->getBackendHandleCount(), 1u);
        list.clear();
    }
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(renderer->getCachedTextureCount(), 0u);

    RefPtr<Texture2D> survivor = Texture2D::createWithColor(Color4B(0, 0, 255, 255));
    {
        auto second = OffscreenRenderer::create(Size(8, 8));
        quad(list, 0, 0, 16, 16, Color4B::WHITE, survivor.get());
        second->render(list, visible);
        renderer->render(list, visible);
        EXPECT_EQ(survivor->getBackendHandleCount(), 2u);
    }
    EXPECT_EQ(survivor->getBackendHandleCount(), 1u) << "a dead renderer leaves no handle behind";
    renderer.reset();
    EXPECT_EQ(survivor->getBackendHandleCount(), 0u);
}

TEST_F(OffscreenRendererTest, ReuploadsUpdatedPixels) {
    RefPtr<Texture2D> texture = Texture2D::createWithColor(Color4B(255, 0, 0, 255));
    DrawList list;
    quad(list, 0, 0, 16, 16, Color4B::WHITE, texture.get());
    renderer->render(list, visible);
    EXPECT_EQ(at(4, 4), Color4B(255, 0, 0, 255));
    const std::vector<uint8_t> green = render_test::solid(2, 2, Color4B(0, 255, 0, 255));
    ASSERT_TRUE(texture->updateWithPixels(2, 2, green.data()));
    EXPECT_EQ(texture->getPixelsWide(), 2);
    renderer->render(list, visible);
    EXPECT_EQ(at(4, 4), Color4B(0, 255, 0, 255));
}

TEST(NullRendererTest, CountsCommandsAndDrawsNothing) {
    engine::NullRenderer renderer(Size(100, 200));
    EXPECT_FALSE(renderer.needsPixels());
    DrawList list;
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    renderer.render(list, Size(768, 1536));
    list.clear();
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    renderer.render(list, Size(768, 1536));
    EXPECT_EQ(renderer.getFrameCount(), 2u);
    EXPECT_EQ(renderer.getLastCommandCount(), 1u);
    EXPECT_EQ(renderer.getTotalCommandCount(), 3u);
    EXPECT_EQ(renderer.getLastVisibleSize(), Size(768, 1536));
    EXPECT_EQ(renderer.getFrameSize(), Size(100, 200));
}

TEST(ViewTest, MakesViewsOfEachKind) {
    RefPtr<engine::View> null = engine::View::createNull(Size(320, 480));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->getFrameSize(), Size(320, 480));
    EXPECT_FALSE(null->isWindow());
    EXPECT_TRUE(null->pollEvents([](int, int, float, float) { FAIL() << "no events without a window"; }));
    DrawList list;
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    null->present(list, Size(768, 1152));
    EXPECT_EQ(null->getPresentedFrames(), 1u);
    auto* counter = dynamic_cast<engine::NullRenderer*>(null->getRenderer());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getLastCommandCount(), 1u);
    null->setFrameSize(Size(640, 1136));
    EXPECT_EQ(null->getFrameSize(), Size(640, 1136));

    test_support::LogCapture log;
    EXPECT_FALSE(null->screenshot("/tmp/duvovo-null-view.png"));
    EXPECT_FALSE(log.lines().empty());

    render_test::TempDir dir;
    RefPtr<engine::View> offscreen = engine::View::createOffscreen(Size(16, 16));
    ASSERT_TRUE(offscreen);
    list.clear();
    quad(list, 0, 0, 768, 384, Color4B(255, 0, 0, 255));
    offscreen->present(list, Size(768, 768));
    ASSERT_TRUE(offscreen->screenshot(dir.file("shot.png")));
    std::ifstream in(dir.file("shot.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image shot;
    ASSERT_TRUE(shot.initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(shot.pixelAt(8, 12), Color4B(255, 0, 0, 255));
    EXPECT_EQ(shot.pixelAt(8, 3), Color4B::BLACK);

    EXPECT_EQ(engine::View::createNull(Size(0, 0)), nullptr);
}

TEST(ViewTest, CreateWithTitleUsesTheFactory) {
    RefPtr<engine::View> plain = engine::View::createWithTitle("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getTitle(), "plain");
    EXPECT_NE(dynamic_cast<engine::NullRenderer*>(plain->getRenderer()), nullptr);

    std::string asked;
    engine::View::setFactory([&](const std::string& title) {
        asked = title;
        return engine::View::createOffscreen(Size(10, 20));
    });
    RefPtr<engine::View> made = engine::View::createWithTitle("Duvovo");
    engine::View::setFactory({});
    ASSERT_TRUE(made);
    EXPECT_EQ(asked, "Duvovo");
    EXPECT_NE(dynamic_cast<engine::OffscreenRenderer*>(made->getRenderer()), nullptr);
    EXPECT_EQ(made->getFrameSize(), Size(10, 20));

    RefPtr<engine::View> again = engine::View::createWithTitle("after reset");
    EXPECT_NE(dynamic_cast<engine::NullRenderer*>(again->getRenderer()), nullptr);
}

}  // namespace
