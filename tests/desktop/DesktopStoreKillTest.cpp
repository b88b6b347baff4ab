// A player's record survives the program being killed at any moment: a child process saves through the
// store as the desktop host does, reports each save that returned, and is killed with SIGKILL while it
// keeps saving. Every value it reported saved must be there afterwards, each save whole, the file sound.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "desktop/DesktopStore.h"
#include "desktop/DesktopValue.h"
#include "desktop/RawQuery.h"

namespace {

namespace fs = std::filesystem;
using Fields = std::map<std::string, DesktopValue>;

constexpr const char* kProfile = "default";
constexpr const char* kClass = "Lumerith";

// Saved once, first; never touched again.
Fields knownRecord() {
    return {
        {"CoinCount", DesktopValue::ofInt(777)},
        {"PlayerName", DesktopValue::ofString("J\xC3\xBCrgen \"the smasher\"\nline two")},
        {"MusicVolume", DesktopValue::ofDouble(0.75)},
        {"SoundEffects", DesktopValue::ofBool(true)},
    };
}

// Save n: three members that must always agree, and a text long enough to span several pages.
Fields changeNumber(int64_t n) {
    std::string filler = "save " + std::to_string(n) + ":";
    while (filler.size() < 6000) filler += std::to_string(n % 10);
    return {
        {"saveCount", DesktopValue::ofInt(n)},
        {"HighScore", DesktopValue::ofInt(n * 10)},
        {"weaponsData", DesktopValue::ofString(filler)},
    };
}

// The child: opens the store, makes or finds the record, then saves change after change for ever,
// telling the parent after each save that returned true.
[[noreturn]] void saveUntilKilled(const std::string& path, int report) {
    FILE* out = fdopen(report, "w");
    if (!out) _exit(10);
    DesktopStore store;
    if (!store.open(path) || !store.isPersistent()) _exit(11);
    std::string user = store.userForProfile(kProfile);
    int64_t object = 0;
    int64_t next = 1;
    if (user.empty()) {
        user = store.createAnonymousUser(kProfile, kProfile);
        object = user.empty() ? 0 : store.createGameObject(user, kClass);
        if (object == 0 || !store.saveFields(object, knownRecord())) _exit(12);
    } else {
        object = store.findGameObject(user, kClass);
        Fields now;
        if (object == 0 || !store.loadFields(object, now)) _exit(13);
        int64_t last = 0;
        if (now.count("saveCount")) now["saveCount"].toLong(last);
        next = last + 1;
    }
    std::fprintf(out, "ready %lld\n", static_cast<long long>(next));
    std::fflush(out);
    for (int64_t n = next;; ++n) {
        if (!store.saveFields(object, changeNumber(n))) _exit(14);
        // The player's own member too, as an eventual save of the user writes it.
        if (!store.saveUserFields(user, {{"lastSave", DesktopValue::ofInt(n)}})) _exit(15);
        std::fprintf(out, "saved %lld\n", static_cast<long long>(n));
        std::fflush(out);
    }
}

class DesktopStoreKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "duvovo-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/duvovo.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs a child until it has reported `saves` saves, then kills it; the last save it reported before
    // it died.
    int64_t runAndKillAfter(int saves) {
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        std::fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            saveUntilKilled(path_, fds[1]);
        }
        ::close(fds[1]);
        if (child < 0) {
            ::close(fds[0]);
            ADD_FAILURE() << "fork failed";
            return -1;
        }
        FILE* in = fdopen(fds[0], "r");
        int64_t lastSaved = -1;
        int seen = 0;
        bool ready = false;
        auto readLine = [&]() {
            char line[64];
            long long value = 0;
            if (!in || !std::fgets(line, sizeof line, in)) return false;
            if (std::sscanf(line, "ready %lld", &value) == 1) {
                ready = true;
                lastSaved = value - 1;
            } else if (std::sscanf(line, "saved %lld", &value) == 1) {
                EXPECT_EQ(value, lastSaved + 1) << "saves are reported in order";
                lastSaved = value;
                ++seen;
            }
            return true;
        };
        while (seen < saves && readLine()) {
        }
        // Killed while it goes on saving: most likely inside its next transaction.
        kill(child, SIGKILL);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        // Saves it reported after the one we waited for are on their way through the pipe still.
        while (readLine()) {
        }
        if (in) std::fclose(in);
        EXPECT_TRUE(ready) << "the child never got its record ready";
        EXPECT_GE(seen, saves) << "the child stopped early: "
                               << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                     : "signal " + std::to_string(WTERMSIG(status)));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        return lastSaved;
    }

    // What another program reading the file directly says about it.
    std::string integrityCheck() { return desktop_test::rawQuery(path_, "PRAGMA integrity_check", "cannot open"); }

    std::string dir_;
    std::string path_;
};

TEST_F(DesktopStoreKillTest, EverySaveReportedBeforeTheKillIsThereWholeAndTheFileIsSound) {
    // Killed early, later and much later, each run going on from the record the last one left.
    for (int saves : {1, 17, 120}) {
        SCOPED_TRACE("killed after " + std::to_string(saves) + " saves");
        const int64_t reported = runAndKillAfter(saves);
        ASSERT_GT(reported, 0);

        DesktopStore store;
        ASSERT_TRUE(store.open(path_));
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(store.movedAsidePath().empty()) << "the file was taken for damaged";
        const std::string user = store.userForProfile(kProfile);
        ASSERT_FALSE(user.empty());
        const int64_t object = store.findGameObject(user, kClass);
        ASSERT_NE(object, 0);
        Fields fields;
        ASSERT_TRUE(store.loadFields(object, fields));

        for (const auto& [key, value] : knownRecord()) {
            SCOPED_TRACE(key);
            ASSERT_EQ(fields.count(key), 1u);
            EXPECT_EQ(fields.at(key), value);
        }
        // The save under way at the kill may have landed or not, but never in part.
        int64_t count = -1;
        ASSERT_EQ(fields.count("saveCount"), 1u);
        ASSERT_TRUE(fields.at("saveCount").toLong(count));
        EXPECT_GE(count, reported);
        EXPECT_LE(count, reported + 1);
        for (const auto& [key, value] : changeNumber(count)) {
            SCOPED_TRACE(key);
            ASSERT_EQ(fields.count(key), 1u);
            EXPECT_EQ(fields.at(key), value);
        }
        EXPECT_EQ(fields.size(), knownRecord().size() + changeNumber(count).size());

        Fields userFields;
        ASSERT_TRUE(store.loadUserFields(user, userFields));
        int64_t lastSave = -1;
        ASSERT_EQ(userFields.count("lastSave"), 1u);
        ASSERT_TRUE(userFields.at("lastSave").toLong(lastSave));
        EXPECT_GE(lastSave, reported);
        EXPECT_LE(lastSave, count);
        store.close();

        EXPECT_EQ(integrityCheck(), "ok");
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
    }
}

}  // namespace
