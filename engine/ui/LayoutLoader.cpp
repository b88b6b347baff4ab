/*
 * Builds a node tree from a JSON layout. createNode reads the file, and createNodeFromString
 * checks size, syntax, version and root, loads any sprite sheets, then hands the root to a Builder
 * that recurses through the children. A node is created, sized, given its type's props, then the
 * common fields, then its children, and that order matters. A mistake inside a node is logged with
 * the file and node path and costs only the value or child concerned, while a fault in the
 * document's frame returns null. Depth and node count are both capped.
 */
#include "engine/ui/LayoutLoader.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

// Applies to both signs, so a negative scale, which mirrors the node, is accepted down to -1000.
constexpr float kMaxScale = 1000.f;
constexpr float kMaxFontSize = 512.f;
// Compared for equality, so a layout with any other version number is refused outright.
constexpr int kFormatVersion = 1;
// A longer list is skipped as a whole, not cut to this length; the nodes are still built.
constexpr unsigned kMaxSheets = 64;

// Selects the cases in propsOf, create and applyProps. A new kind needs a name in kindFromName and
// a case in each of those.
enum class Kind {
    Node,
    Sprite,
    Layer,
    Panel,
    Button,
    ImageView,
    Text,
    TextBMFont,
    LoadingBar,
    CheckBox,
    ScrollView,
    PageView,
};

