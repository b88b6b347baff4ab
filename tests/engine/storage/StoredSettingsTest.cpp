#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/storage/StoredSettings.h"

namespace {

using engine::FileUtils;
using engine::StoredSettings;
using storage_test::LogCapture;
using storage_test::TempDir;

class StoredSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        FileUtils::getInstance()->setWritablePath(dir.path());
        settings->reload();
    }
    // The folder goes with the fixture: the writes still under way land first.
    void TearDown() override { settings->flush(); }
    // What a restart sees: the file read afresh.
    void restart() { settings->reload(); }

    // The file as another program reads it once the writes so far are done.
    Json::Value fileContents() const {
        settings->flush();
        Json::Value root;
        std::string errors;
        std::istringstream in(dir.read("settings.json"));
        Json::CharReaderBuilder builder;
        EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
        return root;
    }

    TempDir dir;
    StoredSettings* settings = StoredSettings::getInstance();
};

TEST_F(StoredSettingsTest, TypedValuesSurviveARestart) {
    const std::string welcome = "\xC2\xA0WelcomePopupShown";  // a key starting with a no-break space
    settings->setIntegerForKey("BossKilledStage_0", 3);
    settings->setIntegerForKey("min", INT_MIN);
    settings->setIntegerForKey("max", INT_MAX);
    settings->setBoolForKey("sfxStatus", false);
    settings->setBoolForKey(welcome, true);
    settings->setStringForKey("name", "Zoë \"the\" \\ player\n");
    settings->setStringForKey("empty", "");
    restart();
    EXPECT_EQ(settings->getIntegerForKey("BossKilledStage_0", 0), 3);
    EXPECT_EQ(settings->getIntegerForKey("min", 0), INT_MIN);
    EXPECT_EQ(settings->getIntegerForKey("max", 0), INT_MAX);
    EXPECT_FALSE(settings->getBoolForKey("sfxStatus", true));
    EXPECT_TRUE(settings->getBoolForKey(welcome, false));
    EXPECT_FALSE(settings->getBoolForKey("WelcomePopupShown", false));
    EXPECT_EQ(settings->getStringForKey("name", "?"), "Zoë \"the\" \\ player\n");
    EXPECT_EQ(settings->getStringForKey("empty", "?"), "");
    EXPECT_TRUE(settings->hasKey("empty"));

    // The file is plain JSON that other tools can read.
    Json::Value root = fileContents();
    EXPECT_EQ(root["BossKilledStage_0"].asInt(), 3);
    EXPECT_EQ(root[welcome].asBool(), true);
    // Each change is on disk once written (beside the game), with no temporary left behind.
    settings->setIntegerForKey("BossKilledStage_0", 4);
    EXPECT_EQ(fileContents()["BossKilledStage_0"].asInt(), 4);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"settings.json"}));
}

