/*
 * Checks how sprite sheets in plist form become named frames in SpriteFrameCache, and what happens
 * when a sheet, a frame or a texture is bad or absent. Small builder functions put together plist
 * text, tests write it into a scratch folder that is on the search path, and the cache loads it by
 * relative name. Results are read back as frame geometry, texture identity, captured log lines and
 * names passed to the missing-resource handler. The cache, the texture cache and FileUtils are
 * shared by the whole process, so the fixture empties or restores them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "support/LogCapture.h"

namespace {

using engine::FileUtils;
using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;
using render_test::TempDir;
using test_support::LogCapture;

// Wraps frame entries and metadata into a whole document. Both go in as raw XML, so a caller can
// pass malformed entries on purpose. Empty metadata leaves out the metadata key altogether instead
// of writing an empty dictionary.
std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>\n" +
           frames + "</dict>\n" +
           (metadata.empty() ? "" : "<key>metadata</key><dict>" + metadata + "</dict>\n") +
           "</dict></plist>\n";
}

// Writes one frame with the key names of format 2. The rect holds the upright size even when the
// frame is stored turned. The geometry strings are inserted unchecked, which is how the
// broken-frame test gets its bad values. sourceColorRect is a fixed {{0,0},{1,1}} that fits no
// frame here, so a loader that took its size from there would fail the geometry checks.
std::string format2Frame(const std::string& name, const std::string& rect, bool rotated,
                         const std::string& offset, const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>" + source +
           "</string></dict>\n";
}

// Writes the same information with the key names of format 3. Aliases are passed as ready-made
// string elements. spriteSize is fixed at {1,1}, so the expected 16 × 8 can come only from
// textureRect.
std::string format3Frame(const std::string& name, const std::string& rect, bool rotated,
                         const std::string& offset, const std::string& source,
                         const std::string& aliases = "") {
    return "<key>" + name + "</key><dict><key>aliases</key><array>" + aliases +
           "</array><key>spriteOffset</key><string>" + offset +
           "</string><key>spriteSize</key><string>{1,1}</string>"
           "<key>spriteSourceSize</key><string>" +
           source + "</string><key>textureRect</key><string>" + rect + "</string><key>textureRotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "</dict>\n";
}

// The format number tells the loader which frame keys to expect, and the texture name is where it
// looks for the picture first. The size matches the 64 × 32 sheet that SetUp draws.
std::string metadata(int format, const std::string& texture) {
    return "<key>format</key><integer>" + std::to_string(format) +
           "</integer><key>size</key><string>{64,32}</string><key>textureFileName</key><string>" + texture +
           "</string>";
}

// Gives each test an empty cache, a scratch folder on the search path with one sheet picture in
// it, and a record of reported missing names.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Search paths and the strict flag are saved before anything changes them. The cache is
    // emptied first because several tests compare exact frame counts, which leftovers would upset.
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        savedStrict_ = files->isStrictResources();
        files->addSearchPath(dir.path(), true);
        // The handler captures this fixture, so it must be replaced before the fixture is
        // destroyed; TearDown does that.
        files->setMissingResourceHandler([this](const std::string& name) { missing.push_back(name); });
        cache->removeSpriteFrames();
        // One 64 × 32 sheet: an upright 16 × 8 picture at (0,0), the same picture stored turned at
        // (20,0), and an 8 × 8 trimmed piece at (32,0).
        std::vector<uint8_t> px = render_test::solid(64, 32, engine::Color4B::TRANSPARENT);
        render_test::paintQuadrants(px, 64, 0, 0, 16, 8, false);
        // Stored turned, the picture fills columns 20 to 27 and rows 0 to 15. The trimmed piece at
        // (32,0) is left transparent, since these tests compare geometry and not pixels.
        render_test::paintQuadrants(px, 64, 20, 0, 16, 8, true);
        render_test::pngBytes(dir, "sheets/gems.png", 64, 32, px);
    }
    // Frames go before the textures they refer to, and draining the pool then lets go of objects
    // that only it still holds.
    void TearDown() override {
        cache->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::current().drain();
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths(savedPaths_);
        files->setStrictResources(savedStrict_);
        // An empty handler takes the place of the one that points at this fixture.
        files->setMissingResourceHandler({});
    }

    // The valid sheet most tests start from: an upright, a turned and a trimmed frame. The turned
    // frame's rect is written with spaces after the commas, so the number parser has to accept
    // them.
    std::string format2Sheet() const {
        return plist(format2Frame("gem_up.png", "{{0,0},{16,8}}", false, "{0,0}", "{16,8}") +
                         format2Frame("gem_turned.png", "{{20, 0}, {16, 8}}", true, "{0,0}", "{16,8}") +
                         format2Frame("trimmed.png", "{{32,0},{8,8}}", false, "{2,-1}", "{16,12}"),
                     metadata(2, "gems.png"));
    }

    TempDir dir;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Names passed to the missing-resource handler, in the order they were reported.
    std::vector<std::string> missing;

private:
    std::vector<std::string> savedPaths_;
    bool savedStrict_ = false;
};

// What a loaded frame should report. The rect keeps the upright width and height for a turned
// frame, and original is the size before trimming.
struct Expected {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

// An ASSERT leaves only this function, so the first absent frame ends the loop while the calling
// test goes on.
void expectFrames(SpriteFrameCache* cache, const std::vector<Expected>& frames) {
    for (const Expected& e : frames) {
        SCOPED_TRACE(e.name);
        SpriteFrame* f = cache->getSpriteFrameByName(e.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), e.rect);
        EXPECT_EQ(f->isRotated(), e.rotated);
        EXPECT_EQ(f->getOffset(), e.offset);
        EXPECT_EQ(f->getOriginalSize(), e.original);
        ASSERT_NE(f->getTexture(), nullptr);
        // The sheet pictures used with this helper are 64 pixels wide, so this shows that the real
        // picture was loaded.
        EXPECT_EQ(f->getTexture()->getPixelsWide(), 64);
    }
}

// The metadata says only gems.png, and that file exists in the sheets folder and not at the top of
// the search path, so it has to be looked up beside the plist.
TEST_F(SpriteFrameCacheTest, LoadsFormat2WithTheTextureBesideTheSheet) {
    dir.write("sheets/gems.plist", format2Sheet());
    LogCapture log;
    cache->addSpriteFramesWithFile("sheets/gems.plist");
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("sheets/gems.plist"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
    expectFrames(cache, {
                            {"gem_up.png", Rect(0, 0, 16, 8), false, Vec2(0, 0), Size(16, 8)},
                            {"gem_turned.png", Rect(20, 0, 16, 8), true, Vec2(0, 0), Size(16, 8)},
                            {"trimmed.png", Rect(32, 0, 8, 8), false, Vec2(2, -1), Size(16, 12)},
                        });
    // Frames of one sheet share a single texture object; the pointers are compared, not the
    // contents.
    EXPECT_EQ(cache->getSpriteFrameByName("gem_up.png")->getTexture(),
              cache->getSpriteFrameByName("trimmed.png")->getTexture());
}

// An alias is a second name for the same rectangle and must be found like a frame of its own.
// Offsets of 0.5 and 1.5 are exact in floating point, so they can be compared with plain equality.
TEST_F(SpriteFrameCacheTest, LoadsFormat3WithAliases) {
    dir.write("sheets/gems3.plist",
              plist(format3Frame("gem_up.png", "{{0,0},{16,8}}", false, "{0,0}", "{16,8}",
                                 "<string>gem_alias.png</string>") +
                        format3Frame("gem_turned.png", "{{20,0},{16,8}}", true, "{0.5,1.5}", "{17,10}"),
                    metadata(3, "gems.png")));
    cache->addSpriteFramesWithFile("sheets/gems3.plist");
    expectFrames(cache, {
                            {"gem_up.png", Rect(0, 0, 16, 8), false, Vec2(0, 0), Size(16, 8)},
                            {"gem_alias.png", Rect(0, 0, 16, 8), false, Vec2(0, 0), Size(16, 8)},
                            {"gem_turned.png", Rect(20, 0, 16, 8), true, Vec2(0.5f, 1.5f), Size(17, 10)},
                        });
}

TEST_F(SpriteFrameCacheTest, LoadsOlderFormats) {
    // Format 0 spells the geometry out as separate numbers instead of strings. The original height
    // is written as -12 and expected as 12, so the loader has to drop the sign.
    dir.write(
        "sheets/f0.plist",
        plist("<key>old.png</key><dict><key>x</key><integer>32</integer><key>y</key><integer>0</integer>"
              "<key>width</key><integer>8</integer><key>height</key><integer>8</integer>"
              "<key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>"
              "<key>originalWidth</key><integer>10</integer><key>originalHeight</key><integer>-12</integer>"
              "</dict>\n",
              metadata(0, "gems.png")));
    // Format 1 has no rotated key, and a frame without one counts as upright.
    dir.write(
        "sheets/f1.plist",
        plist("<key>one.png</key><dict><key>frame</key><string>{{0,0},{16,8}}</string>"
              "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{16,8}</string></dict>\n",
              metadata(1, "gems.png")));
    // Loading the second sheet must leave the frames of the first in place, as both are checked
    // afterwards.
    cache->addSpriteFramesWithFile("sheets/f0.plist");
    cache->addSpriteFramesWithFile("sheets/f1.plist");
    expectFrames(cache, {
                            {"old.png", Rect(32, 0, 8, 8), false, Vec2(1, -2), Size(10, 12)},
                            {"one.png", Rect(0, 0, 16, 8), false, Vec2(0, 0), Size(16, 8)},
                        });
}

TEST_F(SpriteFrameCacheTest, FindsTheTextureByNameOrFromTheSheetName) {
    std::vector<uint8_t> px = render_test::solid(64, 32, engine::Color4B::WHITE);
    render_test::pngBytes(dir, "art/shared.png", 64, 32, px);
    render_test::pngBytes(dir, "sheets/plain.png", 64, 32, px);
    // Not beside the sheet: found through the search paths as given.
    dir.write("sheets/named.plist", plist(format2Frame("n.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"),
                                          metadata(2, "art/shared.png")));
    // No metadata at all: the sheet's own name with .png.
    dir.write("sheets/plain.plist",
              plist(format2Frame("p.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"), ""));
    cache->addSpriteFramesWithFile("sheets/named.plist");
    cache->addSpriteFramesWithFile("sheets/plain.plist");
    ASSERT_NE(cache->findSpriteFrame("n.png"), nullptr);
    ASSERT_NE(cache->findSpriteFrame("p.png"), nullptr);
    // Only the tail of the path is compared, because what comes before it belongs to the scratch
    // folder.
    EXPECT_NE(cache->findSpriteFrame("n.png")->getTexture()->getPath().find("art/shared.png"),
              std::string::npos);
    EXPECT_NE(cache->findSpriteFrame("p.png")->getTexture()->getPath().find("sheets/plain.png"),
              std::string::npos);
}

// The file is overwritten with text that cannot be parsed, so a second read would show up in the
// log. The sheet must also be recognised when it is named by its full path.
TEST_F(SpriteFrameCacheTest, ASheetLoadedTwiceIsReadOnce) {
    dir.write("sheets/gems.plist", format2Sheet());
    cache->addSpriteFramesWithFile("sheets/gems.plist");
    // Holding a reference keeps the old frame's memory in use, so a newly made frame could not
    // land at the same address and pass the pointer comparison below.
    RefPtr<SpriteFrame> before = cache->findSpriteFrame("gem_up.png");
    dir.write("sheets/gems.plist", "garbage now");
    LogCapture log;
    cache->addSpriteFramesWithFile("sheets/gems.plist");
    cache->addSpriteFramesWithFile(dir.file("sheets/gems.plist"));  // same sheet by its full path
    EXPECT_TRUE(log.lines().empty()) << "the second load must not read the file";
    EXPECT_EQ(cache->findSpriteFrame("gem_up.png"), before.get());
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(dir.file("sheets/gems.plist")));

    // Removing a sheet drops its frames and also forgets that it was loaded. The next load
    // therefore opens the file, meets the garbage and logs the sheet's name.
    cache->removeSpriteFramesFromFile("sheets/gems.plist");
    EXPECT_EQ(cache->findSpriteFrame("gem_up.png"), nullptr);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheets/gems.plist"));
    cache->addSpriteFramesWithFile("sheets/gems.plist");
    EXPECT_TRUE(log.contains("sheets/gems.plist")) << "after removal the sheet is read again";
}

TEST_F(SpriteFrameCacheTest, SkipsBrokenFramesAndKeepsTheRest) {
    // Each entry after the first has one fault. outside.png reaches column 60 + 16 = 76 of a sheet
    // 64 wide. turned_outside.png takes 8 × 16 pixels in the sheet, so it reaches row 20 + 16 = 36
    // of 32, although upright it would end at 28 and fit. The nan entry must be refused even
    // though some number parsers accept that word.
    dir.write("sheets/mixed.plist",
              plist(format2Frame("good.png", "{{0,0},{16,8}}", false, "{0,0}", "{16,8}") +
                        format2Frame("letters.png", "{{a,b},{c,d}}", false, "{0,0}", "{4,4}") +
                        format2Frame("short.png", "{{0,0},{16}}", false, "{0,0}", "{4,4}") +
                        format2Frame("negative.png", "{{0,0},{-4,4}}", false, "{0,0}", "{4,4}") +
                        format2Frame("outside.png", "{{60,0},{16,8}}", false, "{0,0}", "{16,8}") +
                        format2Frame("turned_outside.png", "{{0,20},{16,8}}", true, "{0,0}", "{16,8}") +
                        format2Frame("bad_offset.png", "{{0,0},{4,4}}", false, "{1;2}", "{4,4}") +
                        format2Frame("nan_size.png", "{{0,0},{4,4}}", false, "{0,0}", "{nan,4}") +
                        "<key>not_a_dict.png</key><string>{{0,0},{4,4}}</string>\n",
                    metadata(2, "gems.png")));
    LogCapture log;
    cache->addSpriteFramesWithFile("sheets/mixed.plist");
    // One bad entry must not cost the sheet its good ones.
    EXPECT_NE(cache->findSpriteFrame("good.png"), nullptr);
    for (const char* name : {"letters.png", "short.png", "negative.png", "outside.png", "turned_outside.png",
                             "bad_offset.png", "nan_size.png", "not_a_dict.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cache->findSpriteFrame(name), nullptr);
        EXPECT_TRUE(log.contains(name)) << "each skipped frame is named in the log";
    }
}

TEST_F(SpriteFrameCacheTest, BrokenSheetsAreLoggedAndLoadNothing) {
    // The arrays are opened and closed in equal number, so the text is well formed and only its
    // depth is unusual.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<array>";
    for (int i = 0; i < 200; ++i) deep += "</array>";
    // The cases run from text that is no plist, through valid XML of the wrong shape, to a
    // well-formed sheet with an unknown format or a texture that does not exist. The cut one keeps
    // 300 characters, which end partway through the first frame, so no closing tags follow.
    const std::vector<std::pair<std::string, std::string>> sheets = {
        {"not_xml.plist", "{ this is : json? }"},
        {"empty.plist", ""},
        {"cut.plist", format2Sheet().substr(0, 300)},
        {"no_frames.plist", "<plist><dict><key>metadata</key><dict></dict></dict></plist>"},
        {"frames_not_dict.plist", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"too_deep.plist",
         "<plist><dict><key>frames</key><dict><key>a</key>" + deep + "</dict></dict></plist>"},
        {"future.plist",
         plist(format2Frame("f.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"), metadata(9, "gems.png"))},
        {"no_texture.plist", plist(format2Frame("t.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"),
                                   metadata(2, "missing_texture.png"))},
    };
    for (const auto& [name, text] : sheets) {
        SCOPED_TRACE(name);
        dir.write("sheets/" + name, text);
        // A fresh capture for each sheet, so a line logged for an earlier one cannot satisfy this
        // check.
        LogCapture log;
        cache->addSpriteFramesWithFile("sheets/" + name);
        EXPECT_TRUE(log.contains(name)) << "the log names the sheet";
        // Checked after each sheet, so a partial load would be caught at the sheet that caused it.
        // In the missing-texture case the frame entry itself is valid, yet it must not be kept
        // without its picture.
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    }
    LogCapture log;
    cache->addSpriteFramesWithFile("sheets/absent.plist");
    EXPECT_TRUE(log.contains("absent.plist"));
    // A failed load must not mark the sheet as loaded, or a later attempt would be skipped.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheets/absent.plist"));
}

// Asking for an absent frame by name returns null in both modes. Strict mode adds a call to the
// missing-resource handler, while findSpriteFrame only probes and leaves the handler alone.
TEST_F(SpriteFrameCacheTest, MissingFramesAreReportedByNameInStrictMode) {
    LogCapture log;
    FileUtils::getInstance()->setStrictResources(false);
    EXPECT_EQ(cache->getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_TRUE(log.contains("ghost.png"));
    EXPECT_TRUE(missing.empty()) << "only strict mode reports";

    FileUtils::getInstance()->setStrictResources(true);
    EXPECT_EQ(cache->getSpriteFrameByName("phantom.png"), nullptr);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "phantom.png");
    EXPECT_EQ(cache->findSpriteFrame("quiet.png"), nullptr);
    EXPECT_EQ(missing.size(), 1u) << "probing does not report";
}

// Covers frames made in code, without a sheet. When no original size is given, the frame takes the
// size of its rect.
TEST_F(SpriteFrameCacheTest, FramesCanBeAddedAndRemovedByHand) {
    RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithColor(engine::Color4B::WHITE);
    SpriteFrame* frame = SpriteFrame::create(texture.get(), Rect(0, 0, 1, 1));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getOriginalSize(), Size(1, 1));
    cache->addSpriteFrame(frame, "dot");
    EXPECT_EQ(cache->getSpriteFrameByName("dot"), frame);
    // Capturing starts after the valid add, so the two lines counted below come from the two
    // refused calls: a null frame and an empty name. Neither changes the frame count.
    LogCapture log;
    cache->addSpriteFrame(nullptr, "null");
    cache->addSpriteFrame(frame, "");
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
    cache->removeSpriteFrameByName("dot");
    EXPECT_EQ(cache->findSpriteFrame("dot"), nullptr);
    // A frame needs a texture and a rect without negative sizes; otherwise create returns null.
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(SpriteFrame::create(texture.get(), Rect(0, 0, -1, 1)), nullptr);
}

}  // namespace
