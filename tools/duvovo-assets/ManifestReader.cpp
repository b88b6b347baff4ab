/*
 * Turns manifest JSON into a typed Manifest and gathers problems as readable strings instead of
 * stopping at the first one. parse() builds the JSON tree, walks the entries and lets each entry's
 * "kind" pick a reader, which checks the keys, fills a payload and reports through a Problems
 * object. Those objects append to the caller's one error list, and parse() hands back a Manifest
 * only if that list did not grow during the call. readFile() first merges the fragment files into
 * the main JSON tree, writes the tree back to text and passes that to parse().
 */
#include "tools/duvovo-assets/ManifestReader.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/core/Log.h"
#include "tools/duvovo-assets/FontLibrary.h"

namespace tools::assets {

namespace {

// Largest width and height a drawing may ask for, and also the upper bound for its corner radius.
constexpr int kMaxSide = 4096;

// Collects problems for one entry (or frame) so every message starts with where it happened.
class Problems {
public:
    Problems(std::vector<std::string>& out, std::string where) : out_(out), where_(std::move(where)) {}
    void add(const std::string& what) {
        out_.push_back(where_ + ": " + what);
        ++count_;
    }
    int count() const { return count_; }
    const std::string& where() const { return where_; }

private:
    // Refers to the caller's vector, so the entry and frame objects add to one list in the order
    // problems are found; the vector must outlive this object.
    std::vector<std::string>& out_;
    std::string where_;
    int count_ = 0;
};

// A key passes if it is in at least one of the sets, which lets a reader combine its own keys with
// kDrawingKeys. obj must already be known to be an object, because getMemberNames() fails on
// arrays and scalars.
void checkKeys(const Json::Value& obj, std::initializer_list<std::initializer_list<const char*>> allowedSets,
               Problems& p) {
    for (const auto& key : obj.getMemberNames()) {
        bool known = false;
        for (const auto& set : allowedSets) {
            for (const char* k : set) known = known || key == k;
        }
        if (!known) p.add("unknown field \"" + key + "\"");
    }
}

// Shared by image entries and sheet frames. Keep it in step with readDrawing(): a field that is
// read there but not listed here would be reported as unknown.
constexpr std::initializer_list<const char*> kDrawingKeys = {"width",    "height",  "fill",   "background",
                                                             "shape",    "outline", "label",  "labelColor",
                                                             "gradient", "soft",    "radius", "box"};

// Returns true when out can be used, either because the value was read or because an optional key
// is absent and the caller's default stands. On failure out is left as it was. Both bounds are
// inclusive.
bool readInt(const Json::Value& obj, const char* key, int lo, int hi, int& out, Problems& p, bool required) {
    if (!obj.isMember(key)) {
        if (required) p.add(std::string("missing \"") + key + "\"");
        return !required;
    }
    const Json::Value& v = obj[key];
    // isInt() has to come first, since asInt() throws on a string or an out-of-range number.
    // JsonCpp counts 2.0 as an int, so that form passes too.
    if (!v.isInt() || v.asInt() < lo || v.asInt() > hi) {
        p.add(std::string("\"") + key + "\" must be an integer " + std::to_string(lo) + ".." +
              std::to_string(hi));
        return false;
    }
    out = v.asInt();
    return true;
}

// An absent key counts as success and leaves out alone, so a caller that must tell "absent" from
// "read" has to test isMember() itself.
bool readNumber(const Json::Value& obj, const char* key, double lo, double hi, double& out, Problems& p) {
    if (!obj.isMember(key)) return true;
    const Json::Value& v = obj[key];
    // The finite test is needed because NaN compares false with both bounds and would slip through
    // them.
    if (!v.isNumeric() || !std::isfinite(v.asDouble()) || v.asDouble() < lo || v.asDouble() > hi) {
        std::ostringstream s;
        s << "\"" << key << "\" must be a number " << lo << ".." << hi;
        p.add(s.str());
        return false;
    }
    out = v.asDouble();
    return true;
}

bool readBool(const Json::Value& obj, const char* key, bool& out, Problems& p) {
    if (!obj.isMember(key)) return true;
    if (!obj[key].isBool()) {
        p.add(std::string("\"") + key + "\" must be true or false");
        return false;
    }
    out = obj[key].asBool();
    return true;
}

// Callers put their default in out first; true then means out holds either that default or the
// string given, which may be empty.
bool readString(const Json::Value& obj, const char* key, std::string& out, Problems& p) {
    if (!obj.isMember(key)) return true;
    if (!obj[key].isString()) {
        p.add(std::string("\"") + key + "\" must be a string");
        return false;
    }
    out = obj[key].asString();
    return true;
}

bool readColor(const Json::Value& obj, const char* key, Rgba& out, Problems& p) {
    if (!obj.isMember(key)) return true;
    const Json::Value& v = obj[key];
    // A value of the wrong type and a badly written colour both end up as nullopt, so they share
    // one message.
    auto c = v.isString() ? ManifestReader::parseColor(v.asString()) : std::nullopt;
    if (!c) {
        p.add(std::string("\"") + key + "\" must be a colour like \"#ff8800\" or \"#ff880080\"");
        return false;
    }
    out = *c;
    return true;
}

// The match is exact and case-sensitive. A new shape needs a row here and a mention in the list
// inside readDrawing()'s message.
std::optional<Shape> shapeFromName(const std::string& s) {
    static const std::pair<const char*, Shape> kShapes[] = {
        {"none", Shape::None},         {"rect", Shape::Rect},         {"roundrect", Shape::RoundRect},
        {"circle", Shape::Circle},     {"ellipse", Shape::Ellipse},   {"diamond", Shape::Diamond},
        {"triangle", Shape::Triangle}, {"pentagon", Shape::Pentagon}, {"hexagon", Shape::Hexagon},
        {"octagon", Shape::Octagon},   {"star", Shape::Star},         {"square-gem", Shape::SquareGem},
        {"person", Shape::Person},
    };
    for (const auto& [name, shape] : kShapes) {
        if (s == name) return shape;
    }
    return std::nullopt;
}

// Keeps going after a bad field so that one run reports as much as possible. The Drawing may then
// be half filled, which does no harm because parse() drops the whole manifest once an error is
// recorded. Width and height come first because the box check at the end compares against them.
void readDrawing(const Json::Value& obj, Drawing& d, Problems& p) {
    readInt(obj, "width", 1, kMaxSide, d.width, p, true);
    readInt(obj, "height", 1, kMaxSide, d.height, p, true);
    readColor(obj, "fill", d.fill, p);
    readColor(obj, "background", d.background, p);
    // The default goes through the same lookup as a given name, so a drawing without "shape"
    // becomes Shape::Rect.
    std::string shape = "rect";
    if (readString(obj, "shape", shape, p)) {
        auto s = shapeFromName(shape);
        if (s) {
            d.shape = *s;
        } else {
            p.add(
                "unknown shape \"" + shape +
                "\" (rect, roundrect, circle, ellipse, diamond, triangle, pentagon, hexagon, octagon, star, "
                "square-gem, person, none)");
        }
    }
    if (obj.isMember("outline")) {
        const Json::Value& o = obj["outline"];
        // The presence of "color" is tested here because readColor() treats a missing key as
        // success and would let an outline without a colour through.
        if (!o.isObject() || !o.isMember("color")) {
            p.add("\"outline\" must be an object like {\"color\": \"#000000\", \"width\": 2}");
        } else {
            Outline out;
            checkKeys(o, {{"color", "width"}}, p);
            readColor(o, "color", out.color, p);
            readInt(o, "width", 1, 64, out.width, p, false);
            d.outline = out;
        }
    }
    // An absent label keeps the default already in d.label, and that is checked as well; empty
    // text decodes to an empty list, not to nullopt.
    if (readString(obj, "label", d.label, p) && !ManifestReader::decodeUtf8(d.label)) {
        p.add("\"label\" is not valid UTF-8");
    }
    // Without this test a missing key would count as read and set labelColor. It must stay unset
    // so that the painter can pick the ink by brightness.
    if (obj.isMember("labelColor")) {
        Rgba c;
        if (readColor(obj, "labelColor", c, p)) d.labelColor = c;
    }
    readBool(obj, "gradient", d.gradient, p);
    readBool(obj, "soft", d.soft, p);
    // The -1 is not meant to reach d.radius: the isMember() test keeps readNumber()'s success on a
    // missing key from storing it.
    double radius = -1.0;
    if (obj.isMember("radius") && readNumber(obj, "radius", 0.0, kMaxSide, radius, p)) {
        d.radius = static_cast<float>(radius);
    }
    if (obj.isMember("box")) {
        const Json::Value& b = obj["box"];
        bool ok = b.isArray() && b.size() == 4;
        // Stops at the first element that is not an integer, so the asInt() calls below run only
        // on four good values.
        for (Json::ArrayIndex i = 0; ok && i < 4; ++i) ok = b[i].isInt();
        Drawing::Box box;
        if (ok) {
            box = {b[0].asInt(), b[1].asInt(), b[2].asInt(), b[3].asInt()};
            // The box may touch the far edges but not cross them: in a picture 100 wide, x 10 with
            // w 90 ends at 100 and passes, while x 11 with w 90 ends at 101 and is refused.
            ok = box.x >= 0 && box.y >= 0 && box.w >= 1 && box.h >= 1 && box.x + box.w <= d.width &&
                 box.y + box.h <= d.height;
        }
        if (ok) {
            d.box = box;
        } else {
            p.add("\"box\" must be [x, y, w, h] in whole pixels inside the picture");
        }
    }
}

// Compares from the last dot onward without regard to case, so "a/B.PNG" matches ".png". The
// entries in exts must be lower case and include the dot.
bool hasExtension(const std::string& name, std::initializer_list<const char*> exts) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    // The unsigned char parameter matters: tolower() is undefined for negative values, which bytes
    // of non-ASCII names can be where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* e : exts) {
        if (ext == e) return true;
    }
    return false;
}

