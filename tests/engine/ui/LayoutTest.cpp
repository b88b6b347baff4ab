/*
 * Checks how a panel turns its background, image and children into draw commands, and how named or
 * tagged nodes are looked up in a tree. The drawing tests build a panel, pass it to a helper that
 * visits that one subtree into a fresh list, and compare corners, texture coordinates and colours
 * in the order the commands were added. Drawing the same panel before and after a setting changes
 * shows what that setting does. The lookup test needs no drawing and depends only on the shape of
 * the tree.
 */
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTestSupport.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::ui::Helper;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::TextureResType;
using ui_test::Vec2;

// Draws `root` alone and returns its commands.
DrawList drawn(Node* root) {
    DrawList list;
    root->visit(list, engine::AffineTransform::IDENTITY, true);
    return list;
}

class LayoutTest : public ui_test::UiTest {};

TEST_F(LayoutTest, SolidBackgroundFillsThePanel) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100.f, 50.f));
    panel->setPosition(10.f, 20.f);
    EXPECT_EQ(drawn(panel).size(), 0u);  // no colour by default

    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(engine::Color3B(10, 20, 30));
    panel->setBackGroundColorOpacity(128);
    DrawList list = drawn(panel);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texture, nullptr);
    EXPECT_EQ(list[0].corners[0], Vec2(10.f, 20.f));
    // Corner 0 is the bottom left and corner 3 the top right: the panel starts at (10, 20), so its
    // far corner is (10 + 100, 20 + 50).
    EXPECT_EQ(list[0].corners[3], Vec2(110.f, 70.f));
    EXPECT_EQ(list[0].colors[0], engine::Color4B(10, 20, 30, 128));
}

TEST_F(LayoutTest, ClippingTrimsChildrenToThePanel) {
    ui_test::addFrame("tile.png", 100, 100);
    Layout* panel = Layout::create();
    panel->setContentSize(Size(50.f, 50.f));
    panel->setPosition(100.f, 100.f);
    Sprite* across = Sprite::createWithSpriteFrameName("tile.png");  // covers panel x -25..75, y 0..100
    across->setPosition(25.f, 50.f);
    panel->addChild(across);
    Sprite* outside = Sprite::createWithSpriteFrameName("tile.png");  // wholly to the right
    outside->setPosition(300.f, 25.f);
    panel->addChild(outside);

    DrawList open = drawn(panel);
    ASSERT_EQ(open.size(), 2u);
    // Without clipping the tile keeps its full width: its left edge is at panel x -25, which is
    // 100 - 25 = 75 on screen.
    EXPECT_EQ(open[0].corners[0], Vec2(75.f, 100.f));

    panel->setClippingEnabled(true);
    DrawList list = drawn(panel);
    ASSERT_EQ(list.size(), 2u);
    const DrawCommand& cut = list[0];
    EXPECT_EQ(cut.corners[0], Vec2(100.f, 100.f));
    EXPECT_EQ(cut.corners[3], Vec2(150.f, 150.f));
    // The texture is cut with it: the quarter from u 0.25 to 0.75, the lower half in v (v runs down).
    EXPECT_FLOAT_EQ(cut.uv[0].x, 0.25f);
    EXPECT_FLOAT_EQ(cut.uv[3].x, 0.75f);
    EXPECT_FLOAT_EQ(cut.uv[0].y, 1.f);
    EXPECT_FLOAT_EQ(cut.uv[3].y, 0.5f);
    EXPECT_EQ(cut.colors[0].a, 255);
    // The one outside draws nothing.
    const DrawCommand& gone = list[1];
    // Clipping keeps a command for a hidden child, which is why the list still has two entries; it
    // is made invisible by zero alpha and a quad collapsed to a point.
    EXPECT_EQ(gone.colors[0].a, 0);
    EXPECT_EQ(gone.corners[0], gone.corners[3]);
}

TEST_F(LayoutTest, BackgroundImageSitsInTheMiddleBehindChildren) {
    ui_test::addFrame("panel_bg.png", 80, 40);
    ui_test::addFrame("icon.png", 10, 10);
    Layout* panel = Layout::create();
    panel->setContentSize(Size(200.f, 100.f));
    // The child is added before the background image is set, so the order checked below can't come
    // from the order of these calls.
    panel->addChild(ImageView::create("icon.png", TextureResType::PLIST));
    panel->setBackGroundImage("panel_bg.png", TextureResType::PLIST);
    EXPECT_EQ(panel->getBackGroundImageTextureSize(), Size(80.f, 40.f));
    DrawList list = drawn(panel);
    ASSERT_EQ(list.size(), 2u);
    // Half of the space left over on each axis: (200 - 80) / 2 = 60 and (100 - 40) / 2 = 30.
    EXPECT_EQ(list[0].corners[0], Vec2(60.f, 30.f));  // the background first, centred
    panel->removeBackGroundImage();
    EXPECT_EQ(panel->getBackGroundImageTextureSize(), Size::ZERO);
    EXPECT_EQ(drawn(panel).size(), 1u);
}

TEST_F(LayoutTest, HelperSeeksWidgetsDepthFirst) {
    Layout* root = Layout::create();
    root->setName("root");
    Node* plain = Node::create();
    plain->setName("target");  // not a widget: searched through, not matched
    root->addChild(plain);
    Layout* deep = Layout::create();
    deep->setName("target");
    deep->setTag(7);
    plain->addChild(deep);
    Layout* later = Layout::create();
    later->setName("target");
    root->addChild(later);

    EXPECT_EQ(Helper::seekWidgetByName(root, "root"), root);
    // The branch under the plain node is searched to its end before the next sibling, so the
    // nested panel wins over the later one, although that one is nearer the root.
    EXPECT_EQ(Helper::seekWidgetByName(root, "target"), deep);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 7), deep);
    EXPECT_EQ(Helper::seekNodeByName(root, "target"), plain);
    EXPECT_EQ(Helper::seekWidgetByName(root, "absent"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "target"), nullptr);
}

}  // namespace
