/*
 * Checks that a loading bar shows the right share of its art by cutting the texture rectangle
 * rather than squeezing the picture. The fixture registers a 200 by 20 frame and builds bars at 0
 * percent, anchored at the bottom left so that expected positions count from the bar's own corner.
 * Tests then set a percentage and a direction and read the inner sprite's rectangle, position,
 * scale and visibility. Further cases repeat this with turned, trimmed, stretched and absent art.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/UiTestSupport.h"
#include "support/LogCapture.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::ui::LoadingBar;
using engine::ui::TextureResType;
using ui_test::Vec2;

class LoadingBarTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        // The base setup has to come first, since the bars are later added to the scene it
        // provides.
        UiTest::SetUp();
        ui_test::addFrame("bar.png", 200, 20);
    }
    LoadingBar* makeBar(const std::string& frame = "bar.png") {
        LoadingBar* bar = LoadingBar::create(frame, TextureResType::PLIST, 0.f);
        bar->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        scene->addChild(bar);
        return bar;
    }
};

TEST_F(LoadingBarTest, PercentIsClampedAndCutsTheBarFromTheLeft) {
    struct Case {
        float set, expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities clamp like other out-of-range values, while NaN, which compares false with
    // everything, has to end up as 0.
    const Case cases[] = {{-10.f, 0.f},   {0.f, 0.f},   {42.5f, 42.5f}, {100.f, 100.f},
                          {150.f, 100.f}, {inf, 100.f}, {-inf, 0.f},    {std::nanf(""), 0.f}};
    LoadingBar* bar = makeBar();
    EXPECT_EQ(bar->getContentSize(), Size(200.f, 20.f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Start from a visible half-full bar each time, so a case that expects 0 proves the bar
        // was hidden and not merely left hidden by the case before.
        bar->setPercent(50.f);
        bar->setPercent(c.set);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.expected);
        engine::Sprite* shown = bar->getRenderer();
        EXPECT_EQ(shown->isVisible(), c.expected > 0.f);
        if (c.expected > 0.f) {
            // Two texels for each percent of the 200-wide frame: 42.5 gives a rectangle 85 wide.
            EXPECT_EQ(shown->getTextureRect(), Rect(0.f, 0.f, 2.f * c.expected, 20.f));
            EXPECT_EQ(shown->getPosition(), Vec2::ZERO);
        }
    }
}

TEST_F(LoadingBarTest, RightDirectionKeepsTheRightPart) {
    LoadingBar* bar = makeBar();
    bar->setDirection(LoadingBar::Direction::RIGHT);
    bar->setPercent(25.f);
    // A quarter of 200 is 50, so the cut starts at 200 - 50 = 150. The sprite moves by the same
    // 150, which keeps the visible part at the right end.
    EXPECT_EQ(bar->getRenderer()->getTextureRect(), Rect(150.f, 0.f, 50.f, 20.f));
    EXPECT_EQ(bar->getRenderer()->getPosition(), Vec2(150.f, 0.f));
}

TEST_F(LoadingBarTest, DrawsOnlyTheFilledPart) {
    LoadingBar* bar = makeBar();
    bar->setPosition(100.f, 100.f);
    bar->setPercent(50.f);
    const engine::DrawList& list = engine::Director::getInstance()->buildDrawList();
    const engine::Texture2D* texture = bar->getRenderer()->getTexture();
    int found = 0;
    // The list covers the whole scene, so commands are picked out by the bar's texture, and the
    // count below makes sure that exactly one matched.
    for (const engine::DrawCommand& cmd : list) {
        if (cmd.texture != texture) continue;
        ++found;
        EXPECT_FLOAT_EQ(cmd.corners[0].x, 100.f);
        EXPECT_FLOAT_EQ(cmd.corners[1].x, 200.f);
        EXPECT_FLOAT_EQ(cmd.uv[1].x, 0.5f);
    }
    EXPECT_EQ(found, 1);
}

TEST_F(LoadingBarTest, RotatedAndTrimmedFramesAreCutUpright) {
    // The bar stored turned clockwise: 20 wide and 200 high in its texture.
    std::vector<uint8_t> pixels(20 * 200 * 4, 255);
    auto* texture = engine::Texture2D::createWithPixels(20, 200, pixels.data(), "turned");
    // The rectangle is given with its upright size, 200 by 20, although the pixels take up 20 by
    // 200; the rotated flag carries the difference.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture, Rect(0.f, 0.f, 200.f, 20.f), true, Vec2::ZERO, Size(200.f, 20.f)),
        "turned.png");
    LoadingBar* turned = makeBar("turned.png");
    turned->setPercent(25.f);
    EXPECT_TRUE(turned->getRenderer()->isTextureRectRotated());
    EXPECT_EQ(turned->getRenderer()->getTextureRect(), Rect(0.f, 0.f, 50.f, 20.f));
    turned->setDirection(LoadingBar::Direction::RIGHT);
    // Along the bar's length the texture runs in y, so skipping the first 150 of the art moves the
    // rectangle's y, while its size stays in upright terms.
    EXPECT_EQ(turned->getRenderer()->getTextureRect(), Rect(0.f, 150.f, 50.f, 20.f));

    // A trimmed bar whose art covers only the right half of its 200-wide image.
    std::vector<uint8_t> half(100 * 20 * 4, 255);
    auto* halfTexture = engine::Texture2D::createWithPixels(100, 20, half.data(), "half");
    // The offset is measured between centres: art 100 wide, moved 50 right of the middle of a
    // 200-wide image, covers x 100 to 200.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(halfTexture, Rect(0.f, 0.f, 100.f, 20.f), false, Vec2(50.f, 0.f),
                            Size(200.f, 20.f)),
        "trimmed.png");
    LoadingBar* trimmed = makeBar("trimmed.png");
    EXPECT_EQ(trimmed->getContentSize(), Size(200.f, 20.f));
    trimmed->setPercent(25.f);  // the fill ends before the art starts
    EXPECT_FALSE(trimmed->getRenderer()->isVisible());
    trimmed->setPercent(75.f);
    EXPECT_TRUE(trimmed->getRenderer()->isVisible());
    // The fill ends at 150 and the art starts at 100, so 50 of the art shows, placed at x 100.
    EXPECT_EQ(trimmed->getRenderer()->getTextureRect(), Rect(0.f, 0.f, 50.f, 20.f));
    EXPECT_EQ(trimmed->getRenderer()->getPosition(), Vec2(100.f, 0.f));
}

TEST_F(LoadingBarTest, SizeSetByHandStretchesTheBar) {
    LoadingBar* bar = makeBar();
    bar->setContentSize(Size(400.f, 40.f));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    bar->setPercent(50.f);
    EXPECT_FLOAT_EQ(bar->getRenderer()->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(bar->getRenderer()->getScaleY(), 2.f);
    // Position follows the stretched size: the right half of a 400-wide bar starts at 200, whereas
    // the texture cut is still made in the frame's own 200.
    EXPECT_EQ(bar->getRenderer()->getPosition(), Vec2(200.f, 0.f));
}

TEST_F(LoadingBarTest, MissingArtShowsNothing) {
    // Capturing has to begin before the bar is created, because the log is expected to name the
    // frame that could not be found.
    test_support::LogCapture logs;
    LoadingBar* bar = makeBar("absent.png");
    bar->setPercent(80.f);
    // The percentage is kept even with nothing to draw.
    EXPECT_FLOAT_EQ(bar->getPercent(), 80.f);
    EXPECT_FALSE(bar->getRenderer()->isVisible());
    EXPECT_EQ(bar->getContentSize(), Size::ZERO);
    EXPECT_TRUE(logs.contains("absent.png")) << logs.all();
}

}  // namespace
