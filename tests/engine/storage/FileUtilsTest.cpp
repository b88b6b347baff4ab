/*
 * Checks how resource names turn into file paths, and how files and folders are written, removed
 * and placed by default. A relative name is read from the override folder first and then from the
 * search paths in order, while a relative name for writing belongs to the writable directory. An
 * absolute path skips these roots. FileUtils is one shared object, so the fixture sets its roots
 * and strictness before a test and builds the folders it needs under a temporary directory.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/StorageTestSupport.h"

namespace {

using engine::FileUtils;
using storage_test::FileUtilsState;
using storage_test::LogCapture;
using storage_test::TempDir;

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty path the folders below would not be built under the temporary directory,
        // so the test stops before it touches any setting.
        ASSERT_FALSE(dir.path().empty());
        files->setSearchPaths({});
        files->setOverrideFolder("");
        files->setStrictResources(false);
        files->setWritablePath(dir.file("writable"));
    }

    TempDir dir;
    // Declared after dir and therefore destroyed before it, while the temporary directory object
    // still exists.
    FileUtilsState saved;
    FileUtils* files = FileUtils::getInstance();
};

TEST_F(FileUtilsTest, OverrideFolderFirstThenSearchPathsInOrder) {
    dir.write("override/both.png", "o");
    dir.write("first/both.png", "1");
    dir.write("first/gem.png", "1");
    dir.write("second/gem.png", "2");
    dir.write("second/sub/deep.plist", "2");
    dir.write("second/only.txt", "2");
    files->setSearchPaths({dir.file("first"), dir.file("second")});
    files->setOverrideFolder(dir.file("override"));

    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"both.png", dir.file("override/both.png")},
        {"gem.png", dir.file("first/gem.png")},
        {"only.txt", dir.file("second/only.txt")},
        {"sub/deep.plist", dir.file("second/sub/deep.plist")},
        {"./gem.png", dir.file("first/gem.png")},
        {"sub/../gem.png", dir.file("first/gem.png")},  // stays inside the root, so it is fine
        {"sub", ""},                                    // folders are not files
        {"absent.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
        // The existence check must agree with the look-up for the whole table: it is true exactly
        // when a path came back.
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty());
    }
    EXPECT_EQ(files->getStringFromFile("both.png"), "o");

    // Turning the override off, or putting a path in front, changes the answer at once.
    files->setOverrideFolder("");
    // An empty folder name means no override, so the copy in the first search path comes through.
    EXPECT_EQ(files->fullPathForFilename("both.png"), dir.file("first/both.png"));
    // The flag puts the path at the front. It is already in the list, at the back, so this moves
    // it ahead of "first" and the other gem.png wins.
    files->addSearchPath(dir.file("second"), true);
    EXPECT_EQ(files->fullPathForFilename("gem.png"), dir.file("second/gem.png"));
}

// Resources do not come and go while the game runs: a found name is not looked for again until the
// roots change. What was missing is looked for every time, and so is an absolute name.
TEST_F(FileUtilsTest, AFoundResourceIsRememberedUntilTheRootsChange) {
    dir.write("first/gem.png", "1");
    files->setSearchPaths({dir.file("first"), dir.file("second")});
    EXPECT_EQ(files->fullPathForFilename("gem.png"), dir.file("first/gem.png"));
    // This miss must not be remembered, or the file written next would stay unseen.
    EXPECT_EQ(files->fullPathForFilename("late.png"), "");
    dir.write("second/late.png", "2");
    EXPECT_EQ(files->fullPathForFilename("late.png"), dir.file("second/late.png"));

    std::filesystem::remove(dir.file("first/gem.png"));
    dir.write("second/gem.png", "2");
    // The file is gone from "first", but the remembered path is still the answer, even with a copy
    // now in "second".
    EXPECT_EQ(files->fullPathForFilename("gem.png"), dir.file("first/gem.png"));
    // The same two paths as before: setting them is enough to forget what was found, even when the
    // list does not change.
    files->setSearchPaths({dir.file("first"), dir.file("second")});
    EXPECT_EQ(files->fullPathForFilename("gem.png"), dir.file("second/gem.png"));
    dir.write("override/gem.png", "o");
    files->setOverrideFolder(dir.file("override"));
    EXPECT_EQ(files->getStringFromFile("gem.png"), "o");

    const std::string absolute = dir.write("elsewhere/pic.png", "p");
    EXPECT_TRUE(files->isFileExist(absolute));
    std::filesystem::remove(absolute);
    EXPECT_FALSE(files->isFileExist(absolute));
}

TEST_F(FileUtilsTest, SearchPathsAreAbsoluteWithTrailingSlashAndNotDuplicated) {
    files->setSearchPaths({dir.file("a"), dir.path() + "b/"});
    // Already in the list, though given here without the closing slash; paths are compared in
    // their finished form, so nothing is added.
    files->addSearchPath(dir.file("a"));
    files->addSearchPath(dir.file("c"), true);
    EXPECT_EQ(files->getSearchPaths(),
              (std::vector<std::string>{dir.file("c/"), dir.file("a/"), dir.file("b/")}));
    files->setOverrideFolder(dir.file("o"));
    EXPECT_EQ(files->getOverrideFolder(), dir.file("o/"));

    // A relative folder is taken from the current directory.
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    files->setSearchPaths({"res"});
    // The current directory belongs to the whole process, so it is put back before any check. The
    // stored path was made absolute when it was set and does not move with it.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{dir.file("res/")}));
}

TEST_F(FileUtilsTest, NamesThatClimbOutOfARootAreRefused) {
    dir.write("secret.txt", "do not read");
    dir.write("res/sub/inner.txt", "fine");
    files->setSearchPaths({dir.file("res")});
    // The override lies inside the search path, so one name can leave the first root and still
    // point into the second.
    files->setOverrideFolder(dir.file("res/sub"));
    std::vector<std::string> reported;
    files->setStrictResources(true);
    files->setMissingResourceHandler([&](const std::string& name) { reported.push_back(name); });

    // The last one would land on a real file from the override folder's point of view.
    for (const char* name :
         {"../secret.txt", "sub/../../secret.txt", "..", "../res/sub/inner.txt", "../sub/inner.txt"}) {
        // A name is judged by whether it climbs out, not by where it ends: "../res/sub/inner.txt"
        // leaves "res" and comes back to a real file, and is still refused.
        SCOPED_TRACE(name);
        LogCapture logs;
        EXPECT_EQ(files->fullPathForFilename(name), "");
        // Asking whether a file exists logs and reports nothing by itself, which is why the total
        // below is two for each of the five names and not three.
        EXPECT_FALSE(files->isFileExist(name));
        EXPECT_TRUE(files->getStringFromFile(name).empty());
        EXPECT_TRUE(logs.contains(name));
    }
    EXPECT_EQ(reported.size(), 10u);  // fullPathForFilename and getStringFromFile, per name
    // A name that stays inside a root still resolves.
    EXPECT_EQ(files->fullPathForFilename("sub/inner.txt"), dir.file("res/sub/inner.txt"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    std::string outside = dir.write("elsewhere/x.bin", "abc");
    // The only root is "res", so the file under "elsewhere" can be reached by its absolute path
    // alone.
    files->setSearchPaths({dir.file("res")});
    EXPECT_EQ(files->fullPathForFilename(outside), outside);
    EXPECT_EQ(files->getStringFromFile(outside), "abc");
    EXPECT_EQ(files->fullPathForFilename(dir.file("elsewhere/missing.bin")), "");
    EXPECT_FALSE(files->isFileExist(dir.file("elsewhere")));
}

TEST_F(FileUtilsTest, MissingResourcesAreLoggedAndHandledOnlyInStrictMode) {
    dir.write("res/here.png", "x");
    files->setSearchPaths({dir.file("res")});
    std::vector<std::string> reported;
    files->setMissingResourceHandler([&](const std::string& name) { reported.push_back(name); });

    {
        LogCapture logs;
        EXPECT_EQ(files->fullPathForFilename("gone.png"), "");
        // Outside strict mode a miss is still logged as one error; only the handler is left out.
        EXPECT_EQ(logs.errors().size(), 1u);
        EXPECT_TRUE(logs.contains("gone.png"));
        EXPECT_TRUE(reported.empty());
    }
    files->setStrictResources(true);
    EXPECT_TRUE(files->isStrictResources());
    {
        LogCapture logs;
        // Reading looks up the path as well, yet the miss reaches the handler once, as the list
        // below shows.
        EXPECT_TRUE(files->getDataFromFile("gone.png").empty());
        EXPECT_FALSE(files->isFileExist("also-gone.png"));  // asking is not a failure
        EXPECT_NE(files->fullPathForFilename("here.png"), "");
        files->reportMissingResource("by hand");
        EXPECT_EQ(reported, (std::vector<std::string>{"gone.png", "by hand"}));
        EXPECT_TRUE(logs.contains("by hand"));
        EXPECT_FALSE(logs.contains("also-gone.png"));
    }
    // A handler may replace itself while it runs.
    files->setMissingResourceHandler([&](const std::string& name) {
        // The name is recorded before the handler is replaced, since replacing it may destroy this
        // very function along with what it captured.
        reported.push_back("last " + name);
        files->setMissingResourceHandler(nullptr);
    });
    files->reportMissingResource("a");
    // No handler is left by now, so this call adds nothing and "last a" stays at the end.
    files->reportMissingResource("b");
    EXPECT_EQ(reported.back(), "last a");
}

TEST_F(FileUtilsTest, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
    std::string target = files->getWritablePath() + "save.txt";
    ASSERT_TRUE(files->writeStringToFile("first version", target));
    ASSERT_TRUE(files->writeStringToFile("second", target));
    EXPECT_EQ(files->getStringFromFile(target), "second");

    // Zeros, a line feed and a carriage return are in here on purpose: treating the data as a C
    // string would cut it at the first zero, and text translation could change 10 and 13.
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13, 0};
    ASSERT_TRUE(files->writeDataToFile(bytes, "blob.bin"));  // relative: inside the writable directory
    EXPECT_EQ(files->getDataFromFile(files->getWritablePath() + "blob.bin"), bytes);
    ASSERT_TRUE(files->writeDataToFile({}, "empty.bin"));
    // A missing file would read as empty too; the listing below is what proves that "empty.bin"
    // was created.
    EXPECT_TRUE(files->getDataFromFile(files->getWritablePath() + "empty.bin").empty());

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(files->getWritablePath()))
        names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted before the comparison.
    // An exact match also shows that no temporary file stayed behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blob.bin", "empty.bin", "save.txt"}));
}

TEST_F(FileUtilsTest, FailedWritesSayWhyAndKeepTheOldState) {
    struct Case {
        const char* what;
        std::string path;
    };
    // A folder stands where one of the cases wants to write its file; it must still be a folder
    // afterwards.
    std::filesystem::create_directories(dir.file("writable/a-folder"));
    const Case cases[] = {
        {"missing folder", dir.file("nowhere/file.txt")},
        {"target is a folder", dir.file("writable/a-folder")},
        {"trailing slash", dir.file("writable/x/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture logs;
        EXPECT_FALSE(files->writeStringToFile("text", c.path));
        EXPECT_EQ(logs.errors().size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("writable/a-folder")));
    // Neither "nowhere" nor anything else has appeared: a failed write does not create the missing
    // parent folder.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"writable"}));
    std::vector<std::string> inWritable;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("writable")))
        inWritable.push_back(e.path().filename().string());
    EXPECT_EQ(inWritable, (std::vector<std::string>{"a-folder"}));
}

TEST_F(FileUtilsTest, RemoveAndCreateDirectory) {
    // Neither "pictures" nor "cache" exists yet; both levels are made in one call, inside the
    // writable directory.
    ASSERT_TRUE(files->createDirectory("pictures/cache"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("writable/pictures/cache")));
    EXPECT_TRUE(files->createDirectory(dir.file("writable/pictures")));  // already there is fine
    ASSERT_TRUE(files->writeStringToFile("p", "pictures/cache/42.png"));
    EXPECT_TRUE(files->removeFile("pictures/cache/42.png"));
    // The file went with the call before, and removing something that is not there counts as a
    // failure.
    EXPECT_FALSE(files->removeFile("pictures/cache/42.png"));
    EXPECT_FALSE(files->removeFile(dir.file("writable/pictures")));  // not a file
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("writable/pictures")));
    dir.write("plain", "x");
    // "plain" is a file, so no folder can be made below it.
    EXPECT_FALSE(files->createDirectory(dir.file("plain/sub")));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    files->setWritablePath(dir.file("deep/er/writable"));
    EXPECT_EQ(files->getWritablePath(), dir.file("deep/er/writable/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("deep/er/writable")));
    LogCapture logs;
    // An empty path is refused with one logged error and the directory set before stays in use.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), dir.file("deep/er/writable/"));
    EXPECT_EQ(logs.errors().size(), 1u);
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    // Keeps one variable as it was before the test. The flag tells a variable that was not set
    // from one set to an empty text, which the saved string alone cannot.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    };
    Env envs[] = {{"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
    for (Env& e : envs) {
        if (const char* v = ::getenv(e.name)) {
            // Copied into a string because the pointer from getenv may no longer be valid once the
            // environment is changed below.
            e.saved = v;
            e.had = true;
        }
    }
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/data/xdg/duvovo/");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    // A relative XDG_DATA_HOME is passed over as if it were not set, so the path is built from
    // HOME.
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/player/.local/share/duvovo/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/home/player/.local/share/duvovo/");
    ::unsetenv("HOME");
    // With neither variable left, the folder goes under the system's temporary directory.
    std::string fallback = FileUtils::defaultWritablePath();
    EXPECT_EQ(fallback, (std::filesystem::temp_directory_path() / "duvovo").string() + "/");
    // The environment is shared by the whole process, so both variables go back to what they were.
    // The checks above use EXPECT, which lets a failed one still get here.
    for (const Env& e : envs) {
        if (e.had) {
            ::setenv(e.name, e.saved.c_str(), 1);
        } else {
            ::unsetenv(e.name);
        }
    }
}

}  // namespace
