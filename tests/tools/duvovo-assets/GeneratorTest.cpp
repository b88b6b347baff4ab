/*
 * Runs the asset generator end to end on a small manifest in a temporary directory and looks at
 * the files and the summary it leaves. The fixture writes the sources under src and points the
 * output at out. Each run uses a new Generator, so a later run can tell what is up to date only
 * from what is on disk. Most tests therefore build once, disturb one thing, build again and
 * compare the generated and unchanged counts. Two tests also capture the log to see that a failure
 * names its entry.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tools/duvovo-assets/Generator.h"
#include "tools/duvovo-assets/SurfaceOps.h"

namespace fs = std::filesystem;

namespace tools::assets {
namespace {

// Reads in binary so that the bytes compare exactly. A file that can't be opened gives an empty
// string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the parent directories and replaces existing content. The temporary stream closes at the
// end of the statement, so the data is written out before a generator run reads it.
void spit(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// One of each kind, small enough to build in a blink.
const char* kManifest = R"({"version": 1, "entries": [
    {"kind": "image", "name": "Img/logo.png", "width": 40, "height": 20, "shape": "roundrect",
     "fill": "#336699", "label": "LOGO"},
    {"kind": "image", "name": "Img/photo.jpg", "width": 16, "height": 16, "shape": "circle", "fill": "#ff0000"},
    {"kind": "sheet", "name": "Sheets/s.plist", "frames": [
        {"name": "a.png", "width": 10, "height": 30, "rotated": true},
        {"name": "b.png", "width": 12, "height": 12, "shape": "star"}]},
    {"kind": "bmfont", "name": "Fonts/digits.fnt", "size": 12, "chars": {"text": "0123456789"}},
    {"kind": "ttf", "name": "Fonts/Marker Felt.ttf", "face": "sans-bold"},
    {"kind": "sound", "name": "SFX/tick.mp3", "type": "click"},
    {"kind": "copy", "name": "Data/layout.json", "source": "layouts/layout.json"}
]})";

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's
        // directories.
        root = fs::temp_directory_path() / ("duvovo-assets-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left; old outputs would spoil
        // the counts.
        fs::remove_all(root);
        spit(root / "src/manifest.json", kManifest);
        spit(root / "src/layouts/layout.json", "{\"buttons\": 3}\n");
        options.manifestPath = (root / "src/manifest.json").string();
        options.outDir = (root / "out").string();
    }
    void TearDown() override {
        // Runs after a failed assertion too. The sinks set in the tests hold a reference to a
        // local vector, so none may stay installed once a test is over.
        engine::setLogSink(nullptr);
        fs::remove_all(root);
    }
    // Options are read anew on each call, so a test can change them between runs, as the force
    // check does.
    GeneratorSummary runOnce() {
        Generator g(options);
        return g.run();
    }

    fs::path root;
    GeneratorOptions options;
};

// The counts are per manifest entry, not per file: seven entries give nine files, because the
// sheet and the bitmap font each write a description and a picture.
TEST_F(GeneratorTest, BuildsEveryKindThenSkipsWhatDidntChange) {
    GeneratorSummary first = runOnce();
    EXPECT_TRUE(first.ok());
    EXPECT_EQ(first.generated, 7);
    EXPECT_EQ(first.unchanged, 0);
    // The failed part is left out when it is zero; the failing test below shows the longer form.
    EXPECT_EQ(first.line(), "generated 7, unchanged 0");

    const fs::path out = root / "out";
    for (const char* f :
         {"Img/logo.png", "Img/photo.jpg", "Sheets/s.plist", "Sheets/s.png", "Fonts/digits.fnt",
          "Fonts/digits.png", "Fonts/Marker Felt.ttf", "SFX/tick.mp3", "Data/layout.json"}) {
        EXPECT_TRUE(fs::exists(out / f)) << f;
    }
    SurfacePtr logo(IMG_Load((out / "Img/logo.png").c_str()));
    ASSERT_TRUE(logo) << IMG_GetError();
    EXPECT_EQ(logo->w, 40);
    EXPECT_EQ(logo->h, 20);
    SurfacePtr photo(IMG_Load((out / "Img/photo.jpg").c_str()));
    ASSERT_TRUE(photo) << "JPEG output loads back: " << IMG_GetError();
    EXPECT_EQ(photo->w, 16);
    EXPECT_EQ(slurp(out / "Data/layout.json"), "{\"buttons\": 3}\n");
    EXPECT_EQ(slurp(out / "Fonts/Marker Felt.ttf"), slurp(FontLibrary().pathForFace("sans-bold")));
    EXPECT_EQ(slurp(out / "SFX/tick.mp3").substr(0, 4), "RIFF") << "WAV payload under the .mp3 name";
    EXPECT_NE(slurp(out / "Fonts/digits.fnt").find("chars count=10"), std::string::npos);

    GeneratorSummary second = runOnce();
    EXPECT_TRUE(second.ok());
    EXPECT_EQ(second.generated, 0);
    EXPECT_EQ(second.unchanged, 7);
}

// Goes through four reasons to rebuild in turn: changed source content, a missing output, an
// edited entry and the force option. Each step starts from the up-to-date state the one before it
// left, so their order matters.
TEST_F(GeneratorTest, RebuildsChangedSourcesMissingOutputsAndEditedEntries) {
    ASSERT_TRUE(runOnce().ok());

    // The manifest stays the same and the new text has the same length, so neither the entry nor
    // the file size gives the change away.
    spit(root / "src/layouts/layout.json", "{\"buttons\": 4}\n");
    GeneratorSummary afterCopyEdit = runOnce();
    EXPECT_EQ(afterCopyEdit.generated, 1);
    EXPECT_EQ(slurp(root / "out/Data/layout.json"), "{\"buttons\": 4}\n");

    fs::remove(root / "out/Sheets/s.png");  // half of a sheet's output gone
    GeneratorSummary afterDelete = runOnce();
    EXPECT_EQ(afterDelete.generated, 1);
    EXPECT_TRUE(fs::exists(root / "out/Sheets/s.png"));

    std::string edited = kManifest;
    // The 6 covers the four letters and both quotes. Only the logo entry changes, which leaves 7 -
    // 1 = 6 untouched.
    edited.replace(edited.find("\"LOGO\""), 6, "\"LOGO2\"");
    spit(root / "src/manifest.json", edited);
    GeneratorSummary afterEdit = runOnce();
    EXPECT_EQ(afterEdit.generated, 1);
    EXPECT_EQ(afterEdit.unchanged, 6);

    options.force = true;
    EXPECT_EQ(runOnce().generated, 7);
}

TEST_F(GeneratorTest, CorruptStampsJustMeanRebuilding) {
    ASSERT_TRUE(runOnce().ok());
    // One line has no separator at all; the other names a real output but has no valid hash.
    // Neither may pass as a stamp, so all seven entries are built again, and the next run shows
    // that usable stamps were written.
    spit(root / "out/.stamps", "garbage\nnot-a-hash Img/logo.png\n");
    GeneratorSummary s = runOnce();
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.generated, 7);
    EXPECT_EQ(runOnce().unchanged, 7);
}

// With its source gone the copy entry fails while the other six build. The log is captured to
// check that the output name turns up in some line.
TEST_F(GeneratorTest, AFailingEntryIsLoggedByNameAndTheRestStillBuild) {
    fs::remove(root / "src/layouts/layout.json");
    std::vector<std::string> lines;
    engine::setLogSink([&lines](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    GeneratorSummary s = runOnce();
    engine::setLogSink(nullptr);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.generated, 6);
    EXPECT_EQ(s.line(), "generated 6, unchanged 0, failed 1");
    bool named = false;
    for (const auto& l : lines) named = named || l.find("Data/layout.json") != std::string::npos;
    EXPECT_TRUE(named);

    // The failed entry has no stamp, so once its source exists it builds and nothing else does.
    spit(root / "src/layouts/layout.json", "{}");
    GeneratorSummary again = runOnce();
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.generated, 1);
    EXPECT_EQ(again.unchanged, 6);
}

// A manifest error stops the run before any entry is built, and the summary reports it through
// manifestOk as well as ok().
TEST_F(GeneratorTest, BadManifestBuildsNothing) {
    spit(root / "src/manifest.json",
         R"({"entries": [{"kind": "image", "name": "a.png", "width": -3, "height": 2}]})");
    std::vector<std::string> lines;
    engine::setLogSink([&lines](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    GeneratorSummary s = runOnce();
    engine::setLogSink(nullptr);
    EXPECT_FALSE(s.manifestOk);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.generated, 0);
    EXPECT_FALSE(fs::exists(root / "out/a.png"));
    // Fatal because the next check reads lines[0], which must already name the entry by index and
    // name.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("entry 0 (\"a.png\")"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tools::assets
