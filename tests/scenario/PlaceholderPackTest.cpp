// The built placeholder pack holds everything its manifest names, and the sampler scene builds from it
// in strict-resources mode and draws what it should.

#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "../../desktop/DemoScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/TestApp.h"
#include "tools/duvovo-assets/ManifestReader.h"

namespace {

using engine::testing::TestApp;

// Climbs from this source file by three steps: the file name gives way to tests/scenario, then
// tests, then the root. Moving the file to another depth means changing the number of
// parent_path() calls.
std::filesystem::path repoRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

TEST(PlaceholderPackTest, EveryManifestNameIsGeneratedAndEverySheetFrameLoads) {
    TestApp app;
    std::vector<std::string> errors;
    auto manifest = tools::assets::ManifestReader::readFile((repoRoot() / "assets/manifest.json").string(), errors);
    ASSERT_TRUE(manifest) << (errors.empty() ? "" : errors.front());
    // An empty manifest would let the loop below pass without checking a single name.
    ASSERT_FALSE(manifest->entries.empty());
    auto* files = engine::FileUtils::getInstance();
    for (const auto& entry : manifest->entries) {
        EXPECT_TRUE(files->isFileExist(entry.name)) << entry.name;
        // get_if gives null for an entry of another kind, so only sheets go through the frame
        // cache; the others need only exist.
        if (const auto* sheet = std::get_if<tools::assets::SheetEntry>(&entry.payload)) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(entry.name);
            for (const auto& frame : sheet->frames) {
                EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame.name), nullptr)
                    << entry.name << " / " << frame.name;
                // An alias must resolve through the cache just as the frame's own name does.
                for (const auto& alias : frame.aliases)
                    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(alias), nullptr)
                        << entry.name << " / " << alias;
            }
        }
    }
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST(PlaceholderPackTest, SamplerSceneBuildsFromThePackAndDrawsIt) {
    TestApp app;
    app.runScene(DemoScene::create(DemoScene::Kind::Sampler));
    app.stepFrames(30);
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    ASSERT_NE(app.find("Sampler/playButton"), nullptr);
    ASSERT_NE(app.find("Sampler/loadingBar"), nullptr);
    EXPECT_GT(engine::Director::getInstance()->getDrawList().size(), 20u);
    std::string shot = app.writableDir() + "sampler.png";
    // Stops the test if no picture was written, since file_size() throws for a file that does not
    // exist.
    ASSERT_TRUE(app.screenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

}  // namespace