// Output names stay inside the output folder: relative, no "..", no empty parts.
bool isSafeRelativePath(const std::string& name) {
    // The trailing slash must be caught here, because getline() below gives no empty last part for
    // "a/" and the name would pass.
    if (name.empty() || name.front() == '/' || name.back() == '/' ||
        name.find_first_of("\\\"") != std::string::npos) {
        return false;
    }
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not taken for negative numbers and
    // refused as control characters.
    for (unsigned char c : name) {
        if (c < 0x20) return false;
    }
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // An empty part comes from a doubled slash, as in "a//b".
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

// When "face" is absent, the default already in face is looked up too, so a default unknown to
// FontLibrary would be reported as well.
void readFace(const Json::Value& obj, std::string& face, Problems& p) {
    if (readString(obj, "face", face, p) && !FontLibrary::fileForFace(face)) {
        p.add("unknown face \"" + face + "\" (sans, sans-bold, serif, serif-bold, mono, mono-bold)");
    }
}

void readImage(const Json::Value& obj, ManifestEntry& e, Problems& p) {
    checkKeys(obj, {{"kind", "name", "note", "jpeg"}, kDrawingKeys}, p);
    ImageEntry img;
    readDrawing(obj, img.drawing, p);
    readBool(obj, "jpeg", img.jpeg, p);
    // The file name decides the format. A .jpg name turns JPEG on even if the flag is missing or
    // false, while the flag together with a .png name is an error.
    bool jpgName = hasExtension(e.name, {".jpg", ".jpeg"});
    if (!jpgName && !hasExtension(e.name, {".png"})) {
        p.add("image names end in .png, .jpg or .jpeg");
    } else if (img.jpeg && !jpgName) {
        p.add("\"jpeg\": true needs a .jpg or .jpeg name");
    }
    img.jpeg = img.jpeg || jpgName;
    e.payload = img;
}

// Needs the raw error list besides p because each frame gets a Problems object of its own with a
// longer prefix.
void readSheet(const Json::Value& obj, ManifestEntry& e, Problems& p, std::vector<std::string>& errors) {
    checkKeys(obj, {{"kind", "name", "note", "format", "frames"}}, p);
    SheetEntry sheet;
    readInt(obj, "format", 2, 3, sheet.format, p, false);
    if (!hasExtension(e.name, {".plist"})) p.add("sheet names end in .plist");
    // On a const value a missing key yields a null value rather than an exception, so absent
    // frames fail the array test below.
    const Json::Value& frames = obj["frames"];
    if (!frames.isArray() || frames.empty()) {
        p.add("\"frames\" must be a non-empty array");
    } else {
        // Frame names and aliases share this set, so an alias may repeat neither a frame name nor
        // another alias in the same sheet.
        std::set<std::string> seen;
        for (Json::ArrayIndex i = 0; i < frames.size(); ++i) {
            const Json::Value& f = frames[i];
            std::string label =
                f.isObject() && f["name"].isString() ? f["name"].asString() : std::string("?");
            // Extends the entry's prefix, giving messages such as: entry 2 ("ui.plist") frame 0
            // ("ok"): duplicate frame name.
            Problems fp(errors, p.where() + " frame " + std::to_string(i) + " (\"" + label + "\")");
            if (!f.isObject()) {
                fp.add("must be an object");
                continue;
            }
            checkKeys(f, {{"name", "rotated", "note", "aliases"}, kDrawingKeys}, fp);
            SheetFrame frame;
            if (!f["name"].isString() || f["name"].asString().empty()) {
                fp.add("needs a non-empty \"name\"");
            } else {
                frame.name = f["name"].asString();
                if (!seen.insert(frame.name).second) fp.add("duplicate frame name");
                if (frame.name.find_first_of("<>&\"") != std::string::npos) {
                    fp.add("frame names can't contain < > & or \"");
                }
            }
            readDrawing(f, frame.drawing, fp);
            readBool(f, "rotated", frame.rotated, fp);
            if (f.isMember("aliases")) {
                const Json::Value& aliases = f["aliases"];
                // Relies on "format" having been read before the frames. The aliases are still
                // checked after this message, so their own problems show up in the same run.
                if (sheet.format != 3) fp.add("\"aliases\" need format 3");
                if (!aliases.isArray()) {
                    fp.add("\"aliases\" must be an array of frame names");
                } else {
                    for (const Json::Value& a : aliases) {
                        if (!a.isString() || a.asString().empty()) {
                            fp.add("\"aliases\" must hold non-empty names");
                            continue;
                        }
                        const std::string alias = a.asString();
                        if (!seen.insert(alias).second) fp.add("duplicate frame name \"" + alias + "\"");
                        if (alias.find_first_of("<>&\"") != std::string::npos)
                            fp.add("frame names can't contain < > & or \"");
                        frame.aliases.push_back(alias);
                    }
                }
            }
            // Frames with problems are kept as well; the recorded error already stops parse() from
            // returning them.
            sheet.frames.push_back(frame);
        }
    }
    e.payload = sheet;
}

void readBmFont(const Json::Value& obj, ManifestEntry& e, Problems& p) {
    checkKeys(obj, {{"kind", "name", "note", "face", "size", "color", "chars"}}, p);
    BmFontEntry font;
    if (!hasExtension(e.name, {".fnt"})) p.add("bmfont names end in .fnt");
    readFace(obj, font.face, p);
    readInt(obj, "size", 4, 256, font.size, p, true);
    readColor(obj, "color", font.color, p);
    // A set lets the range and the text overlap freely: "A" from both ends up once, and the final
    // list comes out in ascending order.
    std::set<uint32_t> chars;
    if (!obj.isMember("chars")) {
        // Without "chars" the font gets printable ASCII, 95 characters from space to tilde.
        for (uint32_t c = 32; c <= 126; ++c) chars.insert(c);
    } else {
        const Json::Value& c = obj["chars"];
        if (!c.isObject()) {
            p.add("\"chars\" must be an object: {\"first\": 32, \"last\": 126} and/or {\"text\": \"...\"}");
        } else {
            checkKeys(c, {{"first", "last", "text"}}, p);
            // Either key alone switches the range on, and then both are required, so a lone
            // "first" is reported as a missing "last".
            bool hasRange = c.isMember("first") || c.isMember("last");
            if (hasRange) {
                int first = 0, last = 0;
                bool ok = readInt(c, "first", 1, 0x10FFFF, first, p, true);
                // readInt() stands to the left of && so that it runs, and reports its own problem,
                // even when "first" was bad.
                ok = readInt(c, "last", 1, 0x10FFFF, last, p, true) && ok;
                if (ok && last < first) p.add("\"chars\" range has last < first");
                if (ok && last - first > 4096) p.add("\"chars\" range is too large (over 4096 characters)");
                // Repeats the tests above because they only report. Without it a refused range
                // reaching up to 0x10FFFF would still be expanded character by character.
                if (ok && first <= last && last - first <= 4096) {
                    for (int ch = first; ch <= last; ++ch) chars.insert(static_cast<uint32_t>(ch));
                }
            }
            std::string text;
            if (c.isMember("text") && readString(c, "text", text, p)) {
                auto decoded = ManifestReader::decodeUtf8(text);
                if (!decoded) {
                    p.add("\"chars.text\" is not valid UTF-8");
                } else {
                    chars.insert(decoded->begin(), decoded->end());
                }
            }
            // An empty "chars" object is an error and does not fall back to ASCII; leaving the key
            // out does.
            if (!hasRange && !c.isMember("text")) p.add("\"chars\" needs \"first\"/\"last\" or \"text\"");
        }
    }
    font.chars.assign(chars.begin(), chars.end());
    e.payload = font;
}

void readTtf(const Json::Value& obj, ManifestEntry& e, Problems& p) {
    checkKeys(obj, {{"kind", "name", "note", "face"}}, p);
    TtfEntry ttf;
    if (!hasExtension(e.name, {".ttf"})) p.add("ttf names end in .ttf");
    readFace(obj, ttf.face, p);
    e.payload = ttf;
}

void readSound(const Json::Value& obj, ManifestEntry& e, Problems& p) {
    checkKeys(obj, {{"kind", "name", "note", "type", "duration", "pitch", "volume"}}, p);
    SoundEntry s;
    if (!hasExtension(e.name, {".wav", ".mp3", ".ogg"})) p.add("sound names end in .wav, .mp3 or .ogg");
    // Default duration and pitch for each sound type. A new type needs a row here and a place in
    // the two messages that list the names.
    static const std::tuple<const char*, SoundKind, double, double> kTypes[] = {
        {"click", SoundKind::Click, 0.06, 1800.0}, {"chime", SoundKind::Chime, 0.6, 880.0},
        {"whoosh", SoundKind::Whoosh, 0.4, 600.0}, {"boom", SoundKind::Boom, 0.7, 70.0},
        {"tone", SoundKind::Tone, 0.3, 440.0},     {"music-loop", SoundKind::MusicLoop, 4.0, 220.0},
    };
    std::string type;
    // Absence is handled on its own because readString() would report success and leave type
    // empty.
    if (!obj.isMember("type")) {
        p.add("missing \"type\" (click, chime, whoosh, boom, tone, music-loop)");
    } else if (readString(obj, "type", type, p)) {
        bool found = false;
        for (const auto& [n, kind, duration, pitch] : kTypes) {
            if (type == n) {
                // The table's defaults must be stored before the readNumber() calls below, which
                // overwrite them only for keys that are present. A "boom" with "duration": 1.5
                // therefore lasts 1.5 and keeps pitch 70.
                s.kind = kind;
                s.duration = duration;
                s.pitch = pitch;
                found = true;
            }
        }
        if (!found)
            p.add("unknown sound type \"" + type + "\" (click, chime, whoosh, boom, tone, music-loop)");
    }
    // Placeholders stay short; a minute is far beyond anything the sampler needs.
    readNumber(obj, "duration", 0.01, 60.0, s.duration, p);
    readNumber(obj, "pitch", 20.0, 10000.0, s.pitch, p);
    readNumber(obj, "volume", 0.0, 1.0, s.volume, p);
    e.payload = s;
}

void readCopy(const Json::Value& obj, ManifestEntry& e, Problems& p) {
    checkKeys(obj, {{"kind", "name", "note", "source"}}, p);
    CopyEntry c;
    // Without "source" the file to copy has the same relative path as the output.
    c.source = e.name;
    if (readString(obj, "source", c.source, p) && !isSafeRelativePath(c.source)) {
        p.add("\"source\" must be a relative path inside the assets folder");
    }
    e.payload = c;
}

}  // namespace

