// Sprite-sheet property lists as an override folder may hold them: the whole load path (file lookup,
// XML, plist tree, frame formats 0 to 3, texture beside the sheet), then every frame it kept drawn once.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

namespace {

std::string g_sheet;

void writePng(const std::string& path, int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
    if (!Image::savePixelsToPNG(path, w, h, rgba.data()))
        fuzz::fail("cannot write the test texture", __FILE__, __LINE__);
}

// The text of every element, read the way the cache reads the file: the frame names (and aliases) a
// sheet can bring in are among them.
std::set<std::string> elementTexts(const uint8_t* data, size_t size) {
    struct Collector : pugi::xml_tree_walker {
        std::set<std::string> texts;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element) texts.insert(node.child_value());
            return true;
        }
    } collector;
    pugi::xml_document doc;
    if (doc.load_buffer(data, size)) doc.traverse(collector);
    return std::move(collector.texts);
}

bool unit(float v) {
    return v >= -1e-5f && v <= 1.f + 1e-5f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    const std::string& dir = fuzz::scratchDir();
    // The sheet's default texture, a second one a sheet may name, and one in a sub-folder.
    writePng(dir + "sheet.png", 512, 256);
    writePng(dir + "other.png", 16, 16);
    FileUtils::getInstance()->createDirectory(dir + "sub");
    writePng(dir + "sub/deep.png", 64, 64);
    // The shipped sheets name their textures by bare file name; every folder of the pack is searched,
    // so they load here as in the game.
    std::vector<std::string> paths = {dir};
    for (const std::string& folder : fuzz::resourceFolders()) paths.push_back(folder);
    FileUtils::getInstance()->setSearchPaths(paths);
    g_sheet = dir + "sheet.plist";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeFile(g_sheet, data, size);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("sheet.plist");
    const size_t loaded = cache->getSpriteFrameCount();
    // A second load of the same sheet is a no-op.
    cache->addSpriteFramesWithFile("sheet.plist");
    FUZZ_CHECK(cache->getSpriteFrameCount() == loaded);

    size_t seen = 0;
    DrawList list;
    for (const std::string& name : elementTexts(data, size)) {
        SpriteFrame* frame = cache->findSpriteFrame(name);
        if (!frame) continue;
        ++seen;
        const Texture2D* texture = frame->getTexture();
        FUZZ_CHECK(texture != nullptr);
        const Rect& r = frame->getRect();
        const float w = frame->isRotated() ? r.size.height : r.size.width;
        const float h = frame->isRotated() ? r.size.width : r.size.height;
        // What a frame may show lies inside its texture.
        FUZZ_CHECK(r.origin.x >= 0.f && r.origin.y >= 0.f && w >= 0.f && h >= 0.f);
        FUZZ_CHECK(r.origin.x + w <= float(texture->getPixelsWide()));
        FUZZ_CHECK(r.origin.y + h <= float(texture->getPixelsHigh()));
        FUZZ_CHECK(std::isfinite(frame->getOffset().x) && std::isfinite(frame->getOffset().y));
        FUZZ_CHECK(frame->getOriginalSize().width >= 0.f && frame->getOriginalSize().height >= 0.f);

        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
        FUZZ_CHECK(sprite);
        sprite->setFlippedX(name.size() % 2 == 1);
        list.clear();
        sprite->draw(list, AffineTransform::IDENTITY);
        for (const DrawCommand& cmd : list)
            for (const Vec2& uv : cmd.uv) FUZZ_CHECK(unit(uv.x) && unit(uv.y));
    }
    // Every frame kept is named somewhere in the file.
    FUZZ_CHECK(seen == loaded);

    cache->removeSpriteFramesFromFile("sheet.plist");
    FUZZ_CHECK(cache->getSpriteFrameCount() == 0);
    FUZZ_CHECK(!cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    cache->removeSpriteFrames();
    // Textures stay cached between inputs: their files never change, and reading the pack's large
    // sheets again for every input would cost most of the time.
    fuzz::drainAutoreleased();
    return 0;
}
