// Layout files as an override folder may hold them: the JSON reader, every node type and prop, the
// sheets a layout loads, and then the built tree on a running scene, drawn and touched.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/TestApp.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/ui/LayoutLoader.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

namespace {

testing::TestApp* g_app = nullptr;
Scene* g_scene = nullptr;

void shutDown() {
    if (g_scene) g_scene->release();
    delete g_app;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_app = new testing::TestApp();
    // Strict mode stays on (missing art takes that path), but the names are not kept: millions of
    // inputs would pile them up.
    FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    g_scene = Scene::create();
    g_scene->retain();
    g_app->runScene(g_scene);
    g_app->stepFrames(1);
    std::atexit(shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RefPtr<Node> root = ui::LayoutLoader::createNodeFromString(text, "fuzz.json");
    if (root) {
        g_scene->addChild(root.get());
        g_app->stepFrames(1);
        // A tap in the middle and a drag across: buttons, check boxes, scroll and page views react.
        g_app->tap(384.f, 568.f);
        g_app->drag(Vec2(700.f, 900.f), Vec2(60.f, 200.f), 3);
        g_app->stepFrames(1);
        root->removeFromParent();
        g_app->stepFrames(1);
    }
    root.reset();
    // Each input starts from the same frames and fonts. Textures stay cached: the files behind them
    // never change, and reading the pack's art again for every input would halve the pace.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    BMFontConfiguration::purgeCachedData();
    fuzz::drainAutoreleased();
    return 0;
}
