/*
 * Checks that the text, bitmap-font text and image widgets keep their content size in step with
 * what they show. The tests change a string, font size, wrapping area or image through the widget,
 * then read the result back from the widget and from the renderer it wraps. Failing input is
 * covered as well: missing fonts and textures must leave a usable widget and a log line naming the
 * file. Most widgets join the scene that the base fixture starts afresh for each test.
 */
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/TextTestSupport.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/UiTestSupport.h"
#include "support/LogCapture.h"

namespace {

using engine::Size;
using engine::TextHAlignment;
using engine::ui::ImageView;
using engine::ui::Text;
using engine::ui::TextBMFont;
using engine::ui::TextureResType;

class TextWidgetTest : public ui_test::UiTest {};

TEST_F(TextWidgetTest, TextSizeFollowsTheString) {
    Text* text = Text::create("Hi", text_test::kDejaVu, 20.f);
    ASSERT_NE(text, nullptr);
    scene->addChild(text);
    ASSERT_TRUE(text->getVirtualRenderer()->hasFont());
    // Kept as a copy, so the longer string below has a width to be compared with.
    const Size shortSize = text->getContentSize();
    EXPECT_GT(shortSize.width, 0.f);
    EXPECT_GT(shortSize.height, 0.f);
    text->setString("Hi there, longer");
    EXPECT_EQ(text->getString(), "Hi there, longer");
    EXPECT_GT(text->getContentSize().width, shortSize.width);
    EXPECT_EQ(text->getContentSize(), text->getVirtualRenderer()->getContentSize());
    // The accented letter takes two bytes in UTF-8, so this string has six bytes but five
    // characters; the length must count characters.
    text->setString("h\xC3\xA9llo");
    EXPECT_EQ(text->getStringLength(), 5u);
}

TEST_F(TextWidgetTest, TextAreaWrapsAndAligns) {
    Text* text = Text::create("one two three four five six seven", text_test::kDejaVu, 20.f);
    scene->addChild(text);
    EXPECT_EQ(text->getVirtualRenderer()->getStringNumLines(), 1);
    // With an area set, the content size is the area itself, not the extent of the glyphs. The
    // text stood on one line before, so more than two lines can only come from the 90-point width.
    text->setTextAreaSize(Size(90.f, 200.f));
    EXPECT_EQ(text->getContentSize(), Size(90.f, 200.f));
    EXPECT_GT(text->getVirtualRenderer()->getStringNumLines(), 2);
    text->setTextHorizontalAlignment(TextHAlignment::CENTER);
    EXPECT_EQ(text->getVirtualRenderer()->getHorizontalAlignment(), TextHAlignment::CENTER);
    text->setTextVerticalAlignment(engine::TextVAlignment::BOTTOM);
    EXPECT_EQ(text->getTextVerticalAlignment(), engine::TextVAlignment::BOTTOM);

    // A size set by hand is the wrapping box too.
    Text* boxed = Text::create("one two three four five six seven", text_test::kDejaVu, 20.f);
    boxed->setContentSize(Size(120.f, 0.f));
    EXPECT_GT(boxed->getVirtualRenderer()->getStringNumLines(), 1);
}

TEST_F(TextWidgetTest, FontChangesKeepTextAndColour) {
    Text* text = Text::create("Score", text_test::kDejaVu, 20.f);
    text->setTextColor(engine::Color4B(1, 2, 3, 255));
    // Measured at size 20. Doubling the font size should roughly double the width; asking only for
    // more than 1.5 times leaves room for rounding and hinting.
    const float width20 = text->getContentSize().width;
    text->setFontSize(40.f);
    EXPECT_FLOAT_EQ(text->getFontSize(), 40.f);
    EXPECT_EQ(text->getString(), "Score");
    EXPECT_EQ(text->getVirtualRenderer()->getTextColor(), engine::Color4B(1, 2, 3, 255));
    EXPECT_GT(text->getContentSize().width, width20 * 1.5f);
    text->setFontSize(-3.f);  // refused
    EXPECT_FLOAT_EQ(text->getFontSize(), 40.f);
}

TEST_F(TextWidgetTest, MissingFontsAreLoggedAndHarmless) {
    // The capture must exist before the widgets are created, because the missing file is expected
    // to be logged during create.
    test_support::LogCapture logs;
    Text* text = Text::create("lost", "Fonts/no_such_font.ttf", 20.f);
    ASSERT_NE(text, nullptr);
    scene->addChild(text);
    EXPECT_TRUE(logs.contains("no_such_font.ttf")) << logs.all();
    EXPECT_EQ(text->getString(), "lost");
    // A plain font name that does not resolve falls back to a stock face.
    Text* named = Text::create("fallback", "Some Font Name", 20.f);
    EXPECT_TRUE(named->getVirtualRenderer()->hasFont());
    EXPECT_GT(named->getContentSize().width, 0.f);

    TextBMFont* bm = TextBMFont::create("lost", "Fonts/no_such_font.fnt");
    ASSERT_NE(bm, nullptr);
    scene->addChild(bm);
    EXPECT_TRUE(logs.contains("no_such_font.fnt")) << logs.all();
    EXPECT_EQ(bm->getContentSize(), Size::ZERO);
    app->stepFrames(1);
}

TEST_F(TextWidgetTest, BitmapFontTextMeasuresItsGlyphs) {
    text_test::TempDir dir;
    const std::string fnt = text_test::writeTestFont(dir);
    TextBMFont* bm = TextBMFont::create("AB", fnt);
    ASSERT_NE(bm, nullptr);
    scene->addChild(bm);
    ASSERT_NE(bm->getVirtualRenderer(), nullptr);
    EXPECT_FLOAT_EQ(bm->getContentSize().width, 19.f);  // advances 10 + 9
    bm->setString("ABA");
    EXPECT_EQ(bm->getString(), "ABA");
    // A, B and A advance 10 + 9 + 10 = 29.
    EXPECT_FLOAT_EQ(bm->getContentSize().width, 29.f);
    EXPECT_EQ(bm->getFntFile(), fnt);
}

TEST_F(TextWidgetTest, ImageViewSizeFollowsItsImage) {
    ui_test::addFrame("picture.png", 64, 32);
    ImageView* image = ImageView::create("picture.png", TextureResType::PLIST);
    scene->addChild(image);
    EXPECT_EQ(image->getContentSize(), Size(64.f, 32.f));
    EXPECT_EQ(image->getTextureFile(), "picture.png");
    // The image is stretched by scaling its renderer, each axis on its own: 128 / 64 = 2 across
    // and 16 / 32 = 0.5 down.
    image->setContentSize(Size(128.f, 16.f));
    EXPECT_FLOAT_EQ(image->getRenderer()->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(image->getRenderer()->getScaleY(), 0.5f);

    test_support::LogCapture logs;
    // A failed load also drops the earlier picture: the renderer ends with no frame instead of
    // still showing picture.png.
    EXPECT_FALSE(image->loadTexture("Nowhere/absent.png", TextureResType::LOCAL));
    EXPECT_TRUE(logs.contains("absent.png")) << logs.all();
    EXPECT_EQ(image->getRenderer()->getSpriteFrame(), nullptr);
}

}  // namespace
