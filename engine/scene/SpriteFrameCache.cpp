/*
 * Loads property-list sprite sheets and keeps their frames by name. A sheet's XML becomes a tree
 * of `PlistValue`, `readFrame` turns each frame dictionary into a `FrameInfo`, and pieces that fit
 * inside the texture are stored in `frames_`. `sheets_` maps a resolved path to the names it
 * supplied, so the sheet can be removed again, while `loadedNames_` holds the spellings that need
 * no further loading. The three have to change together, or a later load would return early
 * without its frames.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <pugixml.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// ---- a small property-list tree --------------------------------------------------------------------

struct PlistValue {
    enum class Kind { String, Number, Bool, Dict, Array, Other };
    // A named entry of a dictionary; a std::pair of the type being defined is not portable C++.
    struct Entry;
    // Stays `Other` for an unknown tag or an unreadable number, which the typed getters below then
    // treat like a missing key.
    Kind kind = Kind::Other;
    std::string text;
    double number = 0.0;
    bool flag = false;
    // Kept in file order, which decides both which duplicate key `find` returns and which frame
    // `guessFormat` looks at first.
    std::vector<Entry> dict;
    std::vector<PlistValue> array;

    const PlistValue* find(const std::string& key) const;
};

struct PlistValue::Entry {
    std::string key;
    PlistValue value;
};

// The first of several equal keys wins. The pointer leads into this tree, so it lasts only as long
// as the tree stays alive and unchanged.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& [k, v] : dict)
        if (k == key) return &v;
    return nullptr;
}

// Bounds the recursion of `readValue`: the root is depth 0, so a value at depth 33 makes the whole
// sheet unreadable.
constexpr int kMaxDepth = 32;

// The number has to reach the end of the text, apart from trailing blanks: "12 " gives 12, "12px"
// fails. Overflow comes back from `strtod` as infinity and is refused too. `out` is written only
// on success.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// False means only that the nesting is too deep, and it travels up through every level. An unknown
// tag still succeeds, as `Other`, so one odd entry does not cost the sheet.
bool readValue(const pugi::xml_node& node, PlistValue& out, int depth) {
    if (depth > kMaxDepth) return false;
    const std::string tag = node.name();
    if (tag == "string") {
        out.kind = PlistValue::Kind::String;
        out.text = node.child_value();
    } else if (tag == "integer" || tag == "real") {
        out.kind = PlistValue::Kind::Number;
        out.text = node.child_value();
        if (!parseNumber(out.text, out.number)) out.kind = PlistValue::Kind::Other;
    } else if (tag == "true" || tag == "false") {
        out.kind = PlistValue::Kind::Bool;
        out.flag = tag == "true";
    } else if (tag == "dict") {
        out.kind = PlistValue::Kind::Dict;
        for (pugi::xml_node key = node.child("key"); key; key = key.next_sibling("key")) {
            // With pugixml's default parsing, blanks between tags make no node, so the next
            // sibling is the value element itself.
            pugi::xml_node value = key.next_sibling();
            if (!value || std::string(value.name()) == "key") continue;  // a key without a value
            PlistValue v;
            if (!readValue(value, v, depth + 1)) return false;
            out.dict.push_back({key.child_value(), std::move(v)});
        }
    } else if (tag == "array") {
        out.kind = PlistValue::Kind::Array;
        for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling()) {
            // Stray text between the items is passed over, so it cannot become an element of the
            // array.
            if (item.type() != pugi::node_element) continue;
            PlistValue v;
            if (!readValue(item, v, depth + 1)) return false;
            out.array.push_back(std::move(v));
        }
    }
    return true;
}

// ---- values of a frame ----------------------------------------------------------------------------

// "{a,b}" and "{{a,b},{c,d}}", spaces allowed anywhere.
class BraceReader {
public:
    // Blanks are dropped once here, so the reading methods can compare single characters.
    explicit BraceReader(const std::string& s) {
        for (char c : s)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') text_ += c;
    }
    // Moves on only when the character matches; otherwise the position stays put.
    bool expect(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Takes everything up to the next comma or brace and leaves that character for `expect`. An
    // empty stretch fails in `parseNumber`, and so does a size beyond 1e7 here.
    bool number(float& out) {
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != '{') ++pos_;
        double v = 0.0;
        if (!parseNumber(text_.substr(start, pos_ - start), v) || std::fabs(v) > 1e7) return false;
        out = float(v);
        return true;
    }
    // Relies on `&&` running left to right, each step starting where the last one stopped. After a
    // failure the position may be in the middle of the pair, so the callers give up on the reader.
    bool pair(float& a, float& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
    bool atEnd() const { return pos_ == text_.size(); }

private:
    std::string text_;
    size_t pos_ = 0;
};

bool parsePoint(const std::string& s, Vec2& out) {
    BraceReader r(s);
    float x = 0.f, y = 0.f;
    // Without the end check, "{1,2}x" would pass as a point.
    if (!r.pair(x, y) || !r.atEnd()) return false;
    out = Vec2(x, y);
    return true;
}

bool parseSize(const std::string& s, Size& out) {
    Vec2 p;
    if (!parsePoint(s, p) || p.x < 0.f || p.y < 0.f) return false;
    out = Size(p.x, p.y);
    return true;
}

// Reads "{{2,4},{30,20}}" as an outer brace, the pair 2,4, a comma, the pair 30,20 and the closing
// brace, giving x 2, y 4, width 30, height 20. A negative origin passes here and is caught later,
// against the texture's bounds.
bool parseRect(const std::string& s, Rect& out) {
    BraceReader r(s);
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    if (!(r.expect('{') && r.pair(x, y) && r.expect(',') && r.pair(w, h) && r.expect('}') && r.atEnd()))
        return false;
    if (w < 0.f || h < 0.f) return false;
    out = Rect(x, y, w, h);
    return true;
}

// A missing key and a value of another kind both give null, so optional fields written with the
// wrong tag keep their defaults.
const std::string* stringOf(const PlistValue& frame, const char* key) {
    const PlistValue* v = frame.find(key);
    return v && v->kind == PlistValue::Kind::String ? &v->text : nullptr;
}

// Accepts a number tag or a string holding a number. `out` is untouched on failure, which lets
// callers set a default first and ignore the result.
bool numberOf(const PlistValue& frame, const char* key, float& out) {
    const PlistValue* v = frame.find(key);
    if (!v) return false;
    double d = 0.0;
    if (v->kind == PlistValue::Kind::Number) {
        d = v->number;
    } else if (v->kind != PlistValue::Kind::String || !parseNumber(v->text, d)) {
        return false;
    }
    if (std::fabs(d) > 1e7) return false;
    out = float(d);
    return true;
}

// Counts a true tag or a non-zero number as set; a missing key or any other kind, strings
// included, is false.
bool flagOf(const PlistValue& frame, const char* key) {
    const PlistValue* v = frame.find(key);
    if (!v) return false;
    if (v->kind == PlistValue::Kind::Bool) return v->flag;
    if (v->kind == PlistValue::Kind::Number) return v->number != 0.0;
    return false;
}

// Collects one frame's values before anything is stored, so a bad frame can be dropped without a
// trace in the cache.
struct FrameInfo {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// Fills `info` from one frame dictionary; returns what was wrong, or "" when it is usable.
std::string readFrame(const PlistValue& frame, int format, FrameInfo& info) {
    if (frame.kind != PlistValue::Kind::Dict) return "not a dictionary";
    // Format 0 keeps each value under its own key; the other formats pack them into brace strings.
    // Position and size are required here, the offsets are optional.
    if (format == 0) {
        float x, y, w, h, ox = 0.f, oy = 0.f, ow = 0.f, oh = 0.f;
        if (!numberOf(frame, "x", x) || !numberOf(frame, "y", y) || !numberOf(frame, "width", w) ||
            !numberOf(frame, "height", h) || w < 0.f || h < 0.f)
            return "bad x/y/width/height";
        numberOf(frame, "offsetX", ox);
        numberOf(frame, "offsetY", oy);
        // If either original dimension is missing, both are replaced by the piece's own size, so
        // the two never come from different sources.
        if (!numberOf(frame, "originalWidth", ow) || !numberOf(frame, "originalHeight", oh)) {
            ow = w;
            oh = h;
        }
        info.rect = Rect(x, y, w, h);
        info.offset = Vec2(ox, oy);
        // The sign is dropped because `SpriteFrame::create` refuses a negative original size.
        info.original = Size(std::fabs(ow), std::fabs(oh));
        return "";
    }
    const bool v3 = format == 3;
    const char* rectKey = v3 ? "textureRect" : "frame";
    const char* offsetKey = v3 ? "spriteOffset" : "offset";
    const char* rotatedKey = v3 ? "textureRotated" : "rotated";
    const char* sourceKey = v3 ? "spriteSourceSize" : "sourceSize";
    const std::string* rect = stringOf(frame, rectKey);
    if (!rect || !parseRect(*rect, info.rect)) return std::string("bad \"") + rectKey + "\"";
    // The default for an untrimmed frame; it has to be set before the optional source size below
    // overwrites it.
    info.original = info.rect.size;
    if (const std::string* offset = stringOf(frame, offsetKey)) {
        if (!parsePoint(*offset, info.offset)) return std::string("bad \"") + offsetKey + "\"";
    }
    if (const std::string* source = stringOf(frame, sourceKey)) {
        if (!parseSize(*source, info.original)) return std::string("bad \"") + sourceKey + "\"";
    }
    // Formats 1 and 2 share their key names, but a rotation key in a format 1 sheet is ignored.
    info.rotated = format >= 2 && flagOf(frame, rotatedKey);
    if (v3) {
        if (const PlistValue* aliases = frame.find("aliases");
            aliases && aliases->kind == PlistValue::Kind::Array)
            for (const PlistValue& a : aliases->array)
                if (a.kind == PlistValue::Kind::String && !a.text.empty()) info.aliases.push_back(a.text);
    }
    return "";
}

// The first frame holding a known key decides for the whole sheet. A frame that is not a
// dictionary has no keys, so the search moves on; if nothing matches, the sheet is read as format
// 2.
int guessFormat(const PlistValue& frames) {
    for (const auto& [name, frame] : frames.dict) {
        if (frame.find("textureRect")) return 3;
        if (frame.find("frame")) return 2;
        if (frame.find("x")) return 0;
    }
    return 2;
}

// Turns "ui/menu.plist" into "ui/menu.png"; a name without an extension gains one.
std::string withPngExtension(const std::string& name) {
    std::filesystem::path p(name);
    p.replace_extension(".png");
    return p.string();
}

// Picks the texture's name from the metadata, the "real" name first, or else from the sheet's own
// name. A file beside the sheet is preferred: for "/data/ui/menu.plist" and "menu.png" that is
// "/data/ui/menu.png". If it isn't there, the plain name goes to the texture cache. An absolute
// name skips the search beside the sheet.
Texture2D* sheetTexture(const std::string& plist, const std::string& plistPath, const PlistValue* metadata) {
    std::string textureName;
    if (metadata) {
        const std::string* real = stringOf(*metadata, "realTextureFileName");
        const std::string* named = stringOf(*metadata, "textureFileName");
        if (real && !real->empty()) {
            textureName = *real;
        } else if (named && !named->empty()) {
            textureName = *named;
        }
    }
    std::string besideSheet;
    const std::filesystem::path folder = std::filesystem::path(plistPath).parent_path();
    if (textureName.empty()) {
        textureName = withPngExtension(plist);
        besideSheet = withPngExtension(plistPath);
    } else if (std::filesystem::path(textureName).is_relative()) {
        besideSheet = (folder / textureName).lexically_normal().string();
    }
    std::error_code ec;
    // With `ec` passed, a file system error counts as "no such file" instead of throwing.
    if (!besideSheet.empty() && std::filesystem::is_regular_file(besideSheet, ec))
        return TextureCache::getInstance()->addImage(besideSheet);
    return TextureCache::getInstance()->addImage(textureName);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache;  // never destroyed, like the texture cache
    return cache;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Tested before the path lookup, so repeated calls with the same spelling cost one set search.
    if (loadedNames_.count(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plist);
    if (path.empty()) {
        ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s' not found", plist.c_str());
        return;
    }
    // Another spelling of a sheet already loaded: remember it, and leave the frames as they are.
    if (sheets_.count(path)) {
        loadedNames_.insert(plist);
        return;
    }
    std::vector<uint8_t> bytes = files->getDataFromFile(path);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (bytes.empty() || !parsed) {
        ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s' is not readable XML (%s at byte %td)", plist.c_str(),
                         bytes.empty() ? "empty file" : parsed.description(), parsed.offset);
        return;
    }
    pugi::xml_node rootDict = doc.child("plist").child("dict");
    // A bare dictionary without the `plist` wrapper is accepted as well.
    if (!rootDict) rootDict = doc.child("dict");
    PlistValue root;
    if (!rootDict || !readValue(rootDict, root, 0)) {
        ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s' has no property-list dictionary", plist.c_str());
        return;
    }
    const PlistValue* frames = root.find("frames");
    if (!frames || frames->kind != PlistValue::Kind::Dict) {
        ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s' has no \"frames\" dictionary", plist.c_str());
        return;
    }
    const PlistValue* metadata = root.find("metadata");
    if (metadata && metadata->kind != PlistValue::Kind::Dict) metadata = nullptr;
    int format = -1;
    float formatNumber = 0.f;
    // The cast drops any fraction and cannot overflow, as `numberOf` refuses sizes beyond 1e7. A
    // missing or negative format is guessed from the frames instead.
    if (metadata && numberOf(*metadata, "format", formatNumber)) format = int(formatNumber);
    if (format < 0) format = guessFormat(*frames);
    if (format > 3) {
        ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s' has format %d, which we cannot read", plist.c_str(),
                         format);
        return;
    }

    Texture2D* texture = sheetTexture(plist, path, metadata);
    if (!texture) {
        ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s' has no usable texture; no frames loaded",
                         plist.c_str());
        return;
    }
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());

    // The sheet is recorded only from here on. Every earlier failure returns without marking it,
    // so a later call tries again.
    std::vector<std::string>& names = sheets_[path];
    for (const auto& [name, frame] : frames->dict) {
        FrameInfo info;
        std::string problem = readFrame(frame, format, info);
        if (problem.empty()) {
            // A rotated piece covers its upright size with the sides swapped. An upright 30 × 20
            // piece at x 100 takes 20 pixels across, so it ends at 120 and fits a texture 128
            // wide; unrotated it would end at 130 and be skipped.
            const float w = info.rotated ? info.rect.size.height : info.rect.size.width;
            const float h = info.rotated ? info.rect.size.width : info.rect.size.height;
            if (info.rect.origin.x < 0.f || info.rect.origin.y < 0.f || info.rect.origin.x + w > texW ||
                info.rect.origin.y + h > texH)
                problem = "its rectangle lies outside the texture";
        }
        if (!problem.empty()) {
            ENGINE_LOG_ERROR("SpriteFrameCache: sheet '%s', frame '%s' skipped: %s", plist.c_str(),
                             name.c_str(), problem.c_str());
            continue;
        }
        SpriteFrame* sf = SpriteFrame::create(texture, info.rect, info.rotated, info.offset, info.original);
        if (!sf) continue;
        addSpriteFrame(sf, name);
        names.push_back(name);
        // Aliases share the one frame object, and are listed with the sheet's names so that
        // removing the sheet drops them too.
        for (const std::string& alias : info.aliases) {
            addSpriteFrame(sf, alias);
            names.push_back(alias);
        }
    }
    loadedNames_.insert(plist);
}

// Compares the text as given, with no path lookup: true for a spelling already used to load the
// sheet or for its resolved path.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return loadedNames_.count(plist) > 0 || sheets_.count(plist) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        ENGINE_LOG_ERROR("SpriteFrameCache: refused to add %s",
                         frame ? "a frame without a name" : "a null frame");
        return;
    }
    // A frame already stored under this name is replaced, so the last one added wins.
    frames_[name] = frame;
}

// The silent lookup, for callers to whom a missing name is no error; `getSpriteFrameByName`
// reports it.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    if (SpriteFrame* frame = findSpriteFrame(name)) return frame;
    FileUtils* files = FileUtils::getInstance();
    if (files->isStrictResources()) {
        files->reportMissingResource(name);
    } else {
        ENGINE_LOG_WARN("SpriteFrameCache: no sprite frame '%s'", name.c_str());
    }
    return nullptr;
}

// The sheet still counts as loaded, so adding it again does not bring this frame back until the
// sheet itself is removed.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The argument may already be a resolved path; only when that finds nothing is it looked up as
    // a file name.
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
        it = sheets_.find(path);
    }
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
    // Every name that led to this sheet has to load it again.
    loadedNames_.clear();
    // Only the paths of the remaining sheets go back in. Their shorter spellings are resolved once
    // more on the next load, find the sheet in `sheets_` and are remembered again.
    for (const auto& [path, names] : sheets_) loadedNames_.insert(path);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    loadedNames_.clear();
}

}  // namespace engine