// The match is exact and case-sensitive, and two names, "Panel" and "Layout", lead to the same
// kind. For an unknown name `kind` is left untouched, so the caller's default stands.
bool kindFromName(const std::string& type, Kind& kind) {
    static const std::pair<const char*, Kind> kinds[] = {
        {"Node", Kind::Node},
        {"Sprite", Kind::Sprite},
        {"Layer", Kind::Layer},
        {"Panel", Kind::Panel},
        {"Layout", Kind::Panel},
        {"Button", Kind::Button},
        {"ImageView", Kind::ImageView},
        {"Text", Kind::Text},
        {"TextBMFont", Kind::TextBMFont},
        {"LoadingBar", Kind::LoadingBar},
        {"CheckBox", Kind::CheckBox},
        {"ScrollView", Kind::ScrollView},
        {"PageView", Kind::PageView},
    };
    for (const auto& [name, k] : kinds) {
        if (type == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Used only to warn about unknown fields. A field that gains a reader but is not added here still
// works, yet logs a warning in each node that uses it.
const std::vector<const char*> kNodeFields = {
    "type",  "name",    "tag",    "position",     "anchor",  "size",   "scale",    "rotation", "visible",
    "color", "opacity", "zOrder", "touchEnabled", "enabled", "bright", "children", "props"};

// The props each type understands; anything else is reported as unknown.
const std::vector<const char*>& propsOf(Kind kind) {
    // These lists only feed the warning in checkFields; the values are read in create and
    // applyProps, so a new prop goes in both places. Being static, the lists outlive the
    // references returned.
    static const std::vector<const char*> none;
    static const std::vector<const char*> sprite = {"texture", "resType", "flipX", "flipY"};
    static const std::vector<const char*> image = {"texture", "resType", "scale9"};
    static const std::vector<const char*> button = {"normal", "pressed",      "disabled", "resType",
                                                    "title",  "fontName",     "fontSize", "titleColor",
                                                    "scale9", "pressedAction"};
    static const std::vector<const char*> text = {"text",   "fontName", "fontSize", "areaSize",
                                                  "hAlign", "vAlign",   "color"};
    static const std::vector<const char*> bmfont = {"fnt", "text"};
    static const std::vector<const char*> bar = {"texture", "resType", "percent", "direction"};
    static const std::vector<const char*> check = {
        "background", "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled", "resType",
        "selected"};
    static const std::vector<const char*> panel = {"bgColor", "bgOpacity", "bgImage", "resType", "clipping"};
    // Scroll views and page views repeat the panel's props because applyPanelProps serves all
    // three kinds.
    static const std::vector<const char*> scroll = {"bgColor",   "bgOpacity", "bgImage",
                                                    "resType",   "clipping",  "innerSize",
                                                    "direction", "bounce",    "inertia"};
    static const std::vector<const char*> pages = {"bgColor",  "bgOpacity", "bgImage",    "resType",
                                                   "clipping", "threshold", "currentPage"};
    switch (kind) {
        case Kind::Node:
        case Kind::Layer:
            return none;
        case Kind::Sprite:
            return sprite;
        case Kind::ImageView:
            return image;
        case Kind::Button:
            return button;
        case Kind::Text:
            return text;
        case Kind::TextBMFont:
            return bmfont;
        case Kind::LoadingBar:
            return bar;
        case Kind::CheckBox:
            return check;
        case Kind::Panel:
            return panel;
        case Kind::ScrollView:
            return scroll;
        case Kind::PageView:
            return pages;
    }
    // The cases above cover each enumerator; this return is for a value outside the enum.
    return none;
}

// Worded to fit after "should be ..., not" in the readers' messages.
std::string describe(const Json::Value& v) {
    switch (v.type()) {
        case Json::nullValue:
            return "null";
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
            return "a number";
        case Json::stringValue:
            return "a string";
        case Json::booleanValue:
            return "a boolean";
        case Json::arrayValue:
            return "an array";
        case Json::objectValue:
            return "an object";
    }
    return "something else";
}

// Turns one JSON document into nodes; every complaint names the file and the node's path.
class Builder {
public:
    explicit Builder(const std::string& file) : file_(file) {}

    Node* build(const Json::Value& v, int depth, const std::string& path);

    void error(const std::string& path, const std::string& what) const {
        ENGINE_LOG_ERROR("layout '%s': %s: %s", file_.c_str(), path.c_str(), what.c_str());
    }
    void warn(const std::string& path, const std::string& what) const {
        ENGINE_LOG_WARN("layout '%s': %s: %s", file_.c_str(), path.c_str(), what.c_str());
    }

private:
    // Field readers: true with `out` set when the field is there and fits; logged and false otherwise.
    bool has(const Json::Value& obj, const char* key) const { return obj.isMember(key); }
    bool readNumber(const Json::Value& obj, const char* key, const std::string& path, float lo, float hi,
                    float& out) const;
    bool readInt(const Json::Value& obj, const char* key, const std::string& path, long long lo, long long hi,
                 int& out) const;
    bool readBool(const Json::Value& obj, const char* key, const std::string& path, bool& out) const;
    bool readString(const Json::Value& obj, const char* key, const std::string& path, std::string& out) const;
    bool readPair(const Json::Value& obj, const char* key, const std::string& path, float lo, float hi,
                  Vec2& out) const;
    bool readColor(const Json::Value& obj, const char* key, const std::string& path, Color4B& out,
                   bool allowAlpha) const;
    Widget::TextureResType readResType(const Json::Value& props, const std::string& path) const;
    bool readChoice(const Json::Value& obj, const char* key, const std::string& path,
                    std::initializer_list<const char*> choices, int& out) const;

    Node* create(Kind kind, const Json::Value& props, const std::string& path);
    void applySize(Node* node, Kind kind, const Json::Value& v, const std::string& path);
    void applyProps(Node* node, Kind kind, const Json::Value& props, const std::string& path);
    void applyPanelProps(Layout* panel, const Json::Value& props, const std::string& path);
    void applyCommon(Node* node, const Json::Value& v, const std::string& path);
    void buildChildren(Node* node, Kind kind, const Json::Value& v, int depth, const std::string& path);
    void checkFields(const Json::Value& obj, const std::vector<const char*>& known, const std::string& path,
                     const char* what) const;

    // A reference, not a copy: the string given to the constructor must outlive the Builder.
    const std::string& file_;
    // Nodes started so far, the root included, counting one even if its creation then fails.
    size_t nodes_ = 0;
    // Keeps the limit to one log line; while the recursion unwinds, outer levels with children
    // left run into the same limit.
    bool reportedTooMany_ = false;
};

// A missing key returns false without logging. On failure `out` keeps its value, in this reader
// and the ones below, so a caller can preload a default, as create does with a font size of 20.
bool Builder::readNumber(const Json::Value& obj, const char* key, const std::string& path, float lo, float hi,
                         float& out) const {
    if (!obj.isMember(key)) return false;
    const Json::Value& v = obj[key];
    if (!v.isNumeric()) {
        error(path, stringFormat("'%s' should be a number, not %s", key, describe(v).c_str()));
        return false;
    }
    const double d = v.asDouble();
    // Tested as a double before narrowing, so a number too large for a float fails the range check
    // instead of turning into infinity.
    if (!std::isfinite(d) || d < lo || d > hi) {
        error(path, stringFormat("'%s' = %g is out of range [%g, %g]", key, d, double(lo), double(hi)));
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool Builder::readInt(const Json::Value& obj, const char* key, const std::string& path, long long lo,
                      long long hi, int& out) const {
    if (!obj.isMember(key)) return false;
    const Json::Value& v = obj[key];
    if (!v.isNumeric()) {
        error(path, stringFormat("'%s' should be a whole number, not %s", key, describe(v).c_str()));
        return false;
    }
    const double d = v.asDouble();
    // Whole numbers written as 3.0 pass as 3; 3.5 fails because its floor is 3. The range test has
    // to come before the cast, since converting a double that does not fit an int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(lo) || d > double(hi)) {
        error(path, stringFormat("'%s' = %g is not a whole number in [%lld, %lld]", key, d, lo, hi));
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool Builder::readBool(const Json::Value& obj, const char* key, const std::string& path, bool& out) const {
    if (!obj.isMember(key)) return false;
    const Json::Value& v = obj[key];
    // Nothing is converted: 0, 1 and "true" are all refused.
    if (!v.isBool()) {
        error(path, stringFormat("'%s' should be true or false, not %s", key, describe(v).c_str()));
        return false;
    }
    out = v.asBool();
    return true;
}

bool Builder::readString(const Json::Value& obj, const char* key, const std::string& path,
                         std::string& out) const {
    if (!obj.isMember(key)) return false;
    const Json::Value& v = obj[key];
    // An empty string is a valid value and returns true; callers that need a real name test for
    // emptiness themselves.
    if (!v.isString()) {
        error(path, stringFormat("'%s' should be a string, not %s", key, describe(v).c_str()));
        return false;
    }
    out = v.asString();
    return true;
}

bool Builder::readPair(const Json::Value& obj, const char* key, const std::string& path, float lo, float hi,
                       Vec2& out) const {
    if (!obj.isMember(key)) return false;
    const Json::Value& v = obj[key];
    // The order of the tests matters: the elements are looked at only once the value is known to
    // be an array of two.
    if (!v.isArray() || v.size() != 2 || !v[0u].isNumeric() || !v[1u].isNumeric()) {
        error(path, stringFormat("'%s' should be an array of two numbers", key));
        return false;
    }
    const double x = v[0u].asDouble(), y = v[1u].asDouble();
    // One range serves both numbers, and one bad number rejects the pair, so a position is never
    // half applied.
    if (!std::isfinite(x) || !std::isfinite(y) || x < lo || x > hi || y < lo || y > hi) {
        error(path,
              stringFormat("'%s' = [%g, %g] is out of range [%g, %g]", key, x, y, double(lo), double(hi)));
        return false;
    }
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool Builder::readColor(const Json::Value& obj, const char* key, const std::string& path, Color4B& out,
                        bool allowAlpha) const {
    if (!obj.isMember(key)) return false;
    const Json::Value& v = obj[key];
    const bool sized = v.isArray() && (v.size() == 3 || (allowAlpha && v.size() == 4));
    // Alpha starts at 255, so a three-number colour is opaque.
    uint8_t c[4] = {255, 255, 255, 255};
    bool ok = sized;
    // A wrong length leaves `ok` false and the loop never starts, which keeps the index within the
    // four entries of `c`.
    for (Json::ArrayIndex i = 0; ok && i < v.size(); ++i) {
        const Json::Value& e = v[i];
        // Anything but a number becomes -1 and fails the range test below, so all bad elements
        // share one error message.
        const double d = e.isNumeric() ? e.asDouble() : -1.0;
        if (!(d >= 0.0 && d <= 255.0) || d != std::floor(d))
            ok = false;
        else
            c[i] = static_cast<uint8_t>(d);
    }
    if (!ok) {
        error(path, stringFormat("'%s' should be [r, g, b]%s with whole numbers 0..255", key,
                                 allowAlpha ? " or [r, g, b, a]" : ""));
        return false;
    }
    out = Color4B(c[0], c[1], c[2], c[3]);
    return true;
}

// Returns the position of the match in `choices`, counted from 0: "right" among left, center,
// right gives 2. Some callers cast that number straight to an enum, so the order of their list is
// part of the contract.
bool Builder::readChoice(const Json::Value& obj, const char* key, const std::string& path,
                         std::initializer_list<const char*> choices, int& out) const {
    std::string s;
    if (!readString(obj, key, path, s)) return false;
    // Only the input is lowered, so the choices themselves must be written in lower case; "Center"
    // then matches "center". The original spelling is kept for the error message.
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return std::tolower(ch); });
    int i = 0;
    for (const char* c : choices) {
        if (lower == c) {
            out = i;
            return true;
        }
        ++i;
    }
    std::string list;
    for (const char* c : choices) list += std::string(list.empty() ? "" : ", ") + c;
    error(path, stringFormat("'%s' = \"%s\" is not one of: %s", key, s.c_str(), list.c_str()));
    return false;
}

Widget::TextureResType Builder::readResType(const Json::Value& props, const std::string& path) const {
    int choice = 0;
    // A missing resType means local files. An unknown one is logged by readChoice and then also
    // counts as local.
    if (readChoice(props, "resType", path, {"local", "plist"}, choice) && choice == 1) {
        return Widget::TextureResType::PLIST;
    }
    return Widget::TextureResType::LOCAL;
}

void Builder::checkFields(const Json::Value& obj, const std::vector<const char*>& known,
                          const std::string& path, const char* what) const {
    // Only warns; a misspelt key leaves its setting at the default and the node is still built.
    for (const std::string& key : obj.getMemberNames()) {
        bool found = std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; });
        if (!found) warn(path, stringFormat("unknown %s '%s' ignored", what, key.c_str()));
    }
}

// ---- nodes --------------------------------------------------------------------------------------

Node* Builder::create(Kind kind, const Json::Value& props, const std::string& path) {
    // Reads only the props that a factory function needs, which are those of Sprite and Text. The
    // other kinds start empty and get theirs in applyProps.
    switch (kind) {
        case Kind::Node:
            return Node::create();
        case Kind::Layer:
            return Layer::create();
        case Kind::Sprite: {
            std::string texture;
            // A texture of the wrong type is logged by readString, then treated like a missing or
            // empty one: the node becomes a sprite without an image.
            if (!readString(props, "texture", path, texture) || texture.empty()) return Sprite::create();
            if (readResType(props, path) == Widget::TextureResType::PLIST) {
                return Sprite::createWithSpriteFrameName(texture);
            }
            return Sprite::create(texture);
        }
        case Kind::Panel:
            return Layout::create();
        case Kind::Button:
            return Button::create();
        case Kind::ImageView:
            return ImageView::create();
        case Kind::Text: {
            std::string text, font;
            // Stays at 20 when fontSize is absent or refused. The text and font name likewise stay
            // empty, which is why the results of the reads below are ignored.
            float size = 20.f;
            readString(props, "text", path, text);
            readString(props, "fontName", path, font);
            readNumber(props, "fontSize", path, 1.f, kMaxFontSize, size);
            return Text::create(text, font, size);
        }
        case Kind::TextBMFont:
            return TextBMFont::create();
        case Kind::LoadingBar:
            return LoadingBar::create();
        case Kind::CheckBox:
            return CheckBox::create();
        case Kind::ScrollView:
            return ScrollView::create();
        case Kind::PageView:
            return PageView::create();
    }
    return Node::create();
}

void Builder::applySize(Node* node, Kind kind, const Json::Value& v, const std::string& path) {
    Vec2 size;
    if (!readPair(v, "size", path, 0.f, LayoutLoader::MAX_EXTENT, size)) return;
    // Tested after the read, so a malformed size is reported as such even on a Sprite, and only a
    // well-formed one gets this warning.
    if (kind == Kind::Sprite) {
        warn(path, "'size' is ignored for a Sprite (its size is its image's)");
        return;
    }
    node->setContentSize(Size(size.x, size.y));
}

void Builder::applyPanelProps(Layout* panel, const Json::Value& props, const std::string& path) {
    Color4B color;
    // Giving a colour is what turns the fill on. A plain Panel starts with no fill, so bgOpacity
    // without a usable bgColor shows nothing.
    if (readColor(props, "bgColor", path, color, false)) {
        panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(Color3B(color.r, color.g, color.b));
    }
    int opacity = 255;
    if (readInt(props, "bgOpacity", path, 0, 255, opacity))
        panel->setBackGroundColorOpacity(uint8_t(opacity));
    std::string image;
    // An empty name reaches setBackGroundImage too, where it removes the image.
    if (readString(props, "bgImage", path, image)) panel->setBackGroundImage(image, readResType(props, path));
    bool clipping = false;
    if (readBool(props, "clipping", path, clipping)) panel->setClippingEnabled(clipping);
}

void Builder::applyProps(Node* node, Kind kind, const Json::Value& props, const std::string& path) {
    // Scratch values shared by the cases below. Each may be used only right after its reader
    // returned true; otherwise it can still hold what an earlier prop left there.
    std::string s;
    float f = 0.f;
    bool b = false;
    int choice = 0;
    Vec2 pair;
    Color4B color;
    switch (kind) {
        case Kind::Node:
        case Kind::Layer:
            break;
        case Kind::Sprite: {
            // The cast is unchecked here and in the other cases: it relies on create having made
            // the node from the same kind, so the two switches must stay in step.
            auto* sprite = static_cast<Sprite*>(node);
            if (readBool(props, "flipX", path, b)) sprite->setFlippedX(b);
            if (readBool(props, "flipY", path, b)) sprite->setFlippedY(b);
            break;
        }
        case Kind::ImageView: {
            auto* image = static_cast<ImageView*>(node);
            if (readBool(props, "scale9", path, b)) image->setScale9Enabled(b);
            if (readString(props, "texture", path, s)) image->loadTexture(s, readResType(props, path));
            break;
        }
        case Kind::Button: {
            auto* button = static_cast<Button*>(node);
            // Read once, as one resType covers all three images of the button.
            const Widget::TextureResType type = readResType(props, path);
            std::string normal, pressed, disabled;
            readString(props, "normal", path, normal);
            readString(props, "pressed", path, pressed);
            readString(props, "disabled", path, disabled);
            // The images are loaded in one call, so the names are gathered first. With only
            // "normal" given, the other two go in as empty strings; with none, no load takes
            // place.
            if (!normal.empty() || !pressed.empty() || !disabled.empty()) {
                button->loadTextures(normal, pressed, disabled, type);
            }
            if (readBool(props, "scale9", path, b)) button->setScale9Enabled(b);
            if (readBool(props, "pressedAction", path, b)) button->setPressedActionEnabled(b);
            if (readString(props, "fontName", path, s)) button->setTitleFontName(s);
            if (readNumber(props, "fontSize", path, 1.f, kMaxFontSize, f)) button->setTitleFontSize(f);
            if (readString(props, "title", path, s)) button->setTitleText(s);
            if (readColor(props, "titleColor", path, color, false)) {
                button->setTitleColor(Color3B(color.r, color.g, color.b));
            }
            break;
        }
        case Kind::Text: {
            // Text, font and size went into create().
            auto* text = static_cast<Text*>(node);
            if (readPair(props, "areaSize", path, 0.f, LayoutLoader::MAX_EXTENT, pair)) {
                text->setTextAreaSize(Size(pair.x, pair.y));
            }
            if (readChoice(props, "hAlign", path, {"left", "center", "right"}, choice)) {
                // The index is cast directly, so the list of names must follow the order of
                // TextHAlignment; the vertical case below depends on TextVAlignment in the same
                // way.
                text->setTextHorizontalAlignment(static_cast<TextHAlignment>(choice));
            }
            if (readChoice(props, "vAlign", path, {"top", "center", "bottom"}, choice)) {
                text->setTextVerticalAlignment(static_cast<TextVAlignment>(choice));
            }
            if (readColor(props, "color", path, color, true)) text->setTextColor(color);
            break;
        }
        case Kind::TextBMFont: {
            auto* text = static_cast<TextBMFont*>(node);
            if (readString(props, "text", path, s)) text->setString(s);
            if (readString(props, "fnt", path, s)) text->setFntFile(s);
            break;
        }
        case Kind::LoadingBar: {
            auto* bar = static_cast<LoadingBar*>(node);
            if (readString(props, "texture", path, s)) bar->loadTexture(s, readResType(props, path));
            if (readChoice(props, "direction", path, {"left", "right"}, choice)) {
                // Mapped by hand, so this one does not depend on the enumerators' order.
                bar->setDirection(choice == 0 ? LoadingBar::Direction::LEFT : LoadingBar::Direction::RIGHT);
            }
            if (readNumber(props, "percent", path, 0.f, 100.f, f)) bar->setPercent(f);
            break;
        }
        case Kind::CheckBox: {
            auto* box = static_cast<CheckBox*>(node);
            std::string names[5];
            const char* keys[5] = {"background", "backgroundSelected", "cross", "backgroundDisabled",
                                   "crossDisabled"};
            bool any = false;
            // readString stands left of `||` so that it runs for all five keys. The other way
            // round, the first name found would short-circuit the rest and leave them empty.
            for (int i = 0; i < 5; ++i) any = readString(props, keys[i], path, names[i]) || any;
            // Unlike the button's test, this one counts a key that is present with an empty name,
            // so the load runs for it as well.
            if (any)
                box->loadTextures(names[0], names[1], names[2], names[3], names[4], readResType(props, path));
            if (readBool(props, "selected", path, b)) box->setSelected(b);
            break;
        }
        case Kind::Panel:
            applyPanelProps(static_cast<Layout*>(node), props, path);
            break;
        case Kind::ScrollView: {
            auto* scroll = static_cast<ScrollView*>(node);
            // A ScrollView is a Layout too, so its background and clipping are read by the code
            // that serves panels.
            applyPanelProps(scroll, props, path);
            if (readChoice(props, "direction", path, {"none", "vertical", "horizontal", "both"}, choice)) {
                // Another direct cast: the four names must keep the order of
                // ScrollView::Direction.
                scroll->setDirection(static_cast<ScrollView::Direction>(choice));
            }
            if (readBool(props, "bounce", path, b)) scroll->setBounceEnabled(b);
            if (readBool(props, "inertia", path, b)) scroll->setInertiaScrollEnabled(b);
            if (readPair(props, "innerSize", path, 0.f, LayoutLoader::MAX_EXTENT, pair)) {
                scroll->setInnerContainerSize(Size(pair.x, pair.y));
            }
            break;
        }
        case Kind::PageView: {
            auto* pages = static_cast<PageView*>(node);
            // The currentPage prop is not read here because the pages do not exist yet; build
            // applies it after the children.
            applyPanelProps(pages, props, path);
            if (readNumber(props, "threshold", path, 1.f, LayoutLoader::MAX_EXTENT, f)) {
                pages->setCustomScrollThreshold(f);
            }
            break;
        }
    }
}

// Handles the fields that sit on the node object itself rather than in "props". A Text can
// therefore carry two colours: this "color" is the node's, while the one in its props is the text
// colour.
void Builder::applyCommon(Node* node, const Json::Value& v, const std::string& path) {
    std::string s;
    int i = 0;
    float f = 0.f;
    bool b = false;
    Vec2 pair;
    Color4B color;
    if (readString(v, "name", path, s)) node->setName(s);
    // These limits are those of a 32-bit int, so readInt's cast can represent any tag it accepts.
    if (readInt(v, "tag", path, INT32_MIN, INT32_MAX, i)) node->setTag(i);
    if (readPair(v, "anchor", path, -100.f, 100.f, pair)) node->setAnchorPoint(pair);
    if (readPair(v, "position", path, -LayoutLoader::MAX_COORDINATE, LayoutLoader::MAX_COORDINATE, pair)) {
        node->setPosition(pair);
    }
    if (has(v, "scale")) {
        // Scale comes in two forms: 2 sets both axes, [2, 0.5] sets x and y apart. Picking the
        // reader by type gives a fitting message; a string, for example, is reported as not being
        // a number.
        if (v["scale"].isArray()) {
            if (readPair(v, "scale", path, -kMaxScale, kMaxScale, pair)) node->setScale(pair.x, pair.y);
        } else if (readNumber(v, "scale", path, -kMaxScale, kMaxScale, f)) {
            node->setScale(f);
        }
    }
    if (readNumber(v, "rotation", path, -1.0e5f, 1.0e5f, f)) node->setRotation(f);
    if (readBool(v, "visible", path, b)) node->setVisible(b);
    if (readColor(v, "color", path, color, false)) node->setColor(Color3B(color.r, color.g, color.b));
    if (readInt(v, "opacity", path, 0, 255, i)) node->setOpacity(static_cast<uint8_t>(i));
    if (readInt(v, "zOrder", path, -1000000, 1000000, i)) node->setLocalZOrder(i);

    // Null for a node that is not a widget. The three flags are still type-checked then, but end
    // in a warning instead of a call.
    auto* widget = dynamic_cast<Widget*>(node);
    for (const char* key : {"touchEnabled", "enabled", "bright"}) {
        if (!readBool(v, key, path, b)) continue;
        if (!widget) {
            warn(path, stringFormat("'%s' only applies to widgets; ignored", key));
            continue;
        }
        // The first letter tells the three keys apart. A key added to the list above needs a
        // branch of its own, or it would end up in setBright.
        if (key[0] == 't')
            widget->setTouchEnabled(b);
        else if (key[0] == 'e')
            widget->setEnabled(b);
        else
            widget->setBright(b);
    }
}

void Builder::buildChildren(Node* node, Kind kind, const Json::Value& v, int depth, const std::string& path) {
    if (!has(v, "children")) return;
    const Json::Value& children = v["children"];
    if (!children.isArray()) {
        error(path, stringFormat("'children' should be an array, not %s", describe(children).c_str()));
        return;
    }
    if (children.empty()) return;
    // The root has depth 1, so nodes at MAX_DEPTH are still built but their children are not. With
    // a limit of 3, root/a/b is kept and whatever b contains is dropped. This also bounds the
    // recursion between build and this method.
    if (depth >= LayoutLoader::MAX_DEPTH) {
        error(path, stringFormat("nesting deeper than %d levels; its %u children are left out",
                                 LayoutLoader::MAX_DEPTH, children.size()));
        return;
    }
    for (Json::ArrayIndex i = 0; i < children.size(); ++i) {
        const Json::Value& c = children[i];
        std::string childPath = path + "/";
        // Builds the path shown in messages: a child named "title" inside the root's unnamed first
        // child becomes "root/[0]/title". A name of the wrong type falls back to the index here
        // and is reported later by applyCommon.
        if (c.isObject() && c.isMember("name") && c["name"].isString() && !c["name"].asString().empty()) {
            childPath += c["name"].asString();
        } else {
            childPath += '[';
            childPath += std::to_string(i);
            childPath += ']';
        }
        if (!c.isObject()) {
            error(childPath, stringFormat("a child should be an object, not %s", describe(c).c_str()));
            // The bad entry is skipped without counting as a node, and its siblings are still
            // built.
            continue;
        }
        // Tested before each build, so the total, root included, cannot pass the limit. Returning
        // drops the remaining siblings, and the outer levels stop at their next child object.
        if (nodes_ >= LayoutLoader::MAX_NODES) {
            if (!reportedTooMany_) {
                error(childPath,
                      stringFormat("more than %zu nodes; the rest are left out", LayoutLoader::MAX_NODES));
                reportedTooMany_ = true;
            }
            return;
        }
        Node* child = build(c, depth + 1, childPath);
        // build has already logged why, so the child is left out without another message.
        if (!child) continue;
        if (kind == Kind::PageView) {
            auto* page = dynamic_cast<Layout*>(child);
            // ScrollView and PageView are Layouts too, so the first cast alone would let them in
            // as pages; the two extra casts keep them out.
            if (page && !dynamic_cast<ScrollView*>(child) && !dynamic_cast<PageView*>(child)) {
                static_cast<PageView*>(node)->addPage(page);
                continue;
            }
            warn(childPath, "a PageView's pages are Panels; this child is added over the pages instead");
        }
        // The child arrives here with its own subtree complete, since build returns only after
        // handling its children.
        node->addChild(child);
    }
}

// Returns null only when the node itself could not be created. Bad fields, props or children are
// logged and the node is returned without them.
Node* Builder::build(const Json::Value& v, int depth, const std::string& path) {
    ++nodes_;
    // Stands when "type" is missing, is not a string or is unknown, so the node's children are
    // still loaded under a plain Node.
    Kind kind = Kind::Node;
    if (has(v, "type")) {
        const Json::Value& t = v["type"];
        if (!t.isString()) {
            error(path,
                  stringFormat("'type' should be a string, not %s; using a plain Node", describe(t).c_str()));
        } else if (!kindFromName(t.asString(), kind)) {
            error(path, stringFormat("unknown type '%s'; using a plain Node", t.asString().c_str()));
        }
    }
    static const Json::Value kNoProps(Json::objectValue);
    const Json::Value* props = &kNoProps;
    if (has(v, "props")) {
        if (v["props"].isObject())
            props = &v["props"];
        else
            error(path, stringFormat("'props' should be an object, not %s", describe(v["props"]).c_str()));
    }
    checkFields(v, kNodeFields, path, "field");
    // Needs the final kind. After an unknown type the kind is Node, which knows no props, so each
    // prop of that node is reported as well.
    checkFields(*props, propsOf(kind), path, "prop");

    Node* node = create(kind, *props, path);
    if (!node) {
        error(path, "could not create the node");
        return nullptr;
    }
    // Size first: panels size their contents from it and widgets keep it when their art loads.
    applySize(node, kind, v, path);
    applyProps(node, kind, *props, path);
    // Runs after the props, so the node's own fields have the last word where both touch the same
    // state.
    applyCommon(node, v, path);
    buildChildren(node, kind, v, depth, path);
    int page = 0;
    // Has to follow buildChildren, which adds the pages this index refers to.
    if (kind == Kind::PageView && readInt(*props, "currentPage", path, 0, 1000000, page)) {
        static_cast<PageView*>(node)->setCurrentPageIndex(page);
    }
    return node;
}

}  // namespace

// `name` appears only in messages. Faults of size, syntax, version or root return null; a bad
// "sheets" entry or an unknown top-level field is logged and loading goes on.
Node* LayoutLoader::createNodeFromString(const std::string& text, const std::string& name) {
    // Checked before parsing, so an oversized text costs no parser time or memory.
    if (text.size() > MAX_FILE_BYTES) {
        ENGINE_LOG_ERROR("layout '%s': %zu bytes is more than a layout file may hold (%zu)", name.c_str(),
                         text.size(), MAX_FILE_BYTES);
        return nullptr;
    }
    Json::Value doc;
    try {
        Json::CharReaderBuilder builder;
        // strictMode fills in a whole set of options, the nesting limit among them, so stackLimit
        // must be set after it. The parser throws when nesting passes the limit, and the catch
        // below turns that into a null result.
        Json::CharReaderBuilder::strictMode(&builder.settings_);
        builder.settings_["stackLimit"] = 400;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &doc, &errors)) {
            // Keeps the first two lines of the report, where the parser puts the position and the
            // reason: the inner find locates the first line break, the outer one the second. With
            // fewer breaks the search ends in npos and the whole text is kept.
            std::string first = errors.substr(0, errors.find('\n', errors.find('\n') + 1));
            ENGINE_LOG_ERROR("layout '%s': not valid JSON: %s", name.c_str(), first.c_str());
            return nullptr;
        }
    } catch (const std::exception& e) {
        ENGINE_LOG_ERROR("layout '%s': not valid JSON: %s", name.c_str(), e.what());
        return nullptr;
    }
    if (!doc.isObject()) {
        ENGINE_LOG_ERROR("layout '%s': the document should be an object with \"version\" and \"root\"",
                         name.c_str());
        return nullptr;
    }
    const Json::Value& version = doc["version"];
    // A missing version reads as null and fails the same test as a wrong type. The number 1.0
    // passes, the string "1" does not.
    if (!version.isNumeric() || version.asDouble() != double(kFormatVersion)) {
        ENGINE_LOG_ERROR("layout '%s': \"version\" should be %d", name.c_str(), kFormatVersion);
        return nullptr;
    }
    const Json::Value& root = doc["root"];
    // Covers a missing root as well, which reads as null.
    if (!root.isObject()) {
        ENGINE_LOG_ERROR("layout '%s': \"root\" should be a node object", name.c_str());
        return nullptr;
    }
    for (const std::string& key : doc.getMemberNames()) {
        if (key != "version" && key != "root" && key != "sheets") {
            ENGINE_LOG_WARN("layout '%s': unknown top-level field '%s' ignored", name.c_str(), key.c_str());
        }
    }
    // Sheets the layout's frames come from, loaded before any node asks for a frame.
    if (doc.isMember("sheets")) {
        const Json::Value& sheets = doc["sheets"];
        if (!sheets.isArray() || sheets.size() > kMaxSheets) {
            ENGINE_LOG_ERROR("layout '%s': \"sheets\" should be an array of at most %u sheet names",
                             name.c_str(), kMaxSheets);
        } else {
            for (const Json::Value& sheet : sheets) {
                // Bad entries are reported one by one, and the valid sheets around them still
                // load.
                if (sheet.isString() && !sheet.asString().empty()) {
                    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
                } else {
                    ENGINE_LOG_ERROR("layout '%s': \"sheets\" holds %s instead of a sheet name", name.c_str(),
                                     describe(sheet).c_str());
                }
            }
        }
    }
    try {
        // One Builder per document: the node count and the flag for the limit message start afresh
        // with each call.
        Builder builder(name);
        // Messages start from the root's name, or from "root" when it has none, an empty one or
        // one that is not a string.
        std::string rootPath =
            root.isMember("name") && root["name"].isString() ? root["name"].asString() : "";
        // Depth starts at 1, the value from which buildChildren counts towards MAX_DEPTH.
        return builder.build(root, 1, rootPath.empty() ? std::string("root") : rootPath);
    } catch (const std::exception& e) {
        // Readers above check every type before converting; this is only a last guard.
        ENGINE_LOG_ERROR("layout '%s': unreadable: %s", name.c_str(), e.what());
        return nullptr;
    }
}

Node* LayoutLoader::createNode(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    // An empty path means the file was not found. Messages go on using the name the caller gave,
    // not the resolved path.
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        ENGINE_LOG_ERROR("layout '%s': file is missing", file.c_str());
        return nullptr;
    }
    const std::vector<uint8_t> bytes = files->getDataFromFile(path);
    if (bytes.empty()) {
        ENGINE_LOG_ERROR("layout '%s': file is empty or unreadable", file.c_str());
        return nullptr;
    }
    // The bytes are passed on as text unchanged; the size limit and all checks of the content are
    // left to createNodeFromString.
    return createNodeFromString(std::string(bytes.begin(), bytes.end()), file);
}

}  // namespace engine::ui
