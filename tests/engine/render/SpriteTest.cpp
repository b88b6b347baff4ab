/*
 * Checks how sprites turn frames, textures and rects into draw commands, and what they keep or
 * drop when their art changes. The fixture puts a scratch folder on the search path and builds one
 * 64 x 32 sheet carrying a plain, a turned and a trimmed frame. Drawing tests send a sprite
 * through drawOne and compare the single command it leaves in the shared list. Corners and texture
 * coordinates run bottom-left, bottom-right, top-left, top-right; corner y goes up while v goes
 * down the sheet. File settings and caches outlive a test, so teardown has to reset them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "support/LogCapture.h"

namespace {

using engine::AffineTransform;
using engine::Color3B;
using engine::Color4B;
using engine::DrawCommand;
using engine::DrawList;
using engine::FileUtils;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::Texture2D;
using engine::Vec2;
using test_support::LogCapture;

// GoogleTest builds a new fixture object for each test, so the frames, the list and the missing
// names start afresh; only what sits behind getInstance() carries over.
class SpriteTest : public ::testing::Test {
protected:
    // Reads the FileUtils settings before changing them, so that TearDown can put back exactly
    // what was there.
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        savedStrict_ = files->isStrictResources();
        files->addSearchPath(dir.path(), true);
        // The handler captures this, so it must not outlive the fixture; TearDown replaces it with
        // an empty one.
        files->setMissingResourceHandler([this](const std::string& name) { missing.push_back(name); });
        // With sides of 64 and 32, both powers of two, coordinates such as 16/64 = 0.25 are exact
        // in a float.
        std::vector<uint8_t> px = render_test::solid(64, 32, Color4B::WHITE);
        sheet = Texture2D::createWithPixels(64, 32, px.data(), "sheet");
        upright = SpriteFrame::create(sheet.get(), Rect(0, 0, 16, 8));
        // The rect gives the upright size, 16 x 8, although the piece is stored turned: on the
        // sheet it covers 8 across and 16 down, x 20 to 28 and y 0 to 16.
        turned = SpriteFrame::create(sheet.get(), Rect(20, 0, 16, 8), true, Vec2::ZERO, Size(16, 8));
        // An 8 x 8 piece of a 16 x 12 original. The offset runs from the original's centre to the
        // piece's centre with y up: (8,6) plus (2,-1) puts the piece's centre at (10,5).
        trimmed = SpriteFrame::create(sheet.get(), Rect(32, 0, 8, 8), false, Vec2(2, -1), Size(16, 12));
    }
    // The caches let go of their textures and frames first, then the pool is drained, so neither
    // carries this test's objects into the next one.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::current().drain();
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths(savedPaths_);
        files->setStrictResources(savedStrict_);
        files->setMissingResourceHandler({});
    }
    // The result refers into the shared list, so the next call, or any clear of the list, ends its
    // use. Read what you need from one command before drawing again.
    const DrawCommand& drawOne(Sprite* s, const AffineTransform& t = AffineTransform::IDENTITY) {
        // Without this, commands from an earlier draw would break the count below and index 0
        // would be the old command.
        list.clear();
        s->draw(list, t);
        EXPECT_EQ(list.size(), 1u);
        return list[0];
    }

    render_test::TempDir dir;
    // Counted pointers keep the sheet and its frames alive for the whole test, whatever the caches
    // or the pool release.
    RefPtr<Texture2D> sheet;
    RefPtr<SpriteFrame> upright, turned, trimmed;
    DrawList list;
    // Names in the order they were reported, duplicates included, so a test can compare the whole
    // sequence.
    std::vector<std::string> missing;

private:
    std::vector<std::string> savedPaths_;
    bool savedStrict_ = false;
};

// Compares by position, so callers list the points in the command's own corner order and pass no
// more than it has corners.
void expectCorners(const DrawCommand& c, std::initializer_list<Vec2> corners) {
    int i = 0;
    for (const Vec2& p : corners) {
        EXPECT_TRUE(c.corners[i].fuzzyEquals(p, 1e-4f))
            << "corner " << i << " is (" << c.corners[i].x << "," << c.corners[i].y << ")";
        ++i;
    }
}

TEST_F(SpriteTest, TakesItsSizeFromTheFrameAndDrawsTheContentRect) {
    Sprite* s = Sprite::createWithSpriteFrame(upright.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    // The middle anchor does not move the corners: they are measured from the content's
    // bottom-left, so under the identity transform they start at (0,0) and not at (-8,-4).
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(s->getSpriteFrame(), upright.get());
    EXPECT_EQ(s->getTexture(), sheet.get());
    expectCorners(drawOne(s), {{0, 0}, {16, 0}, {0, 8}, {16, 8}});

    // The corners go through the node-to-world transform: here scale 2 and a move by (100, 50).
    AffineTransform t{2.f, 0.f, 0.f, 2.f, 100.f, 50.f};
    const DrawCommand& c = drawOne(s, t);
    // The far corner (16,8) becomes (2 * 16 + 100, 2 * 8 + 50) = (132,66).
    expectCorners(c, {{100, 50}, {132, 50}, {100, 66}, {132, 66}});
    EXPECT_EQ(c.texture, sheet.get());
    EXPECT_FALSE(c.additive);
}

TEST_F(SpriteTest, RotatedFramesAreUprightWithTheRightSize) {
    Sprite* s = Sprite::createWithSpriteFrame(turned.get());
    EXPECT_EQ(s->getContentSize(), Size(16, 8)) << "upright size, not the stored 8 x 16";
    EXPECT_TRUE(s->isTextureRectRotated());
    // Same corners as the unrotated frame: the turn shows up in the texture coordinates alone,
    // never in the geometry.
    expectCorners(drawOne(s), {{0, 0}, {16, 0}, {0, 8}, {16, 8}});
}

TEST_F(SpriteTest, TrimmedFramesSitInsideTheOriginalSizeByTheirOffset) {
    Sprite* s = Sprite::createWithSpriteFrame(trimmed.get());
    EXPECT_EQ(s->getContentSize(), Size(16, 12));
    // Centred would be (4,2)..(12,10); the offset moves it by (2,-1).
    expectCorners(drawOne(s), {{6, 1}, {14, 1}, {6, 9}, {14, 9}});
    // Flipping mirrors the piece within the full 16 x 12 box, offset included: x 6..14 becomes 16
    // - 14 = 2 to 16 - 6 = 10.
    s->setFlippedX(true);
    expectCorners(drawOne(s), {{2, 1}, {10, 1}, {2, 9}, {10, 9}});
    // The flips add up. In a height of 12, y 1..9 becomes 12 - 9 = 3 to 12 - 1 = 11, while x stays
    // mirrored.
    s->setFlippedY(true);
    expectCorners(drawOne(s), {{2, 3}, {10, 3}, {2, 11}, {10, 11}});
}

// One row of the table below: the state to set up and the coordinates expected at each corner of
// the upright picture.
struct UvCase {
    const char* what;
    bool rotated, flipX, flipY;
    Vec2 bl, br, tl, tr;
};

TEST_F(SpriteTest, TextureCoordinatesFoldInRotationAndFlips) {
    // Upright piece: u 0..16/64, v 0..8/32. Turned piece: u 20/64..28/64, v 0..16/32.
    const float a = 20.f / 64, b = 28.f / 64;
    // Flips act on the upright picture, before the turn is taken into account. So flipping a
    // rotated frame in x swaps its v values, 0 and .5, and flipping it in y swaps its u values, a
    // and b.
    const std::vector<UvCase> cases = {
        {"plain", false, false, false, {0, .25f}, {.25f, .25f}, {0, 0}, {.25f, 0}},
        {"flip x", false, true, false, {.25f, .25f}, {0, .25f}, {.25f, 0}, {0, 0}},
        {"flip y", false, false, true, {0, 0}, {.25f, 0}, {0, .25f}, {.25f, .25f}},
        {"flip both", false, true, true, {.25f, 0}, {0, 0}, {.25f, .25f}, {0, .25f}},
        // Stored turned clockwise: upright bottom-left is the stored top-left, bottom-right the
        // stored bottom-left, top-left the stored top-right.
        {"rotated", true, false, false, {a, 0}, {a, .5f}, {b, 0}, {b, .5f}},
        {"rotated flip x", true, true, false, {a, .5f}, {a, 0}, {b, .5f}, {b, 0}},
        {"rotated flip y", true, false, true, {b, 0}, {b, .5f}, {a, 0}, {a, .5f}},
    };
    for (const UvCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sprite for each row, so no flip is left over from the row before.
        Sprite* s = Sprite::createWithSpriteFrame(c.rotated ? turned.get() : upright.get());
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        EXPECT_EQ(s->isFlippedX(), c.flipX);
        const DrawCommand& d = drawOne(s);
        // Same order as the command's uv array, which lets one index walk both.
        const Vec2 expected[4] = {c.bl, c.br, c.tl, c.tr};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(d.uv[i].fuzzyEquals(expected[i], 1e-6f))
                << "uv " << i << " is (" << d.uv[i].x << "," << d.uv[i].y << ")";
    }
}

TEST_F(SpriteTest, ColourIsTheDisplayedColourAndOpacity) {
    RefPtr<engine::Node> parent = engine::Node::create();
    // Both cascades have to be on for the parent's colour and opacity to reach the child.
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(255, 128, 0));
    parent->setOpacity(128);
    Sprite* s = Sprite::createWithSpriteFrame(upright.get());
    parent->addChild(s);
    s->setColor(Color3B(128, 255, 255));
    s->setOpacity(255);
    s->setBlendAdditive(true);
    // Only the child is drawn, so the parent's share must already be in the child's displayed
    // values.
    const DrawCommand& d = drawOne(s);
    for (const Color4B& c : d.colors) {
        EXPECT_EQ(c, Color4B(s->getDisplayedColor(), s->getDisplayedOpacity()));
        // Channels multiply over 255: red 255 * 128 / 255 = 128, green 128 * 255 / 255 = 128, blue
        // 0, alpha 128. The colour is not premultiplied; with alpha folded in, red would be about
        // 64.
        EXPECT_EQ(c, Color4B(128, 128, 0, 128));
    }
    EXPECT_TRUE(d.additive);
}

TEST_F(SpriteTest, MissingArtGivesAnEmptySpriteThatDrawsNothing) {
    FileUtils::getInstance()->setStrictResources(true);
    // Has to exist before the sprites are made, since it is their creation that logs.
    LogCapture log;
    Sprite* fromFile = Sprite::create("art/missing.png");
    ASSERT_NE(fromFile, nullptr) << "missing art must not take the sprite away";
    EXPECT_EQ(fromFile->getContentSize(), Size::ZERO);
    EXPECT_EQ(fromFile->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("art/missing.png"));

    Sprite* fromFrame = Sprite::createWithSpriteFrameName("missing_frame.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getSpriteFrame(), nullptr);
    EXPECT_TRUE(log.contains("missing_frame.png"));
    // Comparing the whole list also shows that each name is reported once and in order.
    EXPECT_EQ(missing, (std::vector<std::string>{"art/missing.png", "missing_frame.png"}));

    // Five ways to end up without art. The list is drawn into directly because drawOne expects
    // exactly one command.
    for (Sprite* s : {fromFile, fromFrame, Sprite::create(), Sprite::createWithTexture(nullptr),
                      Sprite::createWithSpriteFrame(nullptr)}) {
        ASSERT_NE(s, nullptr);
        list.clear();
        s->draw(list, AffineTransform::IDENTITY);
        EXPECT_EQ(list.size(), 0u);
    }
}

TEST_F(SpriteTest, ReinitialisingSwapsTheArtAndKeepsTheNode) {
    render_test::pngBytes(dir, "a.png", 10, 6, render_test::solid(10, 6, Color4B::WHITE));
    render_test::pngBytes(dir, "b.png", 3, 4, render_test::solid(3, 4, Color4B::WHITE));
    Sprite* s = Sprite::create("a.png");
    ASSERT_NE(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(10, 6));
    s->setPosition(50, 60);
    // Differs from the default middle anchor, so a re-init that reset the node would be noticed.
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setName("hero");

    ASSERT_TRUE(s->initWithFile("b.png"));
    EXPECT_EQ(s->getContentSize(), Size(3, 4));
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 3);
    ASSERT_TRUE(s->initWithSpriteFrame(turned.get()));
    EXPECT_EQ(s->getSpriteFrame(), turned.get());
    EXPECT_EQ(s->getContentSize(), Size(16, 8));
    EXPECT_EQ(s->getPosition(), Vec2(50, 60));
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    EXPECT_EQ(s->getName(), "hero");

    engine::SpriteFrameCache::getInstance()->addSpriteFrame(trimmed.get(), "trimmed.png");
    ASSERT_TRUE(s->initWithSpriteFrameName("trimmed.png"));
    EXPECT_EQ(s->getSpriteFrame(), trimmed.get());
    EXPECT_EQ(s->getContentSize(), Size(16, 12));
    LogCapture log;
    // Init still returns true for a missing file; the caller has to look at the texture to learn
    // that nothing was loaded.
    ASSERT_TRUE(s->initWithFile("nothing_here.png"));
    EXPECT_EQ(s->getTexture(), nullptr) << "a failed re-init empties rather than shows stale art";
}

TEST_F(SpriteTest, ChangesFramesTexturesAndRects) {
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(turned.get(), "turned.png");
    Sprite* s = Sprite::createWithSpriteFrame(upright.get());
    // The name is looked up in the frame cache, which is why the frame was added there first.
    s->setSpriteFrame("turned.png");
    EXPECT_EQ(s->getSpriteFrame(), turned.get());
    EXPECT_TRUE(s->isFrameDisplayed(turned.get()));
    EXPECT_FALSE(s->isFrameDisplayed(upright.get()));

    LogCapture log;
    s->setSpriteFrame("unknown.png");
    EXPECT_EQ(s->getSpriteFrame(), turned.get()) << "an unknown name keeps the current frame";
    EXPECT_TRUE(log.contains("unknown.png"));

    // The sprite shows the turned frame at this point, so the call must also clear the rotation,
    // or the new rect would be read as stored sideways.
    s->setTextureRect(Rect(4, 4, 10, 20));
    EXPECT_EQ(s->getContentSize(), Size(10, 20));
    EXPECT_FALSE(s->isTextureRectRotated());
    ASSERT_NE(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(s->getSpriteFrame()->getRect(), Rect(4, 4, 10, 20)) << "the frame follows the rect";
    const DrawCommand& d = drawOne(s);
    // Index 2 is top-left, the rect's origin (4,4). Index 1 is bottom-right, at (4 + 10, 4 + 20) =
    // (14,24).
    EXPECT_TRUE(d.uv[2].fuzzyEquals(Vec2(4.f / 64, 4.f / 32), 1e-6f));
    EXPECT_TRUE(d.uv[1].fuzzyEquals(Vec2(14.f / 64, 24.f / 32), 1e-6f));

    RefPtr<Texture2D> dot = Texture2D::createWithColor(Color4B::WHITE);
    Sprite* fresh = Sprite::create();
    fresh->setTexture(dot.get());
    EXPECT_EQ(fresh->getContentSize(), Size(1, 1)) << "no rect yet: the whole texture";
    // The rect stays even though it reaches far outside the 1 x 1 texture; nothing is clamped.
    s->setTexture(dot.get());
    EXPECT_EQ(s->getTextureRect(), Rect(4, 4, 10, 20)) << "an existing rect is kept";

    // The cast picks the frame overload over the one taking a name.
    s->setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size::ZERO);
}

TEST_F(SpriteTest, FromATextureAndARect) {
    Sprite* whole = Sprite::createWithTexture(sheet.get());
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    Sprite* part = Sprite::createWithTexture(sheet.get(), Rect(8, 8, 4, 2));
    EXPECT_EQ(part->getContentSize(), Size(4, 2));
    EXPECT_EQ(part->getSpriteFrame()->getTexture(), sheet.get());
    const DrawCommand& d = drawOne(part);
    // Bottom-left takes the lower edge of the rect, v = (8 + 2) / 32, and top-right the upper
    // edge, v = 8 / 32.
    EXPECT_TRUE(d.uv[0].fuzzyEquals(Vec2(8.f / 64, 10.f / 32), 1e-6f));
    EXPECT_TRUE(d.uv[3].fuzzyEquals(Vec2(12.f / 64, 8.f / 32), 1e-6f));
}

}  // namespace
