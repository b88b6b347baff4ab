/*
 * Checks the life of a texture: its size is known at once, its pixels are produced on first
 * request, and renderers holding a copy are told when those pixels go stale or the texture dies.
 * The cache tests load files through TextureCache from a scratch folder and cover sharing, removal
 * and failure. The plain Texture2D tests skip the cache and build textures from encoded bytes, raw
 * pixels, a colour or a callback. Reference counts matter throughout, because the autorelease pool
 * can hold a texture after the test has let go of it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "support/LogCapture.h"

namespace {

using engine::Color4B;
using engine::FileUtils;
using engine::RefPtr;
using engine::Texture2D;
using engine::TextureCache;
using render_test::TempDir;
using test_support::LogCapture;

// Points FileUtils at a scratch folder and puts everything back afterwards.
class TextureCacheTest : public ::testing::Test {
protected:
    // Also empties the cache, so that the texture counts checked below start from zero whatever
    // ran earlier.
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        savedStrict_ = files->isStrictResources();
        files->addSearchPath(dir.path(), true);
        // The lambda holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        files->setMissingResourceHandler([this](const std::string& name) { missing.push_back(name); });
        TextureCache::getInstance()->removeAllTextures();
    }
    // Cached textures are released before the pool is drained, then the saved settings go back.
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::current().drain();
        FileUtils* files = FileUtils::getInstance();
        files->setSearchPaths(savedPaths_);
        files->setStrictResources(savedStrict_);
        files->setMissingResourceHandler({});
    }
    // Fills the image with one colour, so any single pixel is enough to recognise it. The name may
    // include a subfolder.
    void writePng(const std::string& name, int w, int h, Color4B c) {
        render_test::pngBytes(dir, name, w, h, render_test::solid(w, h, c));
    }

    TempDir dir;
    std::vector<std::string> missing;

private:
    std::vector<std::string> savedPaths_;
    bool savedStrict_ = false;
};

TEST_F(TextureCacheTest, ReadsOnlyTheHeaderUntilPixelsAreNeeded) {
    writePng("ui/button.png", 24, 10, Color4B(1, 2, 3, 255));
    Texture2D* texture = TextureCache::getInstance()->addImage("ui/button.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 24);
    EXPECT_EQ(texture->getPixelsHigh(), 10);
    EXPECT_EQ(texture->getContentSize(), engine::Size(24, 10));
    EXPECT_FALSE(texture->hasDecodedPixels());
    // The texture keeps a resolved path, not the name it was asked for by, so only the ending can
    // be matched here.
    EXPECT_NE(texture->getPath().find("ui/button.png"), std::string::npos);

    const engine::Image* pixels = texture->pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(texture->hasDecodedPixels());
    // (23,9) is the last pixel of a 24 x 10 image, so a decode that stopped early would show.
    EXPECT_EQ(pixels->pixelAt(23, 9), Color4B(1, 2, 3, 255));
    // The same pointer both times means the second call hands back the stored image.
    EXPECT_EQ(texture->pixels(), pixels) << "decoded once";
}

TEST_F(TextureCacheTest, AJpegWhoseSizeComesAfterLongLeadingSegmentsIsStillSized) {
    // Start of image, three large application segments (an embedded thumbnail, say), then the frame
    // header with the size: past the first 64 KiB that a texture reads for its size.
    std::vector<uint8_t> jpeg = {0xFF, 0xD8};
    // Each segment is a two-byte marker, a length of 0xFFFF that counts its own two bytes but not
    // the marker, and 65533 bytes of filler: 65537 in all. The frame header therefore starts at 2
    // + 3 * 65537 = 196613.
    for (int i = 0; i < 3; ++i) {
        jpeg.insert(jpeg.end(), {0xFF, 0xE1, 0xFF, 0xFF});
        // The filler holds no 0xFF, so nothing inside it can pass for a marker.
        jpeg.insert(jpeg.end(), 0xFFFF - 2, uint8_t(0x20));
    }
    // Marker, length 0x0011 = 17, 8 bits per sample, then height before width, both big-endian:
    // 0x0007 and 0x000D.
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x0D});  // 13 x 7
    // Of the 17 bytes the length announces, 7 are written above; these zeros cover the other 10
    // and leave 2 over.
    jpeg.insert(jpeg.end(), 12, uint8_t(0));
    // Guards the setup: if the segments ever shrink, the size would be found early and the test
    // would prove nothing.
    ASSERT_GT(jpeg.size(), size_t(3) * 64 * 1024);
    {
        // The enclosing block closes the stream, which flushes it, before the texture reads the
        // file.
        std::ofstream out(dir.file("late.jpg"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        ASSERT_TRUE(out.good());
    }

    // There is no picture data behind the header, so only the size can be checked, not the pixels.
    Texture2D* texture = TextureCache::getInstance()->addImage("late.jpg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 13);
    EXPECT_EQ(texture->getPixelsHigh(), 7);
}

TEST_F(TextureCacheTest, CachesByResolvedPath) {
    writePng("a.png", 4, 4, Color4B::WHITE);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* first = cache->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->addImage("a.png"), first);
    // The short name and the full path resolve to one key, so the count below stays at 1.
    EXPECT_EQ(cache->addImage(dir.file("a.png")), first) << "same file by its full path";
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovesUnusedAndAllTextures) {
    writePng("kept.png", 2, 2, Color4B::WHITE);
    writePng("dropped.png", 2, 2, Color4B::WHITE);
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> kept = cache->addImage("kept.png");
    // A weak pointer does not count as a user, so it can watch the texture disappear without
    // keeping it alive.
    engine::WeakPtr<Texture2D> dropped = cache->addImage("dropped.png");
    // The pool may still hold a reference to each new texture. Without the drain, the dropped one
    // would count as used and survive the call below.
    engine::AutoreleasePool::current().drain();
    ASSERT_TRUE(dropped);
    cache->removeUnusedTextures();
    EXPECT_FALSE(dropped) << "only the cache held it";
    EXPECT_EQ(cache->getTextureForKey("kept.png"), kept.get());
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // One reference is left, the local one: both the pool and the cache have let go.
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the holder's reference survives";
    // The old texture is still alive here, so its address cannot be reused and different pointers
    // really mean different objects.
    EXPECT_NE(cache->addImage("kept.png"), kept.get()) << "a fresh texture after removal";
}

TEST_F(TextureCacheTest, MissingAndBrokenImagesGiveNullAndALogLine) {
    FileUtils::getInstance()->setStrictResources(true);
    // The file exists and has an image extension, so this failure comes from its content and not
    // from the lookup.
    dir.write("notes.png", "this is not a picture at all, just text");
    LogCapture log;
    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("nowhere.png"), nullptr);
    EXPECT_TRUE(log.contains("nowhere.png"));
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.back(), "nowhere.png") << "strict mode names the missing file";
    EXPECT_EQ(cache->addImage("notes.png"), nullptr);
    EXPECT_TRUE(log.contains("notes.png"));
    EXPECT_EQ(cache->addImage(""), nullptr);
    // Failed loads leave no entry behind, not even an empty one.
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AFileWithAGoodHeaderAndABadBodyFailsOnlyWhenDrawn) {
    std::vector<uint8_t> png =
        render_test::pngBytes(dir, "tmp.png", 8, 8, render_test::solid(8, 8, Color4B::WHITE));
    // A PNG ends with a 12-byte closing chunk, so cutting 20 bytes removes that and damages what
    // precedes it. The size sits at the front and stays readable.
    png.resize(png.size() - 20);
    dir.write("cut.png", png);
    Texture2D* texture = TextureCache::getInstance()->addImage("cut.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    LogCapture log;
    EXPECT_EQ(texture->pixels(), nullptr);
    EXPECT_TRUE(log.contains("cut.png"));
    // Cleared so that any line found after the second call must come from that call.
    log.clear();
    EXPECT_EQ(texture->pixels(), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "the failure is remembered, not retried";
}

TEST(Texture2DTest, MadeFromBytesPixelsAndColours) {
    TempDir dir;
    std::vector<uint8_t> png =
        render_test::pngBytes(dir, "x.png", 5, 3, render_test::solid(5, 3, Color4B(9, 8, 7, 6)));
    // The last argument becomes the texture's path; nothing is looked up on disk under that name.
    RefPtr<Texture2D> fromBytes = Texture2D::createWithImageData(png.data(), png.size(), "x");
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromBytes->getPixelsWide(), 5);
    EXPECT_EQ(fromBytes->getPath(), "x");
    EXPECT_FALSE(fromBytes->hasDecodedPixels());
    ASSERT_NE(fromBytes->pixels(), nullptr);
    EXPECT_EQ(fromBytes->pixels()->pixelAt(4, 2), Color4B(9, 8, 7, 6));

    const std::vector<uint8_t> raw = render_test::solid(2, 3, Color4B(100, 0, 0, 255));
    RefPtr<Texture2D> fromPixels = Texture2D::createWithPixels(2, 3, raw.data(), "label");
    ASSERT_TRUE(fromPixels);
    // Raw pixels need no decoding, so this texture counts as decoded from the start, unlike the
    // one made from PNG bytes.
    EXPECT_TRUE(fromPixels->hasDecodedPixels());
    EXPECT_EQ(fromPixels->getPixelsHigh(), 3);
    EXPECT_EQ(fromPixels->pixels()->pixelAt(1, 2), Color4B(100, 0, 0, 255));

    RefPtr<Texture2D> dot = Texture2D::createWithColor(Color4B(1, 2, 3, 4));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->getContentSize(), engine::Size(1, 1));
    EXPECT_EQ(dot->pixels()->pixelAt(0, 0), Color4B(1, 2, 3, 4));

    LogCapture log;
    const uint8_t junk[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // These bytes match no image signature, so creation fails at once instead of waiting for the
    // first request for pixels. The label is what identifies the source in the log.
    EXPECT_EQ(Texture2D::createWithImageData(junk, sizeof junk, "junk"), nullptr);
    EXPECT_EQ(Texture2D::createWithImageData(nullptr, 0), nullptr);
    EXPECT_EQ(Texture2D::createWithPixels(0, 3, raw.data()), nullptr);
    EXPECT_EQ(Texture2D::createWithPixels(2, 3, nullptr), nullptr);
    EXPECT_TRUE(log.contains("junk"));
    // The size is checked before anything is replaced, so the 2 x 3 image is still there
    // afterwards.
    EXPECT_FALSE(fromPixels->updateWithPixels(-1, 1, raw.data()));
    EXPECT_EQ(fromPixels->getPixelsWide(), 2) << "a refused update keeps the old pixels";
}

// Stands in for a renderer: records what it was told.
struct RecordingOwner : Texture2D::HandleOwner {
    // One entry per notice, in order of arrival. The texture pointer is only for comparing, since
    // the texture may be gone by the time a test looks.
    std::vector<std::pair<const Texture2D*, void*>> gone;
    void onTextureGone(const Texture2D* texture, void* handle) override {
        gone.emplace_back(texture, handle);
    }
};

TEST(Texture2DTest, PixelsFromAMakerAreMadeOnceWhenFirstAskedFor) {
    int made = 0;
    // Returns a maker that fills the buffer with one colour. It counts its runs through a
    // reference to the local counter, so no maker may run after this test ends.
    auto fill = [&made](Color4B c) {
        return [&made, c](uint8_t* rgba, int w, int h) {
            ++made;
            // The buffer is tightly packed, four bytes per pixel in r, g, b, a order, w * h * 4
            // bytes in all.
            for (int i = 0; i < w * h; ++i) {
                rgba[i * 4 + 0] = c.r;
                rgba[i * 4 + 1] = c.g;
                rgba[i * 4 + 2] = c.b;
                rgba[i * 4 + 3] = c.a;
            }
        };
    };
    RefPtr<Texture2D> texture = Texture2D::createWithPixelMaker(3, 2, fill(Color4B(5, 6, 7, 8)), "text");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSize(), engine::Size(3, 2));
    EXPECT_FALSE(texture->hasDecodedPixels());
    // Creation stores the maker and the size without running it.
    EXPECT_EQ(made, 0);
    ASSERT_NE(texture->pixels(), nullptr);
    EXPECT_EQ(texture->pixels()->pixelAt(2, 1), Color4B(5, 6, 7, 8));
    EXPECT_EQ(made, 1) << "made once";

    // New pixels to come: the old ones and the renderers' copies go now, the new ones are made later.
    RecordingOwner owner;
    int token = 0;
    texture->setBackendHandle(&owner, &token);
    // The new size applies and the owner is told straight away, but the count stays at 1 until
    // pixels() runs the new maker.
    ASSERT_TRUE(texture->updateWithPixelMaker(4, 1, fill(Color4B(9, 9, 9, 9))));
    EXPECT_EQ(owner.gone.size(), 1u);
    EXPECT_FALSE(texture->hasDecodedPixels());
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(texture->pixels()->pixelAt(3, 0), Color4B(9, 9, 9, 9));
    EXPECT_EQ(made, 2);

    LogCapture log;
    // A zero side and a null maker are both refused, and the 4 x 1 image from before stays in
    // place.
    EXPECT_FALSE(texture->updateWithPixelMaker(0, 1, fill(Color4B::WHITE)));
    EXPECT_FALSE(texture->updateWithPixelMaker(1, 1, nullptr));
    EXPECT_EQ(texture->getPixelsWide(), 4) << "a refused update keeps the old pixels";
    EXPECT_EQ(Texture2D::createWithPixelMaker(-2, 2, fill(Color4B::WHITE)), nullptr);
}

TEST(Texture2DTest, TellsHandleOwnersWhenItGoesOrChanges) {
    // Declared outside the block below so that both owners outlive the texture, which calls them
    // as it is destroyed.
    RecordingOwner a, b;
    int tokenA = 0, tokenB = 0;
    const Texture2D* address = nullptr;
    {
        RefPtr<Texture2D> texture = Texture2D::createWithColor(Color4B::WHITE);
        // Leaves the local pointer as the only reference. Otherwise the texture would outlive the
        // block and its last notice would come too late for the checks after it.
        engine::AutoreleasePool::current().drain();
        address = texture.get();
        texture->setBackendHandle(&a, &tokenA);
        texture->setBackendHandle(&b, &tokenB);
        texture->setBackendHandle(&a, &tokenA);  // replacing keeps one slot per owner
        EXPECT_EQ(texture->getBackendHandleCount(), 2u);
        EXPECT_EQ(texture->getBackendHandle(&a), &tokenA);
        EXPECT_EQ(texture->getBackendHandle(&b), &tokenB);

        const uint8_t px[4] = {0, 0, 0, 255};
        // Both owners hear of this update, which is the first entry in each record, and both slots
        // are emptied.
        ASSERT_TRUE(texture->updateWithPixels(1, 1, px));
        ASSERT_EQ(a.gone.size(), 1u) << "new pixels invalidate cached copies";
        EXPECT_EQ(texture->getBackendHandleCount(), 0u);

        // The update dropped the handles, so an owner has to register again to hear of the next
        // change.
        texture->setBackendHandle(&a, &tokenA);
        texture->setBackendHandle(&b, &tokenB);
        // Clearing gives the slot up silently: no notice is sent, and b stays at the one entry it
        // got from the update.
        texture->clearBackendHandle(&b);  // b freed its copy itself
        EXPECT_EQ(texture->getBackendHandle(&b), nullptr);
    }
    // Two notices for a: one from the update and one from the texture's destruction at the end of
    // the block. The second carries the handle set after the update.
    ASSERT_EQ(a.gone.size(), 2u);
    EXPECT_EQ(a.gone[1].first, address);
    EXPECT_EQ(a.gone[1].second, &tokenA);
    EXPECT_EQ(b.gone.size(), 1u) << "a cleared owner is not told again";
}

}  // namespace
