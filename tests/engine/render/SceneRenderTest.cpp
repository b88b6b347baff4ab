// A small scene drawn through the whole pipeline: node tree -> draw list -> offscreen pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace {

using engine::AffineTransform;
using engine::Color3B;
using engine::Color4B;
using engine::DrawList;
using engine::FileUtils;
using engine::LayerColor;
using engine::Node;
using engine::OffscreenRenderer;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using render_test::near;
using render_test::Quadrants;
using render_test::str;

// The blending results expected below are worked out against this opaque blue, so changing it
// changes them too. It equals the default bottom-left quadrant, so the other three quadrants are
// what tell a picture from the backdrop.
constexpr Color4B kBackground{0, 0, 255, 255};

// Writes its art and a one-frame sheet into a scratch folder, then lets each test hang nodes under
// root, call render() and read pixels back with at(). Design space and frame are both 128 × 128,
// so one design point is one pixel and only the y axis needs turning over.
class SceneRenderTest : public ::testing::Test {
protected:
    // The search paths are saved before the scratch folder joins them, because FileUtils is shared
    // and TearDown has to put the old list back.
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        files->addSearchPath(dir.path(), true);
        std::vector<uint8_t> px = render_test::solid(16, 16, Color4B::TRANSPARENT);
        render_test::paintQuadrants(px, 16, 0, 0, 16, 16, false);
        render_test::pngBytes(dir, "quadrants.png", 16, 16, px);
        render_test::pngBytes(dir, "white.png", 4, 4, render_test::solid(4, 4, Color4B::WHITE));
        // A sheet holding a 16 × 8 picture stored turned clockwise.
        std::vector<uint8_t> sheet = render_test::solid(32, 32, Color4B::TRANSPARENT);
        // The sizes passed are those of the upright picture. Stored turned, it covers 8 × 16
        // pixels, columns 4 to 11 and rows 2 to 17, while the plist below still gives {16,8} and
        // sets the rotated flag.
        render_test::paintQuadrants(sheet, 32, 4, 2, 16, 8, true);
        render_test::pngBytes(dir, "sheet.png", 32, 32, sheet);
        dir.write("sheet.plist",
                  "<plist><dict><key>frames</key><dict><key>turned.png</key><dict>"
                  "<key>frame</key><string>{{4,2},{16,8}}</string><key>offset</key><string>{0,0}</string>"
                  "<key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string></dict></dict>"
                  "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
        renderer = OffscreenRenderer::create(Size(128, 128));
        ASSERT_NE(renderer, nullptr);
        root = Node::create();
        // Order -1 puts the backdrop behind the sprites, which tests add at the default order. It
        // also counts as one entry in the draw list.
        root->addChild(LayerColor::create(kBackground, 128, 128), -1);
    }
    // The director and both caches outlive the test, so what it left in them is dropped here. This
    // runs before the fixture's members are destroyed, so the renderer still exists while the
    // textures are released.
    void TearDown() override {
        root = nullptr;
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::current().drain();
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }
    // Takes the sprite's centre in design points, y up. The returned pointer stays usable because
    // root holds the child, and it lets a caller chain a single setter.
    Sprite* add(Sprite* s, float x, float y) {
        s->setPosition(x, y);
        root->addChild(s);
        return s;
    }
    void render() {
        // A test may render several times with the same list, so the draws of the previous frame
        // have to go first.
        list.clear();
        root->visit(list, AffineTransform::IDENTITY, true);
        renderer->render(list, Size(128, 128));
    }
    // The pixel at design point (x, y) (y up).
    Color4B at(float x, float y) const { return renderer->pixelAt(int(x), int(128.f - y)); }
    // The colours seen in the four quadrants of a 16 × 16 picture centred on (x, y).
    void expectQuadrants(float x, float y, Color4B tl, Color4B tr, Color4B bl, Color4B br) {
        // Four points from the centre is the middle of an 8 × 8 quadrant, well away from edges.
        // For a centre at (24,104) the top-left sample is design point (20,108), pixel (20,20), in
        // a picture covering columns and rows 16 to 31.
        EXPECT_EQ(at(x - 4, y + 4), tl) << "top-left is " << str(at(x - 4, y + 4));
        EXPECT_EQ(at(x + 4, y + 4), tr) << "top-right is " << str(at(x + 4, y + 4));
        EXPECT_EQ(at(x - 4, y - 4), bl) << "bottom-left is " << str(at(x - 4, y - 4));
        EXPECT_EQ(at(x + 4, y - 4), br) << "bottom-right is " << str(at(x + 4, y - 4));
    }