TEST_F(StoredSettingsTest, MissingKeysAndWrongTypesGiveTheDefault) {
    dir.write("settings.json",
              "{\"int\": 7, \"bool\": true, \"string\": \"12\", \"real\": 2.5, \"huge\": 10000000000,"
              " \"null\": null, \"list\": [1], \"object\": {\"a\": 1}}");
    restart();
    struct Case {
        const char* key;
        int asInt;
        bool asBool;
        const char* asString;
    };
    // Defaults are -1, false and "d"; only a value of the asked type comes through.
    const Case cases[] = {
        {"int", 7, false, "d"},   {"bool", -1, true, "d"},    {"string", -1, false, "12"},
        {"real", -1, false, "d"}, {"huge", -1, false, "d"},   {"null", -1, false, "d"},
        {"list", -1, false, "d"}, {"object", -1, false, "d"}, {"absent", -1, false, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings->getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(settings->getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(settings->getStringForKey(c.key, "d"), c.asString);
    }
    // A wrong type with a true default shows the default really is used.
    EXPECT_TRUE(settings->getBoolForKey("int", true));
    // Setting a new type replaces the old value.
    settings->setBoolForKey("int", false);
    restart();
    EXPECT_FALSE(settings->getBoolForKey("int", true));
    EXPECT_EQ(settings->getIntegerForKey("int", -1), -1);
}

TEST_F(StoredSettingsTest, RemovedKeysStayRemoved) {
    settings->setIntegerForKey("a", 1);
    settings->setIntegerForKey("b", 2);
    EXPECT_TRUE(settings->hasKey("a"));
    settings->removeKey("a");
    settings->removeKey("never-there");
    EXPECT_FALSE(settings->hasKey("a"));
    restart();
    EXPECT_FALSE(settings->hasKey("a"));
    EXPECT_EQ(settings->getIntegerForKey("a", 9), 9);
    EXPECT_EQ(settings->getIntegerForKey("b", 9), 2);
}

TEST_F(StoredSettingsTest, AWriteThatCrashedHalfwayLeavesTheOldValues) {
    settings->setIntegerForKey("coins", 120);
    settings->setBoolForKey("bgmStatus", true);
    settings->flush();
    const std::string before = dir.read("settings.json");
    // What a crash mid-save leaves: a partial temporary beside the intact file.
    dir.write("settings.json.tmp-Ab12Cd", "{\n  \"coins\" : 9999,\n  \"bgmSt");
    restart();
    EXPECT_EQ(settings->getIntegerForKey("coins", 0), 120);
    EXPECT_TRUE(settings->getBoolForKey("bgmStatus", false));
    EXPECT_EQ(dir.read("settings.json"), before);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"settings.json"}));
}

TEST_F(StoredSettingsTest, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
    const char* contents[] = {
        "{\"coins\": 12",             // cut short
        "",                           // empty file
        "not json at all",            //
        "[1, 2, 3]",                  // valid JSON, wrong shape
        "{\"coins\": 1} {\"x\": 2}",  // trailing garbage
        "\"just a string\"",          //
    };
    for (const char* text : contents) {
        SCOPED_TRACE(text);
        std::filesystem::remove(dir.file("settings.json.corrupt"));
        dir.write("settings.json", text);
        LogCapture logs;
        restart();
        EXPECT_FALSE(settings->hasKey("coins"));
        EXPECT_EQ(logs.errors().size(), 1u);
        EXPECT_TRUE(logs.contains("corrupt"));
        EXPECT_EQ(dir.read("settings.json.corrupt"), text);
        EXPECT_FALSE(dir.exists("settings.json"));
        // The next change writes a fresh file and leaves the broken one alone.
        settings->setIntegerForKey("coins", 5);
        EXPECT_EQ(fileContents()["coins"].asInt(), 5);
        EXPECT_EQ(dir.read("settings.json.corrupt"), text);
        restart();
        EXPECT_EQ(settings->getIntegerForKey("coins", 0), 5);
        std::filesystem::remove(dir.file("settings.json"));
    }
}

TEST_F(StoredSettingsTest, AMissingFileIsAnEmptyStoreWithoutErrors) {
    LogCapture logs;
    restart();
    EXPECT_FALSE(settings->hasKey("anything"));
    EXPECT_EQ(settings->getStringForKey("anything", "fallback"), "fallback");
    EXPECT_TRUE(logs.errors().empty());
    EXPECT_FALSE(dir.exists("settings.json"));  // reading alone writes nothing
}

TEST_F(StoredSettingsTest, MovingTheWritableDirectorySwitchesStores) {
    settings->setIntegerForKey("where", 1);
    TempDir other;
    FileUtils::getInstance()->setWritablePath(other.path());
    EXPECT_FALSE(settings->hasKey("where"));
    settings->setIntegerForKey("where", 2);
    EXPECT_EQ(settings->getFilePath(), other.file("settings.json"));
    FileUtils::getInstance()->setWritablePath(dir.path());
    EXPECT_EQ(settings->getIntegerForKey("where", 0), 1);
    FileUtils::getInstance()->setWritablePath(other.path());
    EXPECT_EQ(settings->getIntegerForKey("where", 0), 2);
    FileUtils::getInstance()->setWritablePath(dir.path());
}

