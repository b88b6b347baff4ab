/*
 * Runs the busy spinner inside a TestApp and reads back what a player would see: its place on the
 * screen, the dimmer behind it and the frame on show at chosen times. The first test follows one
 * indicator from create() through two passes of its animation to removal, so its steps depend on
 * the time already elapsed. The second looks at the pixel texture and rectangle sprite helpers on
 * their own, and the last takes the art away and expects create() to return null.
 */
#include <gtest/gtest.h>

#include <string>

#include "Shell/CustomActivityIndicator.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/TestApp.h"

namespace {

using engine::testing::TestApp;

// Numbers are padded to two digits after the fixed 00, so 1 gives loadingAnim0001.png and 16 gives
// loadingAnim0016.png.
std::string frameName(int i) {
    return engine::stringFormat("LoadingAnim/loadingAnim00%02d.png", i);
}

TEST(CustomActivityIndicatorTest, CoversTheScreenAndSpinsThroughSixteenFrames) {
    engine::testing::TestAppOptions options;
    options.frame = engine::Size(640.f, 1136.f);  // the small screen: the visible area is taller
    TestApp app(options);
    engine::Scene* scene = engine::Scene::create();
    app.runScene(scene);
    app.stepFrames(1);

    CustomActivityIndicator* indicator = CustomActivityIndicator::create();
    ASSERT_NE(indicator, nullptr);
    scene->addChild(indicator);

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(indicator->getPositionX(), visible.width / 2);
    EXPECT_FLOAT_EQ(indicator->getPositionY(), visible.height / 2);
    EXPECT_EQ(indicator->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    // The dimmer sits behind the spinner, centred on it, as large as the visible area.
    ASSERT_EQ(indicator->getChildrenCount(), 1u);
    auto* dimmer = dynamic_cast<engine::Sprite*>(indicator->getChildren().front());
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getLocalZOrder(), -1);
    // The box is in the indicator's own space, so its centre is compared with half the indicator's
    // content size and not with a screen position.
    const engine::Rect covered = dimmer->getBoundingBox();
    const engine::Size own = indicator->getContentSize();
    EXPECT_FLOAT_EQ(covered.size.width, visible.width);
    EXPECT_FLOAT_EQ(covered.size.height, visible.height);
    EXPECT_FLOAT_EQ(covered.getMidX(), own.width / 2);
    EXPECT_FLOAT_EQ(covered.getMidY(), own.height / 2);
    ASSERT_NE(dimmer->getTexture(), nullptr);

    auto* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_EQ(indicator->getAnimationFrames().size(), 16u);
    for (int i = 1; i <= 16; ++i) {
        // Names count from 1 and the vector from 0. Comparing pointers shows that the animation
        // uses the cached frames themselves and in the right order.
        EXPECT_EQ(indicator->getAnimationFrames()[i - 1].get(), cache->findSpriteFrame(frameName(i))) << i;
    }
    EXPECT_TRUE(indicator->isFrameDisplayed(cache->findSpriteFrame(frameName(1))));

    // 0.04 s a frame: the sixth frame is up after 0.2 s, and after the 16th it starts over.
    app.stepFrames(1);  // the animation takes its first step
    // 0.2 / 0.04 is five frame changes, which takes frame 1 to frame 6.
    app.stepSeconds(0.2);
    EXPECT_TRUE(indicator->isFrameDisplayed(cache->findSpriteFrame(frameName(6))));
    // 0.64 s is 16 × 0.04, exactly one full loop, so the same frame must be back.
    app.stepSeconds(0.64);
    EXPECT_TRUE(indicator->isFrameDisplayed(cache->findSpriteFrame(frameName(6))));
    EXPECT_NE(indicator->getLoopAction(), nullptr);
    EXPECT_EQ(indicator->getNumberOfRunningActions(), 1u);

    // The purchase ends: the caller takes it away.
    indicator->removeFromParent();
    app.stepFrames(1);
    EXPECT_TRUE(app.missingResources().empty());
}

TEST(CustomActivityIndicatorTest, SolidRectangleIsOneHalfTransparentPixelStretched) {
    TestApp app;
    engine::RefPtr<engine::Texture2D> texture = CustomActivityIndicator::textureWithSizeAndColor(
        engine::Rect(0, 0, 300, 200), engine::Color3B(10, 20, 30));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 1);
    EXPECT_EQ(texture->getPixelsHigh(), 1);
    const engine::Image* pixels = texture->pixels();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->getDataLength(), 4u);
    const uint8_t* rgba = pixels->getData();
    EXPECT_EQ(rgba[0], 10);
    EXPECT_EQ(rgba[1], 20);
    EXPECT_EQ(rgba[2], 30);
    // 128 out of 255 is half opacity, although the colour passed in has no alpha of its own.
    EXPECT_EQ(rgba[3], 128);

    // The rectangle's origin has to become the lower left corner of the sprite's box: x runs from
    // 20 to 320 and y from 40 to 240.
    engine::Sprite* sprite = CustomActivityIndicator::rectangleSpriteWithSize(engine::Rect(20, 40, 300, 200),
                                                                              engine::Color3B::BLACK);
    ASSERT_NE(sprite, nullptr);
    const engine::Rect box = sprite->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 20.f);
    EXPECT_FLOAT_EQ(box.getMinY(), 40.f);
    EXPECT_FLOAT_EQ(box.size.width, 300.f);
    EXPECT_FLOAT_EQ(box.size.height, 200.f);
}

TEST(CustomActivityIndicatorTest, NoIndicatorWithoutItsArt) {
    // An empty resource folder: the atlas and its frames are missing.
    engine::testing::TestAppOptions options;
    options.strictResources = false;
    options.searchPaths = {::testing::TempDir()};
    TestApp app(options);
    // The frame cache is a shared instance. Frames it already holds are dropped, since an empty
    // folder alone would not prove that the art is missing.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(CustomActivityIndicator::create(), nullptr);
}

}  // namespace
