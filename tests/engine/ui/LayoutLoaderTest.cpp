/*
 * Feeds JSON layouts to LayoutLoader and checks the node trees that come out, from a rich nested
 * scene to badly broken input. The fixture makes the app's writable folder a search path, so tests
 * write a layout there and ask for it by relative name, the way a game would. Frames are
 * registered before loading because the layouts refer to them by name. Log capture is started
 * before each load it is meant to judge, since an error appears both as a log line and as a null
 * or trimmed tree. The last test loads the shipped sampler layout and adjusts its checks to
 * whether the art pack has been built.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/Label.h"
#include "engine/text/TextTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/UiTestSupport.h"
#include "support/LogCapture.h"

namespace {

using engine::FileUtils;
using engine::Node;
using engine::Size;
using engine::ui::Button;
using engine::ui::Helper;
using engine::ui::LayoutLoader;
using ui_test::Vec2;

// Keep the frame sizes in step with the checks: a widget without a size in its layout takes that
// of its art, so the OK button's expected 120 x 40 comes straight from btn.png.
class LayoutLoaderTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Must come before any load, as the tests pass names relative to this folder.
        FileUtils::getInstance()->addSearchPath(app->writableDir(), true);
        ui_test::addFrame("btn.png", 120, 40);
        ui_test::addFrame("icon.png", 30, 30);
        ui_test::addFrame("bar.png", 200, 20);
        ui_test::addFrame("box.png", 40, 40);
        ui_test::addFrame("tick.png", 30, 30);
    }
    // Writes a layout under the writable folder; returns the name the game would ask for.
    std::string write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(app->writableDir()) / name;
        // Names may contain folders, such as MainScene/MainScene.csb, and opening an output stream
        // does not create them.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps every byte as given, which the case with zero bytes and line ends
        // relies on. The stream is a temporary, so the file is flushed and closed before the
        // function returns and the loader can read it at once.
        std::ofstream(path, std::ios::binary) << text;
        return name;
    }
};

// Builds a scene that uses most node types and many of their props. The font paths are pasted into
// the JSON without escaping, so they must not contain quotes or backslashes. Changing a value here
// means changing the matching check in the test that loads it.
std::string nestedLayout(const std::string& fnt) {
    const std::string font = text_test::kDejaVu;
    return R"({"version": 1, "root": {"type": "Layer", "name": "MainScene", "children": [
      {"type": "Panel", "name": "popupBG", "size": [400, 300], "position": [184, 400], "tag": 5,
       "props": {"bgColor": [0, 0, 0], "bgOpacity": 128, "clipping": true},
       "children": [
         {"type": "Button", "name": "okButton", "position": [200, 60],
          "props": {"normal": "btn.png", "pressed": "btn.png", "resType": "plist", "title": "OK",
                    "fontName": ")" +
           font + R"(", "fontSize": 20, "titleColor": [255, 255, 0], "pressedAction": true}},
         {"type": "Text", "name": "message", "position": [200, 200],
          "props": {"text": "Hello there", "fontName": ")" +
           font + R"(", "fontSize": 24, "areaSize": [300, 100],
                    "hAlign": "center", "vAlign": "center", "color": [10, 20, 30, 255]}},
         {"type": "Node", "name": "group", "anchor": [0, 1], "scale": [2, 3], "rotation": 45, "zOrder": 4,
          "color": [1, 2, 3], "opacity": 100, "visible": false,
          "children": [{"type": "Sprite", "name": "icon", "props": {"texture": "icon.png", "resType": "plist"}}]}
       ]},
      {"type": "LoadingBar", "name": "progress", "props": {"texture": "bar.png", "resType": "plist",
                                                           "percent": 60, "direction": "right"}},
      {"type": "CheckBox", "name": "sound", "enabled": false,
       "props": {"background": "box.png", "cross": "tick.png", "resType": "plist", "selected": true}},
      {"type": "ScrollView", "name": "list", "size": [300, 400],
       "props": {"innerSize": [300, 1000], "direction": "horizontal", "bounce": true, "inertia": false},
       "children": [{"type": "ImageView", "name": "row0", "touchEnabled": true,
                     "props": {"texture": "icon.png", "resType": "plist"}}]},
      {"type": "PageView", "name": "pages", "size": [400, 300], "props": {"threshold": 80, "currentPage": 1},
       "children": [{"type": "Panel", "name": "p0"},
                    {"type": "Layout", "name": "p1", "children": [{"type": "Button", "name": "next"}]}]},
      {"type": "TextBMFont", "name": "score", "props": {"fnt": ")" +
           fnt + R"(", "text": "AB"}}
    ]}})";
}

TEST_F(LayoutLoaderTest, NestedNamedChildrenAreAllFound) {
    text_test::TempDir fonts;
    const std::string fnt = text_test::writeTestFont(fonts);
    test_support::LogCapture logs;
    // The name ends in .csb while the contents are JSON text, so the loader has to go by the
    // contents and not by the extension.
    Node* root = LayoutLoader::createNode(write("MainScene/MainScene.csb", nestedLayout(fnt)));
    ASSERT_NE(root, nullptr);
    // A clean log means more than a non-null root: unknown fields, wrong types and missing art are
    // all reported there, so this shows that every entry in the layout was understood.
    EXPECT_TRUE(logs.lines().empty()) << logs.all();
    EXPECT_NE(dynamic_cast<engine::Layer*>(root), nullptr);
    EXPECT_EQ(root->getName(), "MainScene");

    // Every step of a path is a direct child of the one before. The scroll view's row0 is absent
    // here and is looked up by name instead, because it is moved into the inner container.
    const char* paths[] = {"popupBG",
                           "popupBG/okButton",
                           "popupBG/message",
                           "popupBG/group",
                           "popupBG/group/icon",
                           "progress",
                           "sound",
                           "list",
                           "pages",
                           "pages/p0",
                           "pages/p1",
                           "pages/p1/next",
                           "score"};
    for (const char* path : paths) EXPECT_NE(root->findByPath(path), nullptr) << path;
    // The search must go down through nodes that are not widgets, as the root itself is a Layer,
    // and into the containers of the scroll and page views.
    for (const char* name : {"okButton", "message", "progress", "sound", "row0", "p1", "next", "score"}) {
        EXPECT_NE(Helper::seekWidgetByName(root, name), nullptr) << name;
    }

    auto* popup = root->getChildByName<engine::ui::Layout*>("popupBG");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), Size(400.f, 300.f));
    EXPECT_EQ(popup->getPosition(), Vec2(184.f, 400.f));
    EXPECT_EQ(popup->getTag(), 5);
    EXPECT_TRUE(popup->isClippingEnabled());
    // The layout gives a colour but no colour type, so naming a colour is enough to switch the
    // panel to a solid background.
    EXPECT_EQ(popup->getBackGroundColorType(), engine::ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(popup->getBackGroundColorOpacity(), 128);

    auto* ok = dynamic_cast<Button*>(root->findByPath("popupBG/okButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_EQ(ok->getTitleColor(), engine::Color3B(255, 255, 0));
    EXPECT_FLOAT_EQ(ok->getTitleFontSize(), 20.f);
    EXPECT_TRUE(ok->isPressedActionEnabled());
    EXPECT_EQ(ok->getContentSize(), Size(120.f, 40.f));

    auto* message = dynamic_cast<engine::ui::Text*>(root->findByPath("popupBG/message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Hello there");
    EXPECT_FLOAT_EQ(message->getFontSize(), 24.f);
    EXPECT_EQ(message->getTextAreaSize(), Size(300.f, 100.f));
    EXPECT_EQ(message->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(message->getTextColor(), engine::Color4B(10, 20, 30, 255));

    Node* group = root->findByPath("popupBG/group");
    // These are the fields common to all node types, read on a plain Node. Each value differs from
    // the default, so a field that was skipped would show.
    EXPECT_EQ(group->getAnchorPoint(), Vec2(0.f, 1.f));
    EXPECT_FLOAT_EQ(group->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(group->getScaleY(), 3.f);
    EXPECT_FLOAT_EQ(group->getRotation(), 45.f);
    EXPECT_EQ(group->getLocalZOrder(), 4);
    EXPECT_EQ(group->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(group->getOpacity(), 100);
    EXPECT_FALSE(group->isVisible());
    auto* icon = dynamic_cast<engine::Sprite*>(root->findByPath("popupBG/group/icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), Size(30.f, 30.f));

    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(root->getChildByName("progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 60.f);
    EXPECT_EQ(bar->getDirection(), engine::ui::LoadingBar::Direction::RIGHT);

    auto* sound = dynamic_cast<engine::ui::CheckBox*>(root->getChildByName("sound"));
    ASSERT_NE(sound, nullptr);
    // The selected prop must take effect even though the node is disabled; the two settings are
    // independent.
    EXPECT_TRUE(sound->isSelected());
    EXPECT_FALSE(sound->isEnabled());

    auto* list = dynamic_cast<engine::ui::ScrollView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getInnerContainerSize(), Size(300.f, 1000.f));
    EXPECT_EQ(list->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_TRUE(list->isBounceEnabled());
    EXPECT_FALSE(list->isInertiaScrollEnabled());
    // The scroll view answers for children of its inner container: row0 is found through the list
    // although its parent is the container. Code that walks up from a row meets the container
    // first.
    Node* row = list->getChildByName("row0");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getParent(), list->getInnerContainer());
    // The cast is sound because the layout declares row0 as an ImageView, which is a widget.
    EXPECT_TRUE(static_cast<engine::ui::Widget*>(row)->isTouchEnabled());

    auto* pages = dynamic_cast<engine::ui::PageView*>(root->getChildByName("pages"));
    ASSERT_NE(pages, nullptr);
    // An assertion that stops the test, since the next line reads the second page.
    ASSERT_EQ(pages->getItems().size(), 2u);
    EXPECT_EQ(pages->getItems()[1]->getName(), "p1");
    EXPECT_FLOAT_EQ(pages->getCustomScrollThreshold(), 80.f);
    EXPECT_TRUE(pages->isUsingCustomScrollThreshold());
    // The current page is a prop of the page view, while the pages are its children. Page 1 exists
    // only once both children are in, so the loader must not lose the index to an empty view.
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);

    auto* score = dynamic_cast<engine::ui::TextBMFont*>(root->getChildByName("score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "AB");
    // The text AB is 10 + 9 = 19 wide by the advances of the test font, which has kerning for A
    // with V but none for A with B.
    EXPECT_FLOAT_EQ(score->getContentSize().width, 19.f);
}

TEST_F(LayoutLoaderTest, LoadedButtonsWorkInTheRunningScene) {
    text_test::TempDir fonts;
    const std::string fnt = text_test::writeTestFont(fonts);
    Node* root = LayoutLoader::createNode(write("MainScene/MainScene.csb", nestedLayout(fnt)));
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    app->stepFrames(1);
    // The path starts with MainScene here, because the search begins at the scene above the loaded
    // root, not at the root itself.
    auto* ok = app->findAs<Button>("MainScene/popupBG/okButton");
    ASSERT_NE(ok, nullptr);
    ui_test::TouchLog log;
    log.attach(ok);
    // The button's position is relative to the popup, whose corner is at (184, 400), so its centre
    // is at (384, 460) on screen. That is inside the clipping panel, which covers x 184..584 and y
    // 400..700.
    app->tap(Vec2(184.f + 200.f, 400.f + 60.f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"BEGAN", "ENDED"}));
}

TEST_F(LayoutLoaderTest, SheetsNamedByTheLayoutAreLoaded) {
    // A sheet in the writable folder, with its own texture.
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    // The file name is joined directly to the folder, which relies on writableDir() ending in a
    // separator.
    ASSERT_TRUE(engine::Image::savePixelsToPNG(app->writableDir() + "sheet.png", 16, 16, px.data()));
    write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>dot.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
    // The root itself needs a frame from the sheet, so the sheet must be loaded before any node is
    // built. The layout names no size, and the 16 x 16 checked below can come only from the frame.
    Node* root = LayoutLoader::createNode(write("sheeted.json", R"({"version": 1, "sheets": ["sheet.plist"],
        "root": {"type": "ImageView", "name": "dot", "props": {"texture": "dot.png", "resType": "plist"}}})"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(16.f, 16.f));
}

// Opens one node per level and collects the closers alongside. With levels 2 this gives n0 holding
// n1, whose children list is empty. Called with 100 it goes past the loader's limit, and the tree
// is expected to be cut at MAX_DEPTH levels, not refused.
std::string deepNodes(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += R"({"type": "Node", "name": "n)" + std::to_string(i) + R"(", "children": [)";
        close += "]}";
    }
    return R"({"version": 1, "root": )" + open + close + "}";
}

// Counts levels including the node itself: a leaf is 1 and a parent with one leaf is 2, the same
// way of counting that MAX_DEPTH is compared with.
int depthOf(const Node* n) {
    int deepest = 0;
    for (const Node* c : n->getChildren()) deepest = std::max(deepest, depthOf(c));
    return deepest + 1;
}

// A count of 3 gives [{},{},{}] under the root. The root counts towards the node limit as well, so
// a full tree keeps MAX_NODES - 1 children.
std::string manyChildren(size_t count) {
    std::string s = R"({"version": 1, "root": {"name": "wide", "children": [)";
    for (size_t i = 0; i < count; ++i) s += i ? ",{}" : "{}";
    return s + "]}}";
}

TEST_F(LayoutLoaderTest, BrokenFilesGiveAClearErrorAndNeverCrash) {
    // One broken input and how it should end. There are two kinds of outcome: a document that
    // cannot be used at all gives null, while a bad field inside a usable document is reported and
    // skipped and the rest is still built.
    struct Case {
        const char* name;
        std::string contents;  // empty name below means the file is not written at all
        // This flag alone decides whether the file is written. Empty contents without it give a
        // file of zero bytes, which is a different case with its own message.
        bool missing;
        bool expectTree;
        // A part of the expected log text, not the whole line, so the wording around it may
        // change.
        const char* message;
        // Looks at the surviving tree; null where the log text and the result are enough.
        std::function<void(Node*)> check;
    };
    const std::string ok = R"({"version": 1, "root": {"type": "Node", "name": "r"}})";
    const Case cases[] = {
        {"missing", "", true, false, "missing", nullptr},
        {"empty", "", false, false, "empty", nullptr},
        {"not json", "{ this is not json", false, false, "not valid JSON", nullptr},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, false, "not valid JSON", nullptr},
        {"trailing garbage", ok + " ]]", false, false, "not valid JSON", nullptr},
        {"duplicate keys", R"({"version": 1, "version": 1, "root": {}})", false, false, "not valid JSON",
         nullptr},
        {"array document", "[1, 2, 3]", false, false, "should be an object", nullptr},
        {"no version", R"({"root": {}})", false, false, "version", nullptr},
        {"future version", R"({"version": 2, "root": {}})", false, false, "version", nullptr},
        {"version as text", R"({"version": "1", "root": {}})", false, false, "version", nullptr},
        {"no root", R"({"version": 1})", false, false, "root", nullptr},
        {"root not a node", R"({"version": 1, "root": "MainScene"})", false, false, "root", nullptr},
        {"absurdly deep JSON", std::string(100000, '['), false, false, "not valid JSON", nullptr},
        {"huge number", R"({"version": 1, "root": {"position": [1e400, 0]}})", false, false, "not valid JSON",
         nullptr},
        {"wrong field types",
         R"({"version": 1, "root": {"name": "r", "position": "left", "scale": "big", "visible": 1, "tag": 1.5,
             "children": [{"type": "Sprite", "name": "ok"}]}})",
         false, true, "'position' should be an array of two numbers",
         [](Node* r) {
             // Each wrong value leaves its field at the default: the position at zero, the node
             // visible and the tag unset, since 1.5 is not a whole number. The child after them is
             // still built, so one bad field does not end the node.
             EXPECT_EQ(r->getPosition(), Vec2::ZERO);
             EXPECT_TRUE(r->isVisible());
             EXPECT_EQ(r->getTag(), Node::INVALID_TAG);
             EXPECT_NE(r->getChildByName("ok"), nullptr);
         }},
        {"absurd size", R"({"version": 1, "root": {"type": "Panel", "name": "r", "size": [1e9, 10]}})", false,
         true, "'size'", [](Node* r) { EXPECT_EQ(r->getContentSize(), Size::ZERO); }},
        {"negative size", R"({"version": 1, "root": {"type": "Button", "size": [-5, 10]}})", false, true,
         "'size'", nullptr},
        {"absurd inner size",
         R"({"version": 1, "root": {"type": "ScrollView", "size": [10, 10], "props": {"innerSize": [10, 1e12]}}})",
         false, true, "'innerSize'",
         [](Node* r) {
             // The refused inner size leaves the inner container as large as the view itself, 10 x
             // 10, with neither axis taken from the bad pair.
             EXPECT_EQ(static_cast<engine::ui::ScrollView*>(r)->getInnerContainerSize(), Size(10.f, 10.f));
         }},
        {"unknown type",
         R"({"version": 1, "root": {"type": "Blob", "name": "r", "children": [{"name": "kid"}]}})", false,
         true, "unknown type 'Blob'",
         [](Node* r) {
             // An unknown type falls back to a plain node that keeps its name and children, so the
             // rest of the layout stays reachable.
             EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(r), nullptr);
             EXPECT_NE(r->getChildByName("kid"), nullptr);
         }},
        {"type not text", R"({"version": 1, "root": {"type": 7}})", false, true, "'type' should be a string",
         nullptr},
        {"unknown field", R"({"version": 1, "root": {"wobble": true}})", false, true,
         "unknown field 'wobble'", nullptr},
        {"unknown prop", R"({"version": 1, "root": {"type": "Button", "props": {"sparkle": 1}}})", false,
         true, "unknown prop 'sparkle'", nullptr},
        {"props not an object", R"({"version": 1, "root": {"type": "Button", "props": [1]}})", false, true,
         "'props' should be an object", [](Node* r) { EXPECT_NE(dynamic_cast<Button*>(r), nullptr); }},
        {"wrong prop types",
         R"({"version": 1, "root": {"type": "Button", "props": {"normal": 5, "title": ["OK"], "fontSize": "big"}}})",
         false, true, "'normal' should be a string",
         [](Node* r) { EXPECT_EQ(static_cast<Button*>(r)->getTitleText(), ""); }},
        {"bad choice", R"({"version": 1, "root": {"type": "LoadingBar", "props": {"direction": "up"}}})",
         false, true, "not one of", nullptr},
        {"colour out of range", R"({"version": 1, "root": {"color": [300, 0, 0]}})", false, true, "'color'",
         [](Node* r) { EXPECT_EQ(r->getColor(), engine::Color3B::WHITE); }},
        {"tag out of range", R"({"version": 1, "root": {"tag": 1e20}})", false, true, "'tag'", nullptr},
        {"percent out of range",
         R"({"version": 1, "root": {"type": "LoadingBar", "props": {"percent": 250}}})", false, true,
         "'percent'", nullptr},
        {"children not an array", R"({"version": 1, "root": {"children": {"a": 1}}})", false, true,
         "'children' should be an array", [](Node* r) { EXPECT_EQ(r->getChildrenCount(), 0u); }},
        {"child not an object", R"({"version": 1, "root": {"children": [3, {"name": "fine"}]}})", false, true,
         "a child should be an object",
         [](Node* r) {
             // The number 3 in the list is skipped and the object after it is still loaded, which
             // leaves one child.
             EXPECT_EQ(r->getChildrenCount(), 1u);
             EXPECT_NE(r->getChildByName("fine"), nullptr);
         }},
        {"nesting too deep", deepNodes(100), false, true, "deeper than 64",
         [](Node* r) { EXPECT_EQ(depthOf(r), LayoutLoader::MAX_DEPTH); }},
        {"too many nodes", manyChildren(LayoutLoader::MAX_NODES + 5), false, true, "more than",
         [](Node* r) { EXPECT_EQ(r->getChildrenCount(), LayoutLoader::MAX_NODES - 1); }},
        {"bad sheets", R"({"version": 1, "sheets": "all", "root": {}})", false, true, "sheets", nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name for each case, so no case can read a file left by another, and the
        // not-written case really finds nothing.
        const std::string file = "broken/case" + std::to_string(index++) + ".csb";
        if (!c.missing) write(file, c.contents);
        // Created anew in each round, so a message from an earlier case cannot satisfy this one.
        test_support::LogCapture logs;
        Node* root = LayoutLoader::createNode(file);
        EXPECT_EQ(root != nullptr, c.expectTree);
        // The log must name the file in quotes, so that whoever reads it knows which layout to
        // mend.
        EXPECT_TRUE(logs.contains("'" + file + "'")) << logs.all();
        EXPECT_TRUE(logs.contains(c.message)) << logs.all();
        // Runs before the tree joins the scene, so it sees the nodes exactly as the loader left
        // them.
        if (root && c.check) c.check(root);
        if (root) scene->addChild(root);  // and it runs a frame without trouble
        app->stepFrames(1);
        // Empties the scene for the next case; after a refused file there is nothing to remove.
        scene->removeAllChildren();
    }
}

TEST_F(LayoutLoaderTest, OversizedTextIsRefused) {
    test_support::LogCapture logs;
    // One byte over the limit, the smallest size that has to be refused. The second argument of
    // the call below is a label for the log; no file of that name is written.
    const std::string big(LayoutLoader::MAX_FILE_BYTES + 1, ' ');
    EXPECT_EQ(LayoutLoader::createNodeFromString(big, "big.json"), nullptr);
    EXPECT_TRUE(logs.contains("'big.json'")) << logs.all();
}

// The sampler layout shipped in assets/, read where it lies in the source tree.
std::string samplerPath() {
    // Goes up three folders from tests/engine/ui to the top of the source tree. The path comes
    // from the compiler's __FILE__, so the sources must still be where they were built from.
    // Normalising is purely textual and does not look at the disk.
    return (std::filesystem::path(__FILE__).parent_path() / "../../../assets/layouts/Sampler/Sampler.json")
        .lexically_normal()
        .string();
}

TEST_F(LayoutLoaderTest, SamplerLayoutLoads) {
    const bool packBuilt = FileUtils::getInstance()->isFileExist("Sampler/Sampler.plist");
    // Strict mode is tied to the pack: without the built art, missing frames are expected and must
    // not fail the test. It has to be set before the load, which is when resources are looked up.
    FileUtils::getInstance()->setStrictResources(packBuilt);
    Node* root = LayoutLoader::createNode(samplerPath());
    ASSERT_NE(root, nullptr);
    if (packBuilt) {
        // The front() after the stream operator is evaluated only when the expectation fails, that
        // is, when the list has at least one entry.
        EXPECT_TRUE(app->missingResources().empty()) << app->missingResources().front();
    }

    int buttons = 0;
    // Walks the whole tree with its own stack instead of recursion. The order of visits does not
    // matter, since only the number of buttons is taken.
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (dynamic_cast<Button*>(n)) ++buttons;
        for (Node* c : n->getChildren()) stack.push_back(c);
    }
    // A lower bound, so buttons can be added to the sampler without touching this test.
    EXPECT_GE(buttons, 2);
    auto* title = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(root, "title"));
    ASSERT_NE(title, nullptr);
    // The font name is checked with or without the pack, so the widget must remember the name from
    // the layout even when the font file cannot be found. The same goes for the bitmap font below.
    EXPECT_EQ(title->getFontName(), "Fonts/arial.ttf");
    auto* bm = dynamic_cast<engine::ui::TextBMFont*>(Helper::seekWidgetByName(root, "bmLabel"));
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getFntFile(), "Fonts/SamplerFont.fnt");
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(Helper::seekWidgetByName(root, "loadingBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 60.f);
    auto* pages = dynamic_cast<engine::ui::PageView*>(Helper::seekWidgetByName(root, "pages"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getItems().size(), 2u);
    // Widths and a loaded font depend on real art, so they are checked only when the pack is
    // there.
    if (packBuilt) {
        EXPECT_GT(bar->getContentSize().width, 0.f);
        EXPECT_TRUE(title->getVirtualRenderer()->hasFont());
        EXPECT_GT(bm->getContentSize().width, 0.f);
    }
}

}  // namespace