    render_test::TempDir dir;
    std::unique_ptr<OffscreenRenderer> renderer;
    RefPtr<Node> root;
    DrawList list;
    const Quadrants q;

private:
    std::vector<std::string> savedPaths_;
};

// Eight sprites stand 40 points apart on a grid, each 16 × 16 on screen, so none touches another
// and one frame can check them all. The 4 × 4 white picture reaches that size with a scale of 4.
TEST_F(SceneRenderTest, DrawsPlainTintedRotatedFlippedAndTransparentSprites) {
    add(Sprite::create("quadrants.png"), 24, 104);
    Sprite* tinted = add(Sprite::create("white.png"), 64, 104);
    tinted->setScale(4);
    tinted->setColor(Color3B(255, 128, 0));
    add(Sprite::create("quadrants.png"), 104, 104)->setRotation(90);
    add(Sprite::create("quadrants.png"), 24, 64)->setFlippedX(true);
    add(Sprite::create("quadrants.png"), 64, 64)->setFlippedY(true);
    Sprite* ghost = add(Sprite::create("white.png"), 104, 64);
    ghost->setScale(4);
    ghost->setOpacity(128);
    Sprite* glow = add(Sprite::create("white.png"), 24, 24);
    glow->setScale(4);
    glow->setColor(Color3B(255, 0, 0));
    glow->setBlendAdditive(true);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    Sprite* turned = add(Sprite::createWithSpriteFrameName("turned.png"), 64, 24);
    turned->setScale(1, 2);  // 16 × 16 on screen, so the quadrant helper fits
    render();
    if (HasFailure()) return;

    // The backdrop and eight sprites, one draw each.
    EXPECT_EQ(list.size(), 9u);
    EXPECT_EQ(at(2, 2), kBackground);
    expectQuadrants(24, 104, q.topLeft, q.topRight, q.bottomLeft, q.bottomRight);
    EXPECT_EQ(at(64, 104), Color4B(255, 128, 0, 255));
    // 90° clockwise: the top-left quadrant swings to the top-right.
    expectQuadrants(104, 104, q.bottomLeft, q.topLeft, q.bottomRight, q.topRight);
    // Flipping in x swaps left and right within each row; flipping in y, checked next, swaps the
    // rows.
    expectQuadrants(24, 64, q.topRight, q.topLeft, q.bottomRight, q.bottomLeft);
    expectQuadrants(64, 64, q.bottomLeft, q.bottomRight, q.topLeft, q.topRight);
    // White at opacity 128 over blue: red and green become 255·128/255 = 128, and blue stays 128 +
    // 127 = 255. The tolerance of 2 leaves room for rounding.
    EXPECT_TRUE(near(at(104, 64), Color4B(128, 128, 255, 255), 2)) << str(at(104, 64));
    EXPECT_EQ(at(24, 24), Color4B(255, 0, 255, 255)) << "red added onto blue";
    // Stored turned in the sheet, drawn upright.
    EXPECT_EQ(turned->getContentSize(), Size(16, 8));
    expectQuadrants(64, 24, q.topLeft, q.topRight, q.bottomLeft, q.bottomRight);
    // Just outside a sprite the background shows.
    EXPECT_EQ(at(24 + 9, 104), kBackground);
    // The turned sprite covers pixel rows 96 to 111; design y 33 is row 95, the one directly above
    // it.
    EXPECT_EQ(at(64, 24 + 9), kBackground);
}

// The child's own colour and opacity are left alone, so what changes on screen comes from the
// parent. Changing the parent after the child was added must still reach the child at the next
// render.
TEST_F(SceneRenderTest, OpacityAndColourCascadeFromAParent) {
    RefPtr<Node> group = Node::create();
    group->setCascadeOpacityEnabled(true);
    group->setCascadeColorEnabled(true);
    group->setOpacity(0);
    root->addChild(group.get());
    Sprite* hidden = Sprite::create("white.png");
    hidden->setScale(4);
    hidden->setPosition(64, 64);
    group->addChild(hidden);
    render();
    EXPECT_EQ(at(64, 64), kBackground) << "a fully faded parent hides its children";
    group->setOpacity(255);
    group->setColor(Color3B(0, 255, 0));
    render();
    EXPECT_EQ(at(64, 64), Color4B(0, 255, 0, 255));
}

