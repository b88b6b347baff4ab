#include <gtest/gtest.h>

#include <string>

#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/storage/StoredSettings.h"
#include "fuzz_regressions/FuzzFixtures.h"

namespace {

using engine::FileUtils;
using engine::StoredSettings;

// A settings file nested deeper than the JSON reader allows made the reader throw, and nothing caught
// it: the game died on start-up instead of putting the file aside.
TEST(StoredSettingsReproducerTest, DeeplyNestedFileIsPutAsideAndTheStoreStartsEmpty) {
    const std::string text = fuzz_regressions::fixture("stored_settings", "deep_nesting.json");
    ASSERT_GT(text.size(), 2000u);
    storage_test::TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    dir.write("settings.json", text);
    FileUtils::getInstance()->setWritablePath(dir.path());
    storage_test::LogCapture log;
    StoredSettings* settings = StoredSettings::getInstance();

    settings->reload();

    EXPECT_FALSE(settings->hasKey("d"));
    EXPECT_EQ(settings->getIntegerForKey("d", 5), 5);
    EXPECT_TRUE(dir.exists("settings.json.corrupt"));
    EXPECT_EQ(dir.read("settings.json.corrupt"), text);
    EXPECT_TRUE(log.anyContains("corrupt")) << "the broken file is named in the log";
    // The store works on: a change reaches the disk and survives a restart.
    settings->setBoolForKey("sfxStatus", false);
    settings->reload();
    EXPECT_FALSE(settings->getBoolForKey("sfxStatus", true));
}

}  // namespace
