/*
 * Exercises DesktopStore against real SQLite files in a temporary folder: opening, users, game
 * object members, channels, leaderboard, purchases, and what happens when the file is damaged,
 * newer, older or unreachable. A test typically drives the store through its own methods, then
 * checks the outcome by reopening the path, by reading the file's bytes, or by a raw query made
 * past the store. The order matters in the file tests: bytes are captured before open, since open
 * may move the file, and compared once the store is done with it. Error lines are checked through
 * a LogCatcher that must exist before the call that logs them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/RawQuery.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::LogCatcher;
using desktoptest::readFile;
using desktoptest::writeFile;

// Gives each test its own folder, so files written beside the database (the write-ahead log, a
// damaged file moved aside) cannot reach another test.
class DesktopStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "duvovo-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/duvovo.sqlite";
    }
    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // One answer of a statement run on the file directly, as another program would see it.
    std::string rawQuery(const std::string& sql) { return desktop_test::rawQuery(path_, sql); }

    std::string dir_;
    std::string path_;
};

TEST_F(DesktopStoreTest, AFreshFileGetsTheVersionedLayoutInWalMode) {
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(store.movedAsidePath().empty());
    // Asked through rawQuery while the store is still open, so the version has to be in the
    // database itself and not just in the store's memory. The WAL mode is likewise a lasting
    // property of the file, which is why another connection sees it.
    EXPECT_EQ(rawQuery("PRAGMA user_version"), std::to_string(DesktopStore::kSchemaVersion));
    EXPECT_EQ(rawQuery("PRAGMA journal_mode"), "wal");
    store.close();
    // Reopening a good file changes nothing about it.
    ASSERT_TRUE(store.open(path_));
    EXPECT_TRUE(store.movedAsidePath().empty());
}

TEST_F(DesktopStoreTest, AProfileHasOneAnonymousUserWhichKeepsItsDataAfterLoggingOut) {
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.userForProfile("default"), "");
    std::string id = store.createAnonymousUser("default", "default");
    ASSERT_EQ(id.size(), 10u);
    for (char c : id) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << id;
    EXPECT_EQ(store.userForProfile("default"), id);
    // An empty id is how a refused creation shows. The refused call must not replace the first
    // user either; the lookups further down still work with `id`.
    EXPECT_EQ(store.createAnonymousUser("default", "again"), "") << "a second user for one profile";
    EXPECT_NE(store.createAnonymousUser("other", "other"), id);

    DesktopStore::User user;
    ASSERT_TRUE(store.findUser(id, user));
    EXPECT_EQ(user.profile, "default");
    EXPECT_TRUE(user.facebookId.empty());

    // Detaching clears the user's profile and keeps the row: the profile lookup comes back empty
    // while findUser still succeeds by id. That frees "default" for the new user made at the end.
    ASSERT_TRUE(store.detachUser(id));
    EXPECT_EQ(store.userForProfile("default"), "");
    ASSERT_TRUE(store.findUser(id, user));
    EXPECT_TRUE(user.profile.empty());
    EXPECT_NE(store.createAnonymousUser("default", "default"), "") << "the profile takes a new user";
}

// The store keeps its statements compiled between uses, per connection: two stores on two files, one
// closed and opened again, each reads its own record, and nothing bound for one question is left for
// the next.
TEST_F(DesktopStoreTest, TwoStoresOpenedAndClosedInTurnEachAnswerFromTheirOwnFile) {
    DesktopStore first, second;
    ASSERT_TRUE(first.open(path_));
    ASSERT_TRUE(second.open(dir_ + "/other.sqlite"));
    const std::string one = first.createAnonymousUser("default", "one");
    const std::string two = second.createAnonymousUser("default", "two");
    ASSERT_NE(one, "");
    ASSERT_NE(two, "");
    // The first store is closed and reopened at the end of each round, so rounds two and three put
    // the same questions to a fresh connection while the second store's stays open throughout.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(first.userForProfile("default"), one);
        EXPECT_EQ(second.userForProfile("default"), two);
        // Asked right after a lookup that found a row: a value or row left over from that question
        // would show up here as `one` instead of an empty answer.
        EXPECT_EQ(first.userForProfile("nobody"), "");
        DesktopStore::User user;
        // The id exists only in the other file, so finding it here would mean the two stores share
        // something.
        EXPECT_FALSE(first.findUser(two, user));
        ASSERT_TRUE(second.findUser(two, user));
        EXPECT_EQ(user.displayName, "two");
        first.close();
        // A closed store answers with the empty value, and closing it leaves the second store's
        // answers alone.
        EXPECT_EQ(first.userForProfile("default"), "");
        EXPECT_EQ(second.userForProfile("default"), two);
        ASSERT_TRUE(first.open(path_));
    }
}

TEST_F(DesktopStoreTest, MembersKeepTheirKindAndBytesAcrossAReopen) {
    // Each entry guards a way of losing data: 1 << 40 does not fit in 32 bits, 0.1 must return as
    // the same double, true must stay a bool and not become the integer 1, and an empty string
    // must still be a member. The strings with a NUL inside are built with explicit lengths (3 + 1
    // + 6 = 10), because a plain literal would stop at the NUL.
    const std::map<std::string, DesktopValue> fields = {
        {"CoinCount", DesktopValue::ofInt(1234)},
        {"Wide", DesktopValue::ofInt(int64_t{1} << 40)},
        {"Ratio", DesktopValue::ofDouble(0.1)},
        {"NumNeatFreakPowerUps", DesktopValue::ofBool(true)},
        {"weaponsData", DesktopValue::ofString("{\"w\":[1,2]} ünïcødé")},
        {"Empty", DesktopValue::ofString("")},
        // Keys and values are data, never SQL.
        {"x'); DROP TABLE users; --", DesktopValue::ofString("'; DELETE FROM object_fields; --")},
        {std::string("nul\0inside", 10), DesktopValue::ofString(std::string("a\0b", 3))},
    };
    // Declared outside the block so that the ids handed out by the first store can be compared
    // with what the second one finds in the file.
    int64_t object = 0;
    std::string user;
    {
        DesktopStore store;
        ASSERT_TRUE(store.open(path_));
        user = store.createAnonymousUser("default", "default");
        object = store.createGameObject(user, "Lumerith");
        ASSERT_NE(object, 0);
        EXPECT_EQ(store.createGameObject(user, "Lumerith"), 0) << "one object per class";
        ASSERT_TRUE(store.saveFields(object, fields));
    }
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.findGameObject(user, "Lumerith"), object);
    EXPECT_EQ(store.findGameObject(user, "Other"), 0);
    std::map<std::string, DesktopValue> back;
    ASSERT_TRUE(store.loadFields(object, back));
    // Map equality covers keys, kinds and values at once, so an extra member fails as surely as a
    // missing one.
    EXPECT_EQ(back, fields);
    EXPECT_EQ(store.userForProfile("default"), user);

    // A later save adds and replaces members, leaving the others.
    ASSERT_TRUE(store.saveFields(
        object, {{"CoinCount", DesktopValue::ofInt(5)}, {"New", DesktopValue::ofBool(false)}}));
    ASSERT_TRUE(store.loadFields(object, back));
    // Two members were saved but the count grows by one: CoinCount replaces its old value and only
    // New is added.
    EXPECT_EQ(back.size(), fields.size() + 1);
    EXPECT_EQ(back.at("CoinCount"), DesktopValue::ofInt(5));
    EXPECT_EQ(back.at("Ratio"), DesktopValue::ofDouble(0.1));
}

TEST_F(DesktopStoreTest, ASaveForAnObjectThatDoesNotExistWritesNothing) {
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    LogCatcher log;
    // The file is fresh, so no object has this id. Two members are sent so that a save which
    // stopped halfway would leave a count of 1.
    EXPECT_FALSE(store.saveFields(4242, {{"a", DesktopValue::ofInt(1)}, {"b", DesktopValue::ofInt(2)}}));
    store.close();
    EXPECT_EQ(rawQuery("SELECT count(*) FROM object_fields"), "0");
    EXPECT_TRUE(log.anyErrorContains("4242"));
}

TEST_F(DesktopStoreTest, ChannelsAreKeptOnceEach) {
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    std::string user = store.createAnonymousUser("default", "default");
    EXPECT_TRUE(store.subscribe(user, "SCORE_TIER_2"));
    EXPECT_TRUE(store.subscribe(user, "SCORE_TIER_1"));
    EXPECT_TRUE(store.subscribe(user, "SCORE_TIER_2"));
    // Subscribed as 2, 1, 2 and returned as 1, 2: the repeated call succeeds without adding a row,
    // and the list is ordered by name, not by time of subscribing.
    EXPECT_EQ(store.channels(user), (std::vector<std::string>{"SCORE_TIER_1", "SCORE_TIER_2"}));
    EXPECT_TRUE(store.channels("someone else").empty());
}

TEST_F(DesktopStoreTest, TheLeaderboardRanksLocalPlayersByTheAskedMember) {
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    // Makes a user with a game object and, unless `key` is null, one saved score. Cid gets a null
    // key to stand for a player who has never saved the ranked member.
    auto player = [&](const std::string& profile, const char* key, DesktopValue score) {
        std::string id = store.createAnonymousUser(profile, profile);
        int64_t object = store.createGameObject(id, "Lumerith");
        if (key) {
            EXPECT_TRUE(store.saveFields(object, {{key, score}}));
        }
        return id;
    };
    std::string ann = player("Ann", "grandTotalScore", DesktopValue::ofInt(500));
    std::string ben = player("Ben", "grandTotalScore", DesktopValue::ofInt(15000));
    std::string cid = player("Cid", nullptr, DesktopValue());
    std::string dot = player("Dot", "grandTotalScore", DesktopValue::ofInt(500));
    // A player of another game object class is not on this board.
    std::string eve = store.createAnonymousUser("Eve", "Eve");
    // 99999 is higher than Ben's 15000, so Eve would take first place if the board ignored the
    // class.
    store.saveFields(store.createGameObject(eve, "Other"), {{"grandTotalScore", DesktopValue::ofInt(99999)}});

    std::vector<DesktopStore::BoardRow> rows = store.leaderboard("Lumerith", "grandTotalScore", false, 100);
    // Five users exist but four are on the board. Cid counts among them, with a missing score read
    // as 0 and ranked last.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "Ben");
    EXPECT_EQ(rows[0].score, "15000");
    // Equal scores: the older player first.
    EXPECT_EQ(rows[1].userId, ann);
    EXPECT_EQ(rows[2].userId, dot);
    EXPECT_EQ(rows[3].userId, cid);
    EXPECT_EQ(rows[3].score, "0");
    EXPECT_EQ(rows[0].playerId, ben) << "unlinked players are known by their user id";

    // Another key ranks differently; the limit cuts from the bottom.
    store.saveFields(store.findGameObject(cid, "Lumerith"), {{"HighScore", DesktopValue::ofInt(7)}});
    // Cid, last on the other board, leads this one: 7 beats the players who have no HighScore, and
    // the limit of 1 leaves just that row.
    rows = store.leaderboard("Lumerith", "HighScore", false, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].userId, cid);

    // The Facebook board holds the linked players only, under their Facebook ids.
    ASSERT_TRUE(store.linkFacebook(ann, "100001", "Ann Facebook"));
    rows = store.leaderboard("Lumerith", "grandTotalScore", true, 100);
    // Ann is the only linked player, so Ben's higher score does not appear. Her row now carries
    // the name given when linking instead of her profile name.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].playerId, "100001");
    EXPECT_EQ(rows[0].name, "Ann Facebook");
}

// One row of the damage table: `what` labels a failure in the trace, and `make` is a plain
// function pointer, so the makers below cannot capture state.
struct Damage {
    const char* what;
    // Writes the bad file at `path`.
    void (*make)(const std::string& path);
};

void garbage(const std::string& path) {
    writeFile(path, std::string(8192, 'x') + "not a database at all");
}
// The count-and-character constructor is needed for the zero bytes; the file comes to 4096 + 4 =
// 4100 bytes.
void zeros(const std::string& path) {
    writeFile(path, std::string(4096, '\0') + "tail");
}
// A perfectly sound SQLite file that simply isn't the store's: its table is unknown and its
// user_version is still 0. Being readable is therefore not enough for a file to be kept.
void foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE recipes(name TEXT); INSERT INTO recipes VALUES('soup');", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}
// Starts from a real record, so the damage is confined to the header. The inner block ends the
// store before the bytes are read back and rewritten.
void scribbledHeader(const std::string& path) {
    {
        DesktopStore store;
        store.open(path);
        std::string id = store.createAnonymousUser("default", "default");
        store.saveFields(store.createGameObject(id, "Lumerith"), {{"CoinCount", DesktopValue::ofInt(9)}});
    }
    std::string bytes = readFile(path);
    // The first 16 bytes of a SQLite file hold its format signature; without it the rest is not
    // recognised as a database, though the pages are intact.
    for (size_t i = 0; i < 16 && i < bytes.size(); ++i) bytes[i] = '#';
    writeFile(path, bytes);
}

TEST_F(DesktopStoreTest, ADamagedFileIsMovedAsideNamedInTheLogAndAFreshRecordStarts) {
    const Damage damages[] = {
        {"garbage", &garbage},
        {"zeros", &zeros},
        {"foreign database", &foreignDatabase},
        {"scribbled header", &scribbledHeader},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::error_code ec;
        // Clears what the previous round left, including the moved file and any write-ahead log,
        // so that a leftover log cannot be paired with the next damaged file.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path(), ec);
        d.make(path_);
        const std::string original = readFile(path_);

        LogCatcher log;
        DesktopStore store;
        EXPECT_TRUE(store.open(path_));
        EXPECT_TRUE(store.isPersistent());
        ASSERT_FALSE(store.movedAsidePath().empty());
        EXPECT_TRUE(readFile(store.movedAsidePath()) == original)
            << "the damaged bytes are kept as they were";
        // The three texts must occur in the same error line: where the file was, where it went,
        // and that a new record begins.
        EXPECT_TRUE(log.anyErrorContains(path_, store.movedAsidePath(), "fresh record"))
            << testing::PrintToString(log.errors);

        // The fresh record works and survives.
        std::string id = store.createAnonymousUser("default", "default");
        ASSERT_FALSE(id.empty());
        store.close();
        DesktopStore again;
        // A second open shows that the replacement is itself accepted and not moved aside in its
        // turn.
        ASSERT_TRUE(again.open(path_));
        EXPECT_TRUE(again.movedAsidePath().empty());
        EXPECT_EQ(again.userForProfile("default"), id);
    }
}

TEST_F(DesktopStoreTest, TwoDamagedFilesInOneSecondGetTwoDifferentPlaces) {
    garbage(path_);
    DesktopStore first;
    ASSERT_TRUE(first.open(path_));
    first.close();
    // Overwrites the fresh database the first store created, so the same path is damaged twice in
    // quick succession. The first file must survive the second move.
    garbage(path_);
    DesktopStore second;
    ASSERT_TRUE(second.open(path_));
    EXPECT_NE(first.movedAsidePath(), second.movedAsidePath());
    EXPECT_TRUE(fs::exists(first.movedAsidePath()));
    EXPECT_TRUE(fs::exists(second.movedAsidePath()));
}

TEST_F(DesktopStoreTest, ARecordFromANewerBuildIsLeftUntouchedAndThisRunPlaysFromMemory) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        // The test depends on 99 being above kSchemaVersion.
        sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string original = readFile(path_);
    LogCatcher log;
    DesktopStore store;
    // False here means the file is not in use, not that the store is unusable: it is open in
    // memory, as the user created below shows.
    EXPECT_FALSE(store.open(path_));
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_TRUE(log.anyErrorContains("newer build", path_, "memory"));
    EXPECT_NE(store.createAnonymousUser("default", "default"), "") << "still playable";
    store.close();
    EXPECT_TRUE(readFile(path_) == original) << "the newer record was changed";
}

TEST_F(DesktopStoreTest, ARecordOfTheFirstLayoutGainsThePurchasesAndKeepsItsPlayer) {
    {
        // A record as the first desktop builds wrote it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        // The old layout is spelled out as fixed text so that it stays the same when the store's
        // own schema changes. It has no table for purchases, and its one user, u1, holds the
        // "default" profile.
        const char* v1 =
            "CREATE TABLE users(id TEXT PRIMARY KEY, profile TEXT UNIQUE, facebook_id TEXT,"
            "  display_name TEXT NOT NULL DEFAULT '', created INTEGER NOT NULL);"
            "CREATE TABLE user_fields(user_id TEXT NOT NULL REFERENCES users(id), key TEXT NOT NULL,"
            "  type TEXT NOT NULL, value, PRIMARY KEY(user_id, key));"
            "CREATE TABLE game_objects(id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL REFERENCES"
            "  users(id), class_name TEXT NOT NULL, created INTEGER NOT NULL, updated INTEGER NOT NULL,"
            "  UNIQUE(user_id, class_name));"
            "CREATE TABLE object_fields(object_id INTEGER NOT NULL REFERENCES game_objects(id), key TEXT NOT "
            "NULL,"
            "  type TEXT NOT NULL, value, PRIMARY KEY(object_id, key));"
            "CREATE TABLE channels(user_id TEXT NOT NULL REFERENCES users(id), channel TEXT NOT NULL,"
            "  PRIMARY KEY(user_id, channel));"
            "INSERT INTO users VALUES('u1', 'default', NULL, 'Old Timer', 5);"
            "PRAGMA user_version=1;";
        ASSERT_EQ(sqlite3_exec(db, v1, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_EQ(store.userForProfile("default"), "u1");
    // The upgrade happens inside open, in the same file: the version has risen from 1 and u1 is
    // still found by profile.
    EXPECT_EQ(rawQuery("PRAGMA user_version"), std::to_string(DesktopStore::kSchemaVersion));
    const std::string token = store.recordPurchase("default", "duvovo.coins.pouch");
    ASSERT_FALSE(token.empty());
    ASSERT_EQ(store.unfinishedPurchases("default").size(), 1u);
    EXPECT_EQ(store.unfinishedPurchases("default")[0].product, "duvovo.coins.pouch");
    EXPECT_TRUE(store.finishPurchase("default", token));
    // The token is spent by the first call, so repeating it reports false and a purchase cannot be
    // finished twice.
    EXPECT_FALSE(store.finishPurchase("default", token)) << "finished once";
    EXPECT_TRUE(store.unfinishedPurchases("default").empty());
}

TEST_F(DesktopStoreTest, AnUnreachableFolderGivesAWorkingStoreInMemory) {
    LogCatcher log;
    DesktopStore store;
    EXPECT_FALSE(store.open(dir_ + "/no/such/folder/duvovo.sqlite"));
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.isPersistent());
    std::string id = store.createAnonymousUser("default", "default");
    EXPECT_NE(id, "");
    EXPECT_NE(store.createGameObject(id, "Lumerith"), 0);
    EXPECT_TRUE(log.anyErrorContains("no/such/folder", "memory"));
}

TEST_F(DesktopStoreTest, AClosedStoreRefusesQuietly) {
    DesktopStore store;
    // Never opened at all, so each call has to return its failure value: an empty id, false, or an
    // empty list.
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.createAnonymousUser("default", "default"), "");
    EXPECT_FALSE(store.saveFields(1, {{"a", DesktopValue::ofInt(1)}}));
    std::map<std::string, DesktopValue> out;
    EXPECT_FALSE(store.loadFields(1, out));
    EXPECT_TRUE(store.leaderboard("Lumerith", "grandTotalScore", false, 10).empty());
}

// A process killed in the middle of a large write: what was committed before is all there, and
// nothing of the interrupted write.
TEST_F(DesktopStoreTest, AKillInTheMiddleOfAWriteLosesNothingSavedBefore) {
    std::string user;
    int64_t object = 0;
    {
        DesktopStore store;
        ASSERT_TRUE(store.open(path_));
        user = store.createAnonymousUser("default", "default");
        object = store.createGameObject(user, "Lumerith");
        ASSERT_TRUE(store.saveFields(object, {{"CoinCount", DesktopValue::ofInt(777)}}));
    }
    // The parent's store went out of scope before this point, because a SQLite connection must not
    // be carried across a fork. The child opens its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit with a code per failed step, which skips the exit handlers
    // inherited from the test program; the parent prints the code if the kill never came.
    if (child == 0) {
        DesktopStore store;
        if (!store.open(path_)) _exit(3);
        if (!store.saveFields(object, {{"HighScore", DesktopValue::ofInt(4321)}})) _exit(4);
        // An unfinished write big enough to spill into the journal, then the kill.
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        // A one-page cache forces changed pages out to the log before any commit. BEGIN IMMEDIATE
        // takes the write lock at once, and no COMMIT ever follows.
        sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        std::string blob(2000, 'z');
        // 400 rows of 2000 bytes are about 800,000 bytes, far more than the cache can hold back.
        for (int i = 0; i < 400; ++i) {
            std::string sql = "INSERT OR REPLACE INTO object_fields VALUES(" + std::to_string(object) +
                              ", 'k" + std::to_string(i) + "', 'string', '" + blob + "')";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        // Touches a value that was committed earlier, inside the same open transaction: if the
        // unfinished write leaked, CoinCount would read 0 instead of 777.
        sqlite3_exec(db, "UPDATE object_fields SET value = 0 WHERE key = 'CoinCount'", nullptr, nullptr,
                     nullptr);
        // SIGKILL cannot be caught, so no destructor runs and neither connection is closed.
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // SQLite normally removes this log when the last connection closes cleanly, so its presence
    // confirms that the next open has to recover from it.
    EXPECT_TRUE(fs::exists(path_ + "-wal"));

    DesktopStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_TRUE(store.movedAsidePath().empty());
    std::map<std::string, DesktopValue> fields;
    ASSERT_TRUE(store.loadFields(object, fields));
    // Exact equality rules out both kinds of error: HighScore, committed just before the kill,
    // must be present, and none of k0 to k399 may be.
    EXPECT_EQ(fields, (std::map<std::string, DesktopValue>{{"CoinCount", DesktopValue::ofInt(777)},
                                                           {"HighScore", DesktopValue::ofInt(4321)}}));
}

}  // namespace