TEST_F(SceneRenderTest, ColourLayersAndGradients) {
    // A layer ignores its anchor point, so the position is its bottom-left corner: the band covers
    // design y 56 to 72. The sample at 64 falls inside it and the one at 80 above it.
    auto* band = LayerColor::create(Color4B(255, 255, 255, 255), 128, 16);
    band->setPosition(0, 56);
    root->addChild(band);
    EXPECT_TRUE(band->isIgnoreAnchorPointForPosition());
    auto* shade = engine::LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 0, 255));
    shade->setContentSize(Size(32, 32));
    shade->setPosition(0, 0);
    root->addChild(shade);
    auto* sideways =
        engine::LayerGradient::create(Color4B(0, 0, 0, 255), Color4B(0, 255, 0, 255), Vec2(1, 0));
    sideways->setContentSize(Size(32, 32));
    sideways->setPosition(96, 0);
    root->addChild(sideways);
    render();
    EXPECT_EQ(at(64, 64), Color4B::WHITE);
    EXPECT_EQ(at(64, 80), kBackground);
    // Default direction (0,-1): start colour along the top, end colour along the bottom.
    EXPECT_GT(at(16, 31).r, 240) << str(at(16, 31));
    EXPECT_LT(at(16, 0).r, 15) << str(at(16, 0));
    // Design y 16 is pixel row 112, whose centre lies 15.5 of 32 points up the ramp: 255·15.5/32
    // is about 124, within 10 of 128.
    EXPECT_TRUE(near(at(16, 16), Color4B(128, 0, 0, 255), 10)) << str(at(16, 16));
    // With direction (1,0) the ramp runs left to right. The first column's centre gives
    // 255·0.5/32, about 4, and the last one's 255·31.5/32, about 251.
    EXPECT_LT(at(96, 16).g, 15) << str(at(96, 16));
    EXPECT_GT(at(127, 16).g, 240) << str(at(127, 16));

    band->setOpacity(0);
    render();
    EXPECT_EQ(at(64, 64), kBackground);
}

// Runs a frame the way a program does, through Director and View instead of the fixture's own
// renderer. The 96 × 144 view shows 768 × 1152 design points, so one pixel spans 8 of them.
TEST_F(SceneRenderTest, DirectorPresentsFramesThroughItsView) {
    engine::Director* director = engine::Director::getInstance();
    RefPtr<engine::View> view = engine::View::createOffscreen(Size(96, 144));
    ASSERT_TRUE(view);
    // The view has to be set before the visible size is read, since the corner sprite is placed by
    // that size.
    director->setView(view.get());
    const Size visible = director->getVisibleSize();
    EXPECT_EQ(visible, Size(768, 1152));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 200, 0, 255)));
    Sprite* corner = Sprite::create("white.png");
    corner->setAnchorPoint(Vec2::ANCHOR_TOP_RIGHT);
    corner->setScale(96);  // 384 design points: the top-right quarter
    corner->setPosition(visible.width, visible.height);
    corner->setColor(Color3B(255, 0, 0));
    scene->addChild(corner);
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);
    EXPECT_GE(view->getPresentedFrames(), 1u);
    auto* offscreen = dynamic_cast<OffscreenRenderer*>(view->getRenderer());
    ASSERT_NE(offscreen, nullptr);
    // The sprite's 384 points are 48 pixels, so it covers columns 48 to 95 and rows 0 to 47. The
    // samples are one pixel inside it, one to its left and one below it, where the green layer
    // shows.
    EXPECT_EQ(offscreen->pixelAt(80, 10), Color4B(255, 0, 0, 255));
    EXPECT_EQ(offscreen->pixelAt(10, 10), Color4B(0, 200, 0, 255));
    EXPECT_EQ(offscreen->pixelAt(80, 130), Color4B(0, 200, 0, 255));
}

}  // namespace