// Accepts exactly six or eight hex digits after the #, in either case. Short forms such as "#fff"
// give nullopt.
std::optional<Rgba> ManifestReader::parseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts at 255, so a six-digit colour is opaque.
    uint8_t channels[4] = {0, 0, 0, 255};
    // i steps over digit pairs, and i / 2 is the channel. "#ff8800" gives 255, 136 and 0 and stops
    // at i = 6; "#ff880080" makes one more step and sets alpha to 128.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<std::vector<uint32_t>> ManifestReader::decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading bits of the first byte tell how many continuation bytes follow. A
        // continuation byte in first position fits none of the patterns and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second half catches a sequence cut off by the end of the text, before the loop below
        // would read past it.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
        // The mask keeps the payload bits of the first byte: 5, 4 or 3 bits for 1, 2 or 3 extra
        // bytes. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is é.
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc >> 6) != 2) return std::nullopt;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, values beyond Unicode and surrogates. C0 80, for instance,
        // decodes to 0, below the 0x80 that a two-byte sequence must reach.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::optional<Manifest> ManifestReader::parse(const std::string& text, std::vector<std::string>& errors) {
    // The list may already hold messages from earlier work, so success is judged by growth, not by
    // the list being empty.
    size_t before = errors.size();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // JsonCpp's default settings accept trailing commas, let a repeated key replace the earlier
    // one and ignore text after the root value; this setting and the next two turn those into
    // errors.
    builder["allowTrailingCommas"] = false;
    builder["rejectDupKeys"] = true;
    builder["failIfExtra"] = true;
    Json::Value root;
    std::string parseErrors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &parseErrors)) {
        while (!parseErrors.empty() && (parseErrors.back() == '\n' || parseErrors.back() == ' ')) {
            parseErrors.pop_back();
        }
        errors.push_back("manifest is not valid JSON: " + parseErrors);
        return std::nullopt;
    }
    Problems top(errors, "manifest");
    if (!root.isObject()) {
        top.add("top level must be an object with \"entries\"");
        return std::nullopt;
    }
    checkKeys(root, {{"version", "entries", "note"}}, top);
    if (root.isMember("version") && !(root["version"].isInt() && root["version"].asInt() == 1)) {
        top.add("\"version\" must be 1");
    }
    // On the non-const root a missing key is added as null, which then fails the array test. An
    // empty array is fine and gives a manifest without entries.
    const Json::Value& entries = root["entries"];
    if (!entries.isArray()) {
        top.add("\"entries\" must be an array");
        return std::nullopt;
    }
    Manifest manifest;
    // Output names claimed so far across the whole manifest, including the .png files that sheets
    // and fonts write.
    std::set<std::string> outputs;
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const Json::Value& obj = entries[i];
        ManifestEntry e;
        std::string label =
            obj.isObject() && obj["name"].isString() ? obj["name"].asString() : std::string("?");
        Problems p(errors, "entry " + std::to_string(i) + " (\"" + label + "\")");
        if (!obj.isObject()) {
            p.add("must be an object");
            continue;
        }
        // A refused name leaves e.name empty and the entry is still read, so its other fields get
        // checked. The extension tests in the readers then complain about the empty name too.
        if (!obj["name"].isString() || !isSafeRelativePath(obj["name"].asString())) {
            p.add("\"name\" must be a relative path like \"Folder/file.png\" (no \"..\", no leading /)");
        } else {
            e.name = obj["name"].asString();
        }
        if (!obj["kind"].isString()) {
            p.add("missing \"kind\" (image, sheet, bmfont, ttf, sound, copy)");
            continue;
        }
        e.kind = obj["kind"].asString();
        // Keeps the entry's whole JSON, "note" included, next to the typed payload.
        e.raw = obj;
        if (e.kind == "image") {
            readImage(obj, e, p);
        } else if (e.kind == "sheet") {
            readSheet(obj, e, p, errors);
        } else if (e.kind == "bmfont") {
            readBmFont(obj, e, p);
        } else if (e.kind == "ttf") {
            readTtf(obj, e, p);
        } else if (e.kind == "sound") {
            readSound(obj, e, p);
        } else if (e.kind == "copy") {
            readCopy(obj, e, p);
        } else {
            p.add("unknown kind \"" + e.kind + "\" (image, sheet, bmfont, ttf, sound, copy)");
            continue;
        }
        // Sheets and fonts also write a .png beside them; those names count as taken too.
        std::vector<std::string> produced{e.name};
        if ((e.kind == "sheet" || e.kind == "bmfont") && !e.name.empty()) {
            // "ui/menu.plist" also claims "ui/menu.png", so an image entry of that name elsewhere
            // in the manifest is reported as a clash.
            produced.push_back(e.name.substr(0, e.name.rfind('.')) + ".png");
        }
        for (const auto& out : produced) {
            if (!out.empty() && !outputs.insert(out).second) p.add("output \"" + out + "\" is written twice");
        }
        manifest.entries.push_back(std::move(e));
    }
    if (errors.size() != before) return std::nullopt;
    return manifest;
}