TEST_F(StoredSettingsTest, ChangesInABatchReachTheDiskTogetherWhenTheLastBatchEnds) {
    settings->setIntegerForKey("coins", 120);
    settings->flush();
    const std::string before = dir.read("settings.json");
    {
        StoredSettings::Batch outer;
        settings->setBoolForKey("sfxStatus", false);
        {
            StoredSettings::Batch inner;
            settings->setBoolForKey("bgmStatus", true);
            settings->removeKey("coins");
        }
        // Read back from memory; the file is still the one from before the batch.
        EXPECT_FALSE(settings->getBoolForKey("sfxStatus", true));
        EXPECT_FALSE(settings->hasKey("coins"));
        settings->flush();
        EXPECT_EQ(dir.read("settings.json"), before);
    }
    Json::Value root = fileContents();
    EXPECT_FALSE(root.isMember("coins"));
    EXPECT_FALSE(root["sfxStatus"].asBool());
    EXPECT_TRUE(root["bgmStatus"].asBool());
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"settings.json"}));

    // A batch that changed nothing writes nothing.
    std::filesystem::remove(dir.file("settings.json"));
    {
        StoredSettings::Batch batch;
        settings->setBoolForKey("bgmStatus", true);
    }
    settings->flush();
    EXPECT_FALSE(dir.exists("settings.json"));

    // Moving to another store mid-batch first writes what waits to the store it was made in.
    {
        StoredSettings::Batch batch;
        settings->setIntegerForKey("where", 1);
        TempDir other;
        FileUtils::getInstance()->setWritablePath(other.path());
        EXPECT_FALSE(settings->hasKey("where"));
        FileUtils::getInstance()->setWritablePath(dir.path());
        EXPECT_EQ(settings->getIntegerForKey("where", 0), 1);
    }
    restart();
    EXPECT_EQ(settings->getIntegerForKey("where", 0), 1);
    EXPECT_TRUE(settings->getBoolForKey("bgmStatus", false));
}

// The file is written beside the game: many quick changes end as the newest of each, in the order made,
// and a write that could not be done is logged on the game's side when it next waits for the writes.
TEST_F(StoredSettingsTest, TheWriterKeepsTheNewestValuesAndReportsWhatItCouldNotWrite) {
    for (int i = 0; i <= 500; ++i) {
        settings->setIntegerForKey("counter", i);
        if (i % 7 == 0) settings->setBoolForKey("odd", i % 2 == 1);
    }
    Json::Value root = fileContents();
    EXPECT_EQ(root["counter"].asInt(), 500);
    EXPECT_EQ(root["odd"].asBool(), true);  // 497 was the last multiple of 7
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"settings.json"}));

    LogCapture logs;
    std::filesystem::remove_all(dir.path());
    settings->setIntegerForKey("counter", 501);
    settings->flush();
    ASSERT_EQ(logs.errors().size(), 1u);
    EXPECT_TRUE(logs.contains("not saved")) << logs.errors().front();
    EXPECT_EQ(settings->getIntegerForKey("counter", 0), 501) << "the change lives on in memory";
    std::filesystem::create_directories(dir.path());
}

// A forked child (the crash tests run the game in one) writes through a writer of its own: the
// parent's thread is not in the child. And a process that ends normally leaves every change on disk.
TEST_F(StoredSettingsTest, AForkedChildWritesItsOwnChangesAndAnEndingProcessLeavesThemOnDisk) {
    settings->setIntegerForKey("parent", 1);  // the parent's writer exists
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);  // a child stuck on its parent's lock dies instead of hanging the suite
        settings->setIntegerForKey("child", 2);
        settings->flush();
        settings->setIntegerForKey("atExit", 3);
        std::exit(fileContents()["child"].asInt() == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    restart();
    EXPECT_EQ(settings->getIntegerForKey("child", 0), 2);
    EXPECT_EQ(settings->getIntegerForKey("atExit", 0), 3) << "the child's exit waited for its last write";
    settings->setIntegerForKey("parent", 4);
    EXPECT_EQ(fileContents()["parent"].asInt(), 4);
}

}  // namespace
