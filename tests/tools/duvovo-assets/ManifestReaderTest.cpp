/*
 * Pins down what the manifest parser accepts, the defaults it fills in and the wording of its
 * errors. One test parses a manifest with every kind of entry and looks into each payload. A table
 * of bad inputs then feeds one parameterised test, which needs an empty result and a given piece
 * of text among the errors. Further tests cover the collecting of several errors, reading from
 * disk, the manifest in the assets directory, and the colour and UTF-8 helpers. Errors come back
 * through a vector that the caller passes in, and they are joined to make failures readable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/duvovo-assets/ManifestReader.h"

namespace tools::assets {
namespace {

// Supplies a valid version and the entries array, so that a bad case fails because of its entry
// and not because of what surrounds it. The argument is the inside of the array: one object or
// several separated by commas.
std::string wrap(const std::string& entries) {
    return "{\"version\": 1, \"entries\": [" + entries + "]}";
}

// Ends each error with a newline and gives an empty string for none. It serves both as failure
// output and as the text that the expected message is searched in.
std::string joined(const std::vector<std::string>& errors) {
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    return all;
}

// Some entries spell out their optional fields and others leave them out, so that both the parsed
// values and the defaults are seen. The checks go by position, so a new entry belongs at the end
// or the indexes below must move with it.
TEST(ManifestReader, ParsesEveryKindWithDefaults) {
    const std::string text = wrap(R"(
        {"kind": "image", "name": "A/logo.png", "width": 20, "height": 10, "fill": "#10203040",
         "shape": "star", "outline": {"color": "#000000", "width": 3}, "label": "Hi", "gradient": true},
        {"kind": "image", "name": "A/photo.jpg", "width": 4, "height": 4},
        {"kind": "sheet", "name": "S/s.plist", "format": 2,
         "frames": [{"name": "f.png", "width": 8, "height": 4, "rotated": true}]},
        {"kind": "bmfont", "name": "F/f.fnt", "size": 20},
        {"kind": "bmfont", "name": "F/g.fnt", "size": 20, "chars": {"first": 48, "last": 57, "text": "A0é"}},
        {"kind": "ttf", "name": "F/Marker Felt.ttf", "face": "sans-bold"},
        {"kind": "sound", "name": "SFX/click.wav", "type": "click"},
        {"kind": "sound", "name": "Music/m.mp3", "type": "music-loop", "duration": 2.5, "pitch": 110},
        {"kind": "copy", "name": "Layouts/a.json", "source": "layouts/a.json"}
    )");
    std::vector<std::string> errors;
    auto m = ManifestReader::parse(text, errors);
    ASSERT_TRUE(m) << joined(errors);
    // Fatal, because everything below indexes entries directly.
    ASSERT_EQ(m->entries.size(), 9u);

    // std::get throws when the payload holds another type, so each of these lines also checks that
    // the "kind" string picked the right entry type.
    const auto& logo = std::get<ImageEntry>(m->entries[0].payload);
    EXPECT_EQ(logo.drawing.width, 20);
    EXPECT_EQ(logo.drawing.shape, Shape::Star);
    // Eight hex digits are red, green, blue and alpha in that order, so "#10203040" has alpha
    // 0x40.
    EXPECT_EQ(logo.drawing.fill, (Rgba{0x10, 0x20, 0x30, 0x40}));
    ASSERT_TRUE(logo.drawing.outline);
    EXPECT_EQ(logo.drawing.outline->width, 3);
    EXPECT_TRUE(logo.drawing.gradient);
    EXPECT_FALSE(logo.jpeg);
    EXPECT_TRUE(std::get<ImageEntry>(m->entries[1].payload).jpeg) << "a .jpg name implies JPEG output";

    const auto& sheet = std::get<SheetEntry>(m->entries[2].payload);
    EXPECT_EQ(sheet.format, 2);
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_TRUE(sheet.frames[0].rotated);

    const auto& ascii = std::get<BmFontEntry>(m->entries[3].payload);
    // Without "chars" a font gets printable ASCII, 32 to 126 inclusive, which is 95 characters.
    ASSERT_EQ(ascii.chars.size(), 95u);
    EXPECT_EQ(ascii.chars.front(), 32u);
    EXPECT_EQ(ascii.chars.back(), 126u);
    EXPECT_EQ(ascii.face, "sans");
    // A range and a text can be combined. 48 to 57 gives the ten digits, then "A0é" adds 'A' and
    // 0xE9, while its '0' is already there and isn't repeated, so 12 characters remain.
    const auto& mixed = std::get<BmFontEntry>(m->entries[4].payload);
    EXPECT_EQ(mixed.chars,
              (std::vector<uint32_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 0xE9}));

    EXPECT_EQ(std::get<TtfEntry>(m->entries[5].payload).face, "sans-bold");
    const auto& click = std::get<SoundEntry>(m->entries[6].payload);
    EXPECT_EQ(click.kind, SoundKind::Click);
    // This entry has no "duration", so the value comes from a default. Only its bounds are
    // checked, which leaves room to tune it.
    EXPECT_GT(click.duration, 0.0);
    EXPECT_LT(click.duration, 0.2) << "clicks default to short";
    const auto& loop = std::get<SoundEntry>(m->entries[7].payload);
    EXPECT_EQ(loop.kind, SoundKind::MusicLoop);
    EXPECT_DOUBLE_EQ(loop.duration, 2.5);
    EXPECT_DOUBLE_EQ(loop.pitch, 110.0);
    EXPECT_EQ(std::get<CopyEntry>(m->entries[8].payload).source, "layouts/a.json");
}

// One row of the table below. Besides describing the case, the first field becomes part of the
// test's name, so it must stay unique even after its punctuation is replaced.
struct BadCase {
    const char* what;
    std::string json;
    const char* expect;  // must appear in the error text
};

class ManifestReaderRejects : public ::testing::TestWithParam<BadCase> {};

// A rejected manifest gives no result at all, plus at least one error. The errors are joined
// before the search, so the expected text may stand in any of them and may be just part of a
// message.
TEST_P(ManifestReaderRejects, WithAClearMessage) {
    std::vector<std::string> errors;
    auto m = ManifestReader::parse(GetParam().json, errors);
    EXPECT_FALSE(m);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(joined(errors).find(GetParam().expect), std::string::npos) << joined(errors);
}

// The fields of a valid image without the braces, so that a case can add one faulty field: "{" +
// kImg + ", ...}" differs from a good entry in that field alone. Used twice unchanged, it gives
// two entries with the same output name.
const std::string kImg = R"("kind": "image", "name": "X/a.png", "width": 8, "height": 8)";

// Each row should break one rule only, or another error could hide the one it is after. The cases
// go from the document as a whole to images, sheets, fonts, sounds, boxes and copies. Some rules
// reach across entries or frames: a sheet also claims the .png beside its .plist, and an alias
// shares one set of names with the frames. The box [2, 0, 3, 4] fails on a picture 4 wide because
// 2 + 3 = 5. The broken UTF-8 label needs an ordinary literal, since a raw one wouldn't turn \xC3
// into a byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestReaderRejects,
    ::testing::Values(
        BadCase{"not json", "{\"entries\": [", "not valid JSON"},
        BadCase{"top level array", "[]", "top level must be an object"},
        BadCase{"entries not array", "{\"entries\": {}}", "\"entries\" must be an array"},
        BadCase{"wrong version", "{\"version\": 2, \"entries\": []}", "\"version\" must be 1"},
        BadCase{"unknown kind", wrap(R"({"kind": "video", "name": "v.mp4"})"),
                "entry 0 (\"v.mp4\"): unknown kind \"video\""},
        BadCase{"missing kind", wrap(R"({"name": "v.png"})"), "missing \"kind\""},
        BadCase{"missing width", wrap(R"({"kind": "image", "name": "a.png", "height": 4})"),
                "missing \"width\""},
        BadCase{"zero height", wrap(R"({"kind": "image", "name": "a.png", "width": 4, "height": 0})"),
                "\"height\" must be an integer 1..4096"},
        BadCase{"huge width", wrap(R"({"kind": "image", "name": "a.png", "width": 9000, "height": 4})"),
                "\"width\" must be an integer"},
        BadCase{"width as string", wrap(R"({"kind": "image", "name": "a.png", "width": "8", "height": 4})"),
                "\"width\" must be an integer"},
        BadCase{"short colour", wrap("{" + kImg + R"(, "fill": "#12345"})"), "\"fill\" must be a colour"},
        BadCase{"colour not hex", wrap("{" + kImg + R"(, "fill": "#12345g"})"), "\"fill\" must be a colour"},
        BadCase{"colour as number", wrap("{" + kImg + R"(, "background": 5})"),
                "\"background\" must be a colour"},
        BadCase{"unknown shape", wrap("{" + kImg + R"(, "shape": "blob"})"), "unknown shape \"blob\""},
        BadCase{"typo field", wrap("{" + kImg + R"(, "lable": "x"})"), "unknown field \"lable\""},
        BadCase{"outline without colour", wrap("{" + kImg + R"(, "outline": {"width": 2}})"),
                "\"outline\" must be"},
        BadCase{"outline typo", wrap("{" + kImg + R"(, "outline": {"color": "#000000", "widht": 2}})"),
                "unknown field \"widht\""},
        BadCase{"label not utf8", wrap("{" + kImg + ", \"label\": \"\xC3\"}"), "not valid UTF-8"},
        BadCase{"gradient not bool", wrap("{" + kImg + R"(, "gradient": 1})"),
                "\"gradient\" must be true or false"},
        BadCase{"parent escape", wrap(R"({"kind": "image", "name": "../a.png", "width": 4, "height": 4})"),
                "\"name\" must be a relative path"},
        BadCase{"absolute name", wrap(R"({"kind": "image", "name": "/tmp/a.png", "width": 4, "height": 4})"),
                "\"name\" must be a relative path"},
        BadCase{"image wrong extension",
                wrap(R"({"kind": "image", "name": "a.gif", "width": 4, "height": 4})"), "image names end in"},
        BadCase{"jpeg flag on png", wrap("{" + kImg + R"(, "jpeg": true})"), "needs a .jpg or .jpeg name"},
        BadCase{"twice the same output", wrap("{" + kImg + "}, {" + kImg + "}"), "is written twice"},
        BadCase{"sheet png collides", wrap(R"({"kind": "image", "name": "S/s.png", "width": 4, "height": 4},
                {"kind": "sheet", "name": "S/s.plist", "frames": [{"name": "f", "width": 2, "height": 2}]})"),
                "output \"S/s.png\" is written twice"},
        BadCase{"sheet no frames", wrap(R"({"kind": "sheet", "name": "s.plist", "frames": []})"),
                "\"frames\" must be a non-empty array"},
        BadCase{"sheet format", wrap(R"({"kind": "sheet", "name": "s.plist", "format": 1,
                "frames": [{"name": "f", "width": 2, "height": 2}]})"),
                "\"format\" must be an integer 2..3"},
        BadCase{"sheet extension", wrap(R"({"kind": "sheet", "name": "s.xml",
                "frames": [{"name": "f", "width": 2, "height": 2}]})"),
                "sheet names end in .plist"},
        BadCase{"duplicate frame", wrap(R"({"kind": "sheet", "name": "s.plist", "frames": [
                {"name": "f", "width": 2, "height": 2}, {"name": "f", "width": 2, "height": 2}]})"),
                "frame 1 (\"f\"): duplicate frame name"},
        BadCase{"frame missing size", wrap(R"({"kind": "sheet", "name": "s.plist", "frames": [
                {"name": "g", "width": 2}]})"),
                "frame 0 (\"g\"): missing \"height\""},
        BadCase{"frame xml chars", wrap(R"({"kind": "sheet", "name": "s.plist", "frames": [
                {"name": "a<b", "width": 2, "height": 2}]})"),
                "can't contain"},
        BadCase{"alias of another frame", wrap(R"({"kind": "sheet", "name": "s.plist", "frames": [
                {"name": "a", "width": 2, "height": 2}, {"name": "b", "width": 2, "height": 2, "aliases": ["a"]}]})"),
                "frame 1 (\"b\"): duplicate frame name \"a\""},
        BadCase{"aliases in format 2", wrap(R"({"kind": "sheet", "name": "s.plist", "format": 2, "frames": [
                {"name": "a", "width": 2, "height": 2, "aliases": ["b"]}]})"),
                "\"aliases\" need format 3"},
        BadCase{"alias not a name", wrap(R"({"kind": "sheet", "name": "s.plist", "frames": [
                {"name": "a", "width": 2, "height": 2, "aliases": [""]}]})"),
                "\"aliases\" must hold non-empty names"},
        BadCase{"bmfont face", wrap(R"({"kind": "bmfont", "name": "f.fnt", "size": 10, "face": "comic"})"),
                "unknown face \"comic\""},
        BadCase{"bmfont no size", wrap(R"({"kind": "bmfont", "name": "f.fnt"})"), "missing \"size\""},
        BadCase{"bmfont reversed range", wrap(R"({"kind": "bmfont", "name": "f.fnt", "size": 10,
                "chars": {"first": 100, "last": 50}})"),
                "last < first"},
        BadCase{"bmfont empty chars", wrap(R"({"kind": "bmfont", "name": "f.fnt", "size": 10, "chars": {}})"),
                "needs \"first\"/\"last\" or \"text\""},
        BadCase{"ttf face", wrap(R"({"kind": "ttf", "name": "f.ttf", "face": "arial"})"), "unknown face"},
        BadCase{"sound type", wrap(R"({"kind": "sound", "name": "s.wav", "type": "moo"})"),
                "unknown sound type \"moo\""},
        BadCase{"sound no type", wrap(R"({"kind": "sound", "name": "s.wav"})"), "missing \"type\""},
        BadCase{"sound duration",
                wrap(R"({"kind": "sound", "name": "s.wav", "type": "tone", "duration": -1})"),
                "\"duration\" must be a number"},
        BadCase{"sound extension", wrap(R"({"kind": "sound", "name": "s.aiff", "type": "tone"})"),
                "sound names end in"},
        BadCase{"box outside the picture",
                wrap(R"({"kind": "image", "name": "a.png", "width": 4, "height": 4, "box": [2, 0, 3, 4]})"),
                "\"box\" must be [x, y, w, h]"},
        BadCase{"box not four numbers",
                wrap(R"({"kind": "image", "name": "a.png", "width": 4, "height": 4, "box": [0, 0, 4]})"),
                "\"box\" must be [x, y, w, h]"},
        BadCase{"copy escapes", wrap(R"({"kind": "copy", "name": "a.json", "source": "../secret"})"),
                "\"source\" must be a relative path"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "top level
        // array" becomes "top_level_array".
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

// Parsing goes on after a bad entry, so that one run lists all the faults. Indexes count from 0
// and include good entries, which makes the two bad ones 1 and 2. The valid first entry doesn't
// rescue the result: there is no partial manifest.
TEST(ManifestReader, ReportsEveryBadEntryNotJustTheFirst) {
    std::vector<std::string> errors;
    auto m = ManifestReader::parse(wrap(R"(
        {"kind": "image", "name": "ok.png", "width": 4, "height": 4},
        {"kind": "image", "name": "bad1.png", "width": 0, "height": 4},
        {"kind": "blob", "name": "bad2.png"})"),
                                   errors);
    EXPECT_FALSE(m);
    // The exact count shows that the good entry adds no error, and it guards the two indexed
    // checks below.
    ASSERT_EQ(errors.size(), 2u) << joined(errors);
    EXPECT_NE(errors[0].find("entry 1 (\"bad1.png\")"), std::string::npos);
    EXPECT_NE(errors[1].find("entry 2 (\"bad2.png\")"), std::string::npos);
}

// An unreadable path should give one error about reading, without a second one about invalid JSON
// from parsing empty text.
TEST(ManifestReader, MissingFileIsAnErrorNotACrash) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ManifestReader::readFile("/nonexistent/dir/manifest.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("can't read manifest"), std::string::npos);
}

// The root is found from __FILE__: the first parent_path drops the file name, and the next three
// climb out of duvovo-assets, tools and tests. If the compiler was given a relative path, the test
// must run from a directory where that path still resolves. Moving this file to another depth
// means changing the number of steps.
TEST(ManifestReader, ShippedManifestIsValidAndHasTheSamplerSet) {
    // The test sits in tests/tools/duvovo-assets/; the manifest is assets/manifest.json at the root.
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    std::vector<std::string> errors;
    auto m = ManifestReader::readFile((root / "assets/manifest.json").string(), errors);
    ASSERT_TRUE(m) << joined(errors);
    // Only the presence of the names is checked, so the manifest may hold further entries and list
    // them in any order.
    std::vector<std::string> names;
    for (const auto& e : m->entries) names.push_back(e.name);
    for (const char* want :
         {"SplashScene/TarskLogo.png", "Common/blackBG.png", "Sampler/Sampler.plist",
          "Sampler/Sampler2.plist", "Fonts/SamplerFont.fnt", "Fonts/arial.ttf", "Fonts/Marker Felt.ttf",
          "SFX/buttonPress.wav", "SFX/sampler.mp3", "Music/sampler.mp3"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
    }
}

// Six digits mean an opaque colour, with alpha 255, and eight digits carry the alpha last, so 80
// gives 128. Upper and lower case are both accepted.
TEST(ManifestReader, ParsesColours) {
    EXPECT_EQ(ManifestReader::parseColor("#ff8000"), (Rgba{255, 128, 0, 255}));
    EXPECT_EQ(ManifestReader::parseColor("#FF800080"), (Rgba{255, 128, 0, 128}));
    // The leading '#' is required and the digit count must be exactly 6 or 8; the rows with 5, 7
    // and 9 digits sit just beside those limits. Digits outside hex and colour names are refused
    // too.
    for (const char* bad : {"", "ff8000", "#ff800", "#ff80000", "#ff8000801", "#gg0000", "red"}) {
        EXPECT_FALSE(ManifestReader::parseColor(bad)) << bad;
    }
}

// The good string has one character of each encoded length, from one byte to four. For C3 A9 the
// lead byte gives 3 and the next one 0x29, so the code point is 3 * 64 + 0x29 = 0xE9.
TEST(ManifestReader, DecodesUtf8AndRejectsMalformed) {
    EXPECT_EQ(ManifestReader::decodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::vector<uint32_t>{'A', 0xE9, 0x20AC, 0x1F600}));
    // In order: a two-byte and a three-byte sequence cut short, an overlong form of '/', the
    // surrogate 0xD800, a byte that can't occur in UTF-8, and a continuation byte with no lead
    // before it.
    for (const char* bad : {"\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "a\x80"}) {
        // PrintToString escapes the bytes, so the failure message stays readable although the
        // input isn't valid text.
        EXPECT_FALSE(ManifestReader::decodeUtf8(bad)) << ::testing::PrintToString(std::string(bad));
    }
}

}  // namespace
}  // namespace tools::assets