namespace {
// A sheet named again by another fragment gains that fragment's frames (one atlas may serve several
// screens); a frame named twice keeps its first drawing.
void appendEntry(Json::Value& entries, const Json::Value& entry) {
    if (entry.isObject() && entry["kind"].asString() == "sheet" && entry["frames"].isArray()) {
        for (auto& existing : entries) {
            // Only a sheet with the same name is merged. Other kinds with a repeated name are
            // appended as they are, and parse() then reports the output as written twice.
            if (!existing.isObject() || existing["kind"] != entry["kind"] ||
                existing["name"] != entry["name"])
                continue;
            // Leaves the loop so that the new entry is appended separately, and parse() can report
            // the malformed one.
            if (!existing["frames"].isArray()) break;
            for (const auto& frame : entry["frames"]) {
                bool seen = false;
                for (const auto& have : existing["frames"]) seen = seen || have["name"] == frame["name"];
                // Frames are the only thing taken over; a differing "format" or "note" in the
                // later entry is dropped. Appending inside the loop means that a name repeated
                // within the fragment is also matched against its first use.
                if (!seen) existing["frames"].append(frame);
            }
            return;
        }
    }
    entries.append(entry);
}

}  // namespace

std::optional<Manifest> ManifestReader::readFile(const std::string& path, std::vector<std::string>& errors) {
    auto slurp = [&errors](const std::string& file, std::string& out) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            errors.push_back("can't read manifest " + file);
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        out = ss.str();
        return true;
    };
    std::string text;
    if (!slurp(path, text)) return std::nullopt;

    // Each screen keeps its own resources in manifest.d/<topic>.json (an array of entries, or an
    // object with "entries"), appended after the main manifest in file-name order.
    std::filesystem::path fragmentDir = std::filesystem::path(path).parent_path() / "manifest.d";
    std::error_code ec;
    // The error_code overload makes a missing folder an ordinary false rather than an exception.
    // Without fragments the text goes to parse() unchanged.
    if (!std::filesystem::is_directory(fragmentDir, ec)) return parse(text, errors);
    std::vector<std::filesystem::path> fragments;
    for (const auto& e : std::filesystem::directory_iterator(fragmentDir, ec))
        if (e.path().extension() == ".json") fragments.push_back(e.path());
    // Directory order is unspecified. Sorting makes the entry order repeatable, and with it which
    // drawing wins when a frame is named twice.
    std::sort(fragments.begin(), fragments.end());
    if (fragments.empty()) return parse(text, errors);

    Json::CharReaderBuilder builder;
    auto readJson = [&](const std::string& name, const std::string& body, Json::Value& out) {
        std::string err;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (!reader->parse(body.data(), body.data() + body.size(), &out, &err)) {
            errors.push_back(name + ": not JSON: " + err);
            return false;
        }
        return true;
    };
    Json::Value root;
    if (!readJson(path, text, root)) return std::nullopt;
    // Merging needs an entries array. Handing the unmerged text to parse() here yields its usual
    // message about the top level or "entries".
    if (!root.isObject() || !root["entries"].isArray()) return parse(text, errors);
    bool ok = true;
    for (const auto& f : fragments) {
        std::string body;
        Json::Value doc;
        // A broken fragment does not end the loop, so the others are still read and their problems
        // reported in the same run.
        if (!slurp(f.string(), body) || !readJson(f.string(), body, doc)) {
            ok = false;
            continue;
        }
        // In the object form only "entries" is looked at; other members of a fragment are ignored.
        const Json::Value& entries = doc.isArray() ? doc : doc["entries"];
        if (!entries.isArray()) {
            errors.push_back(f.string() + ": expected an array of entries");
            ok = false;
            continue;
        }
        for (const auto& entry : entries) appendEntry(root["entries"], entry);
    }
    if (!ok) return std::nullopt;
    Json::StreamWriterBuilder writer;
    // Entry numbers in the messages count positions in the merged list: after 10 main entries, the
    // first one appended from a fragment is entry 10.
    return parse(Json::writeString(writer, root), errors);
}

}  // namespace tools::assets
