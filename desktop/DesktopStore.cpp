// The desktop store over SQLite. Sections: statement helpers, opening and repair, users, game
// objects, channels, leaderboards, ids.

#include "desktop/DesktopStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {

// ---- statement helpers ---------------------------------------------------------------------------

// Statements kept compiled, per connection and text: the record's reads and saves run the same few
// again and again. One that is in use is not handed out a second time.
struct KeptStatement {
    // Finalized by forgetStatements when the connection closes, or by the Stmt still using it once
    // the entry is orphaned.
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
    // Its connection closed while it was in use: the user finalizes it.
    bool orphaned = false;
};
using StatementKey = std::pair<sqlite3*, std::string>;

// The connection comes first in the key, so all entries of one connection lie next to each other
// in the map. Entries are shared pointers because a Stmt may still hold one after forgetStatements
// has erased it from the map.
std::map<StatementKey, std::shared_ptr<KeptStatement>>& keptStatements() {
    static std::map<StatementKey, std::shared_ptr<KeptStatement>> kept;
    return kept;
}

// Before a connection closes: its kept statements go with it (one in use, when its user is done).
void forgetStatements(sqlite3* db) {
    auto& kept = keptStatements();
    // An empty text sorts before any other, so the search lands on the connection's first entry,
    // and the walk ends at the first key of another connection.
    for (auto it = kept.lower_bound({db, std::string()}); it != kept.end() && it->first.first == db;) {
        if (it->second->inUse) {
            // A statement in use cannot be finalized here, as its Stmt will still touch it. The
            // mark passes that duty to the Stmt's destructor.
            it->second->orphaned = true;
        } else {
            sqlite3_finalize(it->second->stmt);
        }
        it = kept.erase(it);
    }
}

// One prepared statement; every outside value goes in through bind().
class Stmt {
public:
    // Takes one of three ways. An idle kept statement is reused; a text not seen before on this
    // connection is compiled and kept; a text whose kept statement is in use is compiled a second
    // time for this object alone, and `kept_` stays null. The last way lets two objects with the
    // same text run at once without disturbing each other's rows.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (db_) {
            auto& kept = keptStatements();
            auto it = kept.find({db_, sql});
            if (it != kept.end() && !it->second->inUse) {
                kept_ = it->second;
                kept_->inUse = true;
                // Comes back reset and with nothing bound, because the destructor of its last user
                // left it so.
                stmt_ = kept_->stmt;
                rc_ = SQLITE_OK;
                return;
            }
            rc_ = sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr);
            // A text that already has an entry is not stored again; that entry belongs to the Stmt
            // using it now.
            if (rc_ == SQLITE_OK && stmt_ && it == kept.end()) {
                kept_ = std::make_shared<KeptStatement>(KeptStatement{stmt_, true, false});
                kept.emplace(StatementKey{db_, sql}, kept_);
            }
        }
        if (rc_ != SQLITE_OK)
            ENGINE_LOG_ERROR("desktop store: cannot prepare \"%s\": %s", sql,
                             db_ ? sqlite3_errmsg(db_) : "no database");
    }
    ~Stmt() {
        // A private statement or an orphaned one has no cache entry to go back to, so it ends
        // here. After a failed prepare `stmt_` is null, which sqlite3_finalize accepts.
        if (!kept_ || kept_->orphaned) {
            sqlite3_finalize(stmt_);
            return;
        }
        // Ready for the next use, with nothing of this one left bound and no read left open.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        kept_->inUse = false;
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // False also without a connection, since `rc_` starts as an error. The binds then do nothing
    // and step() answers SQLITE_MISUSE, so callers may chain calls and test just the result.
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }

    // Parameters count from 1, while the columns read below count from 0. SQLITE_TRANSIENT makes
    // SQLite copy the text, so a temporary string, such as the type name in saveFields, may be
    // passed. The explicit length keeps zero bytes inside the text.
    Stmt& bind(int i, const std::string& s) {
        if (ok()) sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& bind(int i, int64_t v) {
        if (ok()) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    // A Bool is stored as an integer, and the type column beside it is what tells the two apart on
    // reading. The `value` columns are declared without a type, so SQLite keeps integers, doubles
    // and text as they were bound.
    Stmt& bindValue(int i, const DesktopValue& v) {
        if (!ok()) return *this;
        switch (v.type()) {
            case DesktopValue::Type::Int:
            case DesktopValue::Type::Bool:
                sqlite3_bind_int64(stmt_, i, v.intPart());
                break;
            case DesktopValue::Type::Double:
                sqlite3_bind_double(stmt_, i, v.doublePart());
                break;
            case DesktopValue::Type::String:
                bind(i, v.stringPart());
                break;
        }
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() {
        if (!ok()) return SQLITE_MISUSE;
        return sqlite3_step(stmt_);
    }
    // Runs a statement that returns no rows.
    bool run(const char* what) {
        int rc = step();
        // A row counts as success too, but the statement is stepped just once, so this suits
        // writes and not queries whose rows matter.
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        ENGINE_LOG_ERROR("desktop store: %s failed: %s", what, db_ ? sqlite3_errmsg(db_) : "no database");
        return false;
    }

    std::string text(int col) const {
        // The text has to be fetched before the byte count, because the fetch may convert the
        // column and change its length. A NULL column reads as an empty string.
        const unsigned char* t = sqlite3_column_text(stmt_, col);
        int n = sqlite3_column_bytes(stmt_, col);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
    }
    int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    // Ask this before reading the column in another form: SQLite leaves the reported type
    // undefined after a conversion.
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

    // A (type, value) column pair read back into a value; false for a type this build does not know.
    bool value(int typeCol, int valueCol, DesktopValue& out) const {
        DesktopValue::Type type;
        // The stored type name decides how the value column is read; on an unknown name `out`
        // keeps what it held.
        if (!DesktopValue::typeFromName(text(typeCol), type)) return false;
        switch (type) {
            case DesktopValue::Type::Int:
                out = DesktopValue::ofInt(sqlite3_column_int64(stmt_, valueCol));
                return true;
            case DesktopValue::Type::Bool:
                out = DesktopValue::ofBool(sqlite3_column_int64(stmt_, valueCol) != 0);
                return true;
            case DesktopValue::Type::Double:
                out = DesktopValue::ofDouble(sqlite3_column_double(stmt_, valueCol));
                return true;
            case DesktopValue::Type::String:
                out = DesktopValue::ofString(text(valueCol));
                return true;
        }
        return false;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::shared_ptr<KeptStatement> kept_;
    int rc_ = SQLITE_ERROR;
};

// BEGIN IMMEDIATE … COMMIT, rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {
        // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and
        // not halfway through the changes.
        started_ = db_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!started_)
            ENGINE_LOG_ERROR("desktop store: cannot start a write: %s",
                             db_ ? sqlite3_errmsg(db_) : "no database");
    }
    ~Transaction() {
        // Lets a caller give up a write with a plain return. Declare the transaction before the
        // statements of its scope: they are then destroyed, and so reset, before the rollback
        // runs.
        if (started_ && !done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool started() const { return started_; }
    bool commit() {
        if (!started_) return false;
        // A failed commit leaves `done_` false, so the destructor still rolls back.
        done_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!done_) ENGINE_LOG_ERROR("desktop store: cannot commit a write: %s", sqlite3_errmsg(db_));
        return done_;
    }

private:
    sqlite3* db_;
    bool started_ = false;
    bool done_ = false;
};

// Layout steps: entry k takes a file from version k to k + 1. A new layout is one more entry here.
const char* const kMigrations[] = {
    // 0 → 1
    "CREATE TABLE users("
    "  id TEXT PRIMARY KEY,"
    "  profile TEXT UNIQUE,"
    "  facebook_id TEXT,"
    "  display_name TEXT NOT NULL DEFAULT '',"
    "  created INTEGER NOT NULL);"
    "CREATE TABLE user_fields("
    "  user_id TEXT NOT NULL REFERENCES users(id),"
    "  key TEXT NOT NULL,"
    "  type TEXT NOT NULL,"
    "  value,"
    "  PRIMARY KEY(user_id, key));"
    "CREATE TABLE game_objects("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  user_id TEXT NOT NULL REFERENCES users(id),"
    "  class_name TEXT NOT NULL,"
    "  created INTEGER NOT NULL,"
    "  updated INTEGER NOT NULL,"
    "  UNIQUE(user_id, class_name));"
    "CREATE TABLE object_fields("
    "  object_id INTEGER NOT NULL REFERENCES game_objects(id),"
    "  key TEXT NOT NULL,"
    "  type TEXT NOT NULL,"
    "  value,"
    "  PRIMARY KEY(object_id, key));"
    "CREATE TABLE channels("
    "  user_id TEXT NOT NULL REFERENCES users(id),"
    "  channel TEXT NOT NULL,"
    "  PRIMARY KEY(user_id, channel));",
    // 1 → 2: purchases paid through the billing stand-in, kept until the game finishes them.
    "CREATE TABLE purchases("
    "  token TEXT PRIMARY KEY,"
    "  profile TEXT NOT NULL,"
    "  product TEXT NOT NULL,"
    "  created INTEGER NOT NULL,"
    "  finished INTEGER NOT NULL DEFAULT 0);",
    // 2 → 3: the game server's sign-in per server and profile, and the saves waiting to reach it.
    "CREATE TABLE server_sessions("
    "  server TEXT NOT NULL,"
    "  profile TEXT NOT NULL,"
    "  anonymous_id TEXT NOT NULL DEFAULT '',"
    "  user_id TEXT NOT NULL DEFAULT '',"
    "  session_token TEXT NOT NULL DEFAULT '',"
    "  installation_id TEXT NOT NULL DEFAULT '',"
    "  PRIMARY KEY(server, profile));"
    "CREATE TABLE server_outbox("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  server TEXT NOT NULL,"
    "  profile TEXT NOT NULL,"
    "  request_id TEXT NOT NULL UNIQUE,"
    "  method TEXT NOT NULL,"
    "  path TEXT NOT NULL,"
    "  body TEXT NOT NULL,"
    "  created INTEGER NOT NULL);",
};
// Ties the list to the version number: prepareSchema indexes it by version, so a step without a
// raised version would not run, and a raised version without a step would read past the end.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == DesktopStore::kSchemaVersion,
              "one layout step per schema version");

// Touches every column this build reads or writes, so a file with a foreign layout shows at open.
const char* const kLayoutProbes[] = {
    "SELECT id, profile, facebook_id, display_name, created FROM users LIMIT 0",
    "SELECT user_id, key, type, value FROM user_fields LIMIT 0",
    "SELECT id, user_id, class_name, created, updated FROM game_objects LIMIT 0",
    "SELECT object_id, key, type, value FROM object_fields LIMIT 0",
    "SELECT user_id, channel FROM channels LIMIT 0",
    "SELECT token, profile, product, created, finished FROM purchases LIMIT 0",
    ("SELECT server, profile, anonymous_id, user_id, session_token, installation_id FROM server_sessions "
     "LIMIT 0"),
    "SELECT seq, server, profile, request_id, method, path, body, created FROM server_outbox LIMIT 0",
};

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

int64_t nowSeconds() {
    return engine::Clock::now().seconds;
}

// Codes that mean the file itself is bad, as opposed to busy, locked or unreachable.
bool isDamage(int code) {
    // The low byte of an extended code is the primary one: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Reads the (key, type, value) rows of a member table into `out`; a member of an unknown type is
// skipped with a log line. `what` names the owner in the log ("user", "game object").
bool readMembers(Stmt& s, sqlite3* db, const char* what, std::map<std::string, DesktopValue>& out) {
    // Expects the query to select key, type and value in that order, as columns 0, 1 and 2.
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
        DesktopValue v;
        if (s.value(1, 2, v)) {
            out[s.text(0)] = v;
        } else {
            ENGINE_LOG_ERROR("desktop store: %s member \"%s\" has unknown type \"%s\"; skipped", what,
                             s.text(0).c_str(), s.text(1).c_str());
        }
    }
    // The loop ends on anything but a row, so the end of the data and a read error are told apart
    // here. After an error `out` may hold the members read so far.
    if (rc != SQLITE_DONE) {
        ENGINE_LOG_ERROR("desktop store: reading the %s failed: %s", what, sqlite3_errmsg(db));
        return false;
    }
    return true;
}

}  // namespace

struct DesktopStore::Db {
    sqlite3* handle = nullptr;
    // SQLite may hand out a connection even when opening fails, and that one has to be closed as
    // well, so openAt gives the handle to this owner from the start.
    ~Db() {
        if (!handle) return;
        // Must come before the close. The cache is keyed by the connection's address, and a later
        // connection may get the same address and would find statements that belong to this one.
        forgetStatements(handle);
        // The v2 close puts off the real end until the last statement is finalized, which an
        // orphaned one needs.
        sqlite3_close_v2(handle);
    }
};

DesktopStore::DesktopStore() = default;

DesktopStore::~DesktopStore() {
    close();
}

// ---- opening and repair --------------------------------------------------------------------------

bool DesktopStore::exec(const char* sql) {
    if (!db_ || !db_->handle) return false;
    char* err = nullptr;
    if (sqlite3_exec(db_->handle, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        ENGINE_LOG_ERROR("desktop store: \"%s\" failed: %s", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Returns true just when the record lives in the file at `path`. On false the store may still be
// open, on an empty record in memory, so isOpen() and the return value answer different questions.
// A file reported as damaged is moved aside and the opening tried once more; any other problem
// leaves the file where it is.
bool DesktopStore::open(const std::string& path) {
    close();
    path_ = path;
    movedAside_.clear();
    std::string problem;
    if (openAt(path, problem)) {
        persistent_ = true;
        return true;
    }
    // The prefix is the signal from openAt and prepareSchema that the file may be moved; a
    // reworded problem text must keep it.
    const bool damaged = problem.rfind("damaged:", 0) == 0;
    // The 9 characters cut off are "damaged: " with its space. The failed openAt has already
    // closed its connection, so the file is not held open by this store while it is renamed.
    if (damaged && fileExists(path) && moveAside(problem.substr(9))) {
        std::string again;
        // The old file is gone from this path, so SQLite creates a new one and prepareSchema
        // builds the layout from step 0.
        if (openAt(path, again)) {
            persistent_ = true;
            return true;
        }
        problem = again;
    }
    // Nothing on disk can be used: keep the game playable and say that nothing will be kept.
    ENGINE_LOG_ERROR("desktop store: cannot use %s (%s); this run keeps its record in memory only",
                     path.c_str(), problem.c_str());
    std::string ignored;
    // A database in memory starts empty, so it goes through the same checks and layout steps as a
    // new file.
    if (!openAt(":memory:", ignored)) {
        close();
        return false;
    }
    persistent_ = false;
    return false;
}

// Opens and checks one file. `problem` starts with "damaged:" when the file itself is at fault.
bool DesktopStore::openAt(const std::string& path, std::string& problem) {
    // An earlier connection closes first, so after a failure the store is closed rather than left
    // on the old file.
    db_.reset();
    auto db = std::make_unique<Db>();
    // Creates the file when it is missing. SQLite reads the contents late, so a file that is no
    // database can get through here and fail at the check below.
    int rc = sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        problem = (isDamage(rc) ? "damaged: " : "") +
                  std::string(db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_extended_result_codes(db->handle, 1);
    // Two windows on one record wait for each other instead of failing at once.
    sqlite3_busy_timeout(db->handle, 2000);
    // From here on the members that work through `db_`, such as exec(), can be used; the failures
    // below have to take it back with a reset.
    db_ = std::move(db);

    {
        Stmt check(db_->handle, "PRAGMA quick_check");
        int step = check.ok() ? check.step() : SQLITE_ERROR;
        if (!check.ok() || step != SQLITE_ROW) {
            int code = sqlite3_extended_errcode(db_->handle);
            // The message belongs to the connection, so it is copied before the reset.
            problem = (isDamage(code) ? "damaged: " : "") + std::string(sqlite3_errmsg(db_->handle));
            // `check` may still hold its statement while the connection closes. forgetStatements
            // then marks the statement orphaned, and `check` finalizes it on leaving the block.
            db_.reset();
            return false;
        }
        // A sound file gives the single row "ok"; otherwise the rows describe faults, and the
        // first goes into the problem text.
        if (check.text(0) != "ok") {
            problem = "damaged: integrity check says " + check.text(0);
            db_.reset();
            return false;
        }
    }
    if (!prepareSchema(path, problem)) {
        db_.reset();
        return false;
    }
    return true;
}

// Reads and judges before it writes: version first, then whether a file without a version is
// empty, and after that the journal mode, the layout steps and the probes. Changing this order
// could alter a file that is not a record of this program.
bool DesktopStore::prepareSchema(const std::string& path, std::string& problem) {
    sqlite3* h = db_->handle;
    int version = 0;
    {
        Stmt v(h, "PRAGMA user_version");
        if (!v.ok() || v.step() != SQLITE_ROW) {
            problem = "damaged: cannot read the layout version";
            return false;
        }
        version = static_cast<int>(v.integer(0));
    }
    // The problem carries no "damaged:" prefix, so open() does not move the file and falls back to
    // memory.
    if (version > kSchemaVersion) {
        // A newer build's record is not ours to move or rewrite.
        problem = "written by a newer build (layout " + std::to_string(version) + ", this build knows " +
                  std::to_string(kSchemaVersion) + "); left untouched";
        return false;
    }
    // Version 0 is what a new file reports, and also a database that never set a version. Tables
    // in it mean the second case, and the layout steps must not run on it.
    if (version == 0) {
        Stmt tables(h, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
        if (!tables.ok() || tables.step() != SQLITE_ROW || tables.integer(0) != 0) {
            problem = "damaged: a database that is not a Duvovo record";
            return false;
        }
    }
    // Only a file known to be ours is changed: the journal mode is written into its header.
    if (path != ":memory:") {
        Stmt wal(h, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || wal.step() != SQLITE_ROW || wal.text(0) != "wal")
            ENGINE_LOG_WARN("desktop store: WAL journal unavailable for %s; saves stay atomic all the same",
                            path.c_str());
    }
    // FULL: a save that returned has reached the disk, not only the page cache.
    exec("PRAGMA synchronous=FULL");
    // Holds for one connection, so it is set at each opening, and it has no effect inside a
    // transaction, so it must come before the layout steps. The REFERENCES clauses of the tables
    // are checked because of it.
    exec("PRAGMA foreign_keys=ON");
    if (version < kSchemaVersion) {
        // The steps and the new version number commit together; a failure in between rolls back to
        // the old layout with its old number, and the next opening starts from there.
        Transaction tx(h);
        if (!tx.started()) {
            problem = "cannot write the layout";
            return false;
        }
        // A file at version 1 runs entries 1 and 2 and ends at version 3; a new file runs them
        // from entry 0.
        for (int step = version; step < kSchemaVersion; ++step) {
            if (!exec(kMigrations[step])) {
                problem = "cannot write the layout";
                return false;
            }
        }
        std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
        if (!exec(setVersion.c_str()) || !tx.commit()) {
            problem = "cannot write the layout";
            return false;
        }
    }
    for (const char* probe : kLayoutProbes) {
        sqlite3_stmt* s = nullptr;
        // Preparing is enough to make SQLite look up the table and column names; nothing is
        // stepped. The direct call keeps these one-time texts out of the statement cache.
        int rc = sqlite3_prepare_v2(h, probe, -1, &s, nullptr);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) {
            problem = std::string("damaged: layout does not match (") + sqlite3_errmsg(h) + ")";
            return false;
        }
    }
    return true;
}

bool DesktopStore::moveAside(const std::string& why) {
    // With a clock reading of 1000 the file becomes "….damaged-1000", or "….damaged-1000-2" when
    // that name is taken, so an earlier damaged record is not overwritten.
    std::string base = path_ + ".damaged-" + std::to_string(nowSeconds());
    std::string target = base;
    for (int n = 2; fileExists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        ENGINE_LOG_ERROR("desktop store: %s is damaged (%s) and could not be moved to %s", path_.c_str(),
                         why.c_str(), target.c_str());
        return false;
    }
    // The journal belongs to the damaged file; it must not be replayed into the fresh one.
    std::string wal = path_ + "-wal";
    if (fileExists(wal)) std::rename(wal.c_str(), (target + "-wal").c_str());
    // Just an index into the journal, which SQLite rebuilds when needed, so it is deleted and not
    // moved along.
    std::remove((path_ + "-shm").c_str());
    movedAside_ = target;
    ENGINE_LOG_ERROR("desktop store: %s is damaged (%s); moved it to %s and started a fresh record",
                     path_.c_str(), why.c_str(), target.c_str());
    return true;
}

void DesktopStore::close() {
    // May be called again on a closed store. `path_` and `movedAside_` stay, so what happened at
    // the last opening can still be read afterwards.
    db_.reset();
    persistent_ = false;
}

bool DesktopStore::isOpen() const {
    return db_ && db_->handle;
}

// ---- users ---------------------------------------------------------------------------------------

std::string DesktopStore::userForProfile(const std::string& profile) {
    if (!isOpen()) return {};
    Stmt s(db_->handle, "SELECT id FROM users WHERE profile = ?1");
    s.bind(1, profile);
    // An empty string means that no user has this profile, or that the read failed.
    return s.step() == SQLITE_ROW ? s.text(0) : std::string();
}

// The profile column is unique, so a profile that still has a user makes the insert fail and gives
// an empty id; detachUser has to free it first. A random id that is already taken is refused by
// the primary key in the same way.
std::string DesktopStore::createAnonymousUser(const std::string& profile, const std::string& displayName) {
    if (!isOpen()) return {};
    std::string id = randomId(10);
    Stmt s(db_->handle,
           "INSERT INTO users(id, profile, facebook_id, display_name, created) VALUES(?1, ?2, NULL, ?3, ?4)");
    s.bind(1, id).bind(2, profile).bind(3, displayName).bind(4, nowSeconds());
    return s.run("creating a user") ? id : std::string();
}

bool DesktopStore::findUser(const std::string& id, User& out) {
    if (!isOpen()) return false;
    Stmt s(db_->handle, "SELECT id, profile, facebook_id, display_name, created FROM users WHERE id = ?1");
    s.bind(1, id);
    // `out` is written just when a row was found. A NULL profile (detached) or Facebook id (not
    // linked) reads as an empty string.
    if (s.step() != SQLITE_ROW) return false;
    out.id = s.text(0);
    out.profile = s.text(1);
    out.facebookId = s.text(2);
    out.displayName = s.text(3);
    out.created = s.integer(4);
    return true;
}

// Accepts either kind of id that leaderboard() gives out as `playerId`. If "77" is the Facebook id
// of one user and the own id of another, the comparison in ORDER BY gives 1 for the first and 0 or
// NULL for the second, so the Facebook match comes first and LIMIT keeps it.
bool DesktopStore::findUserByPlayerId(const std::string& playerId, User& out) {
    if (!isOpen() || playerId.empty()) return false;
    Stmt s(db_->handle,
           "SELECT id, profile, facebook_id, display_name, created FROM users"
           " WHERE facebook_id = ?1 OR id = ?1 ORDER BY facebook_id = ?1 DESC LIMIT 1");
    s.bind(1, playerId);
    if (s.step() != SQLITE_ROW) return false;
    out.id = s.text(0);
    out.profile = s.text(1);
    out.facebookId = s.text(2);
    out.displayName = s.text(3);
    out.created = s.integer(4);
    return true;
}

// Frees the profile for a new user while the old user's row, fields and game objects stay. Many
// users can be detached at once, since a UNIQUE column accepts any number of NULLs. An unknown id
// changes nothing and still returns true.
bool DesktopStore::detachUser(const std::string& id) {
    if (!isOpen()) return false;
    Stmt s(db_->handle, "UPDATE users SET profile = NULL WHERE id = ?1");
    s.bind(1, id);
    return s.run("logging out");
}

bool DesktopStore::linkFacebook(const std::string& id, const std::string& facebookId,
                                const std::string& name) {
    if (!isOpen()) return false;
    Stmt s(db_->handle, "UPDATE users SET facebook_id = ?2, display_name = ?3 WHERE id = ?1");
    s.bind(1, id).bind(2, facebookId).bind(3, name);
    // An UPDATE that matches no row is no error in SQLite, so the count of changed rows is what
    // shows a missing user.
    return s.run("linking Facebook") && sqlite3_changes(db_->handle) == 1;
}

// Writes the given keys and leaves the user's other stored fields alone. Either all of them are
// kept or none: a return inside the loop rolls back through the transaction. A user id that does
// not exist is refused by the foreign key; an empty map commits nothing and returns true.
bool DesktopStore::saveUserFields(const std::string& id, const std::map<std::string, DesktopValue>& fields) {
    if (!isOpen()) return false;
    Transaction tx(db_->handle);
    if (!tx.started()) return false;
    for (const auto& [key, value] : fields) {
        // Built anew in each pass, but the text is compiled once at most: the destructor gives the
        // statement back at the end of a pass and the next one takes it from the cache.
        Stmt s(db_->handle,
               "INSERT OR REPLACE INTO user_fields(user_id, key, type, value) VALUES(?1, ?2, ?3, ?4)");
        s.bind(1, id)
            .bind(2, key)
            .bind(3, std::string(DesktopValue::typeName(value.type())))
            .bindValue(4, value);
        if (!s.run("saving the user")) return false;
    }
    return tx.commit();
}

// Success with an empty map is the normal answer for a user without fields, and for an unknown id
// too.
bool DesktopStore::loadUserFields(const std::string& id, std::map<std::string, DesktopValue>& out) {
    out.clear();
    if (!isOpen()) return false;
    Stmt s(db_->handle, "SELECT key, type, value FROM user_fields WHERE user_id = ?1");
    s.bind(1, id);
    return readMembers(s, db_->handle, "user", out);
}

// ---- game objects --------------------------------------------------------------------------------

int64_t DesktopStore::findGameObject(const std::string& userId, const std::string& className) {
    if (!isOpen()) return 0;
    Stmt s(db_->handle, "SELECT id FROM game_objects WHERE user_id = ?1 AND class_name = ?2");
    s.bind(1, userId).bind(2, className);
    // 0 can stand for "none" because SQLite numbers these rows from 1.
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

// One object per user and class: the UNIQUE pair makes a second insert fail, which returns 0, so
// look with findGameObject first. `created` and `updated` start equal, as both take parameter 3.
int64_t DesktopStore::createGameObject(const std::string& userId, const std::string& className) {
    if (!isOpen()) return 0;
    Stmt s(db_->handle,
           "INSERT INTO game_objects(user_id, class_name, created, updated) VALUES(?1, ?2, ?3, ?3)");
    s.bind(1, userId).bind(2, className).bind(3, nowSeconds());
    if (!s.run("creating the game object")) return 0;
    // The id column is the table's rowid, so the last inserted rowid is the new object's id.
    return sqlite3_last_insert_rowid(db_->handle);
}

bool DesktopStore::loadFields(int64_t objectId, std::map<std::string, DesktopValue>& out) {
    out.clear();
    if (!isOpen()) return false;
    Stmt s(db_->handle, "SELECT key, type, value FROM object_fields WHERE object_id = ?1");
    s.bind(1, objectId);
    return readMembers(s, db_->handle, "game object", out);
}

// Merges `fields` into the stored object: a key that is not passed keeps its old value. The time
// stamp is written first because that UPDATE also proves that the object exists.
bool DesktopStore::saveFields(int64_t objectId, const std::map<std::string, DesktopValue>& fields) {
    if (!isOpen()) return false;
    Transaction tx(db_->handle);
    if (!tx.started()) return false;
    Stmt touch(db_->handle, "UPDATE game_objects SET updated = ?2 WHERE id = ?1");
    touch.bind(1, objectId).bind(2, nowSeconds());
    // The count covers the latest write on the connection, so it has to be read before another
    // statement changes rows.
    if (!touch.run("saving the game object") || sqlite3_changes(db_->handle) != 1) {
        ENGINE_LOG_ERROR("desktop store: game object %lld does not exist; nothing saved",
                         static_cast<long long>(objectId));
        return false;
    }
    for (const auto& [key, value] : fields) {
        Stmt s(db_->handle,
               "INSERT OR REPLACE INTO object_fields(object_id, key, type, value) VALUES(?1, ?2, ?3, ?4)");
        s.bind(1, objectId)
            .bind(2, key)
            .bind(3, std::string(DesktopValue::typeName(value.type())))
            .bindValue(4, value);
        // Leaving here also undoes the new time stamp and the fields already written in this call.
        if (!s.run("saving the game object")) return false;
    }
    return tx.commit();
}

// ---- push channels -------------------------------------------------------------------------------

bool DesktopStore::subscribe(const std::string& userId, const std::string& channel) {
    if (!isOpen()) return false;
    // A repeated subscription is skipped and counts as success. IGNORE does not cover the foreign
    // key, so an unknown user still fails.
    Stmt s(db_->handle, "INSERT OR IGNORE INTO channels(user_id, channel) VALUES(?1, ?2)");
    s.bind(1, userId).bind(2, channel);
    return s.run("subscribing to a channel");
}

std::vector<std::string> DesktopStore::channels(const std::string& userId) {
    std::vector<std::string> out;
    if (!isOpen()) return out;
    Stmt s(db_->handle, "SELECT channel FROM channels WHERE user_id = ?1 ORDER BY channel");
    s.bind(1, userId);
    while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
    return out;
}

// ---- leaderboards --------------------------------------------------------------------------------

std::vector<DesktopStore::BoardRow> DesktopStore::leaderboard(const std::string& className,
                                                              const std::string& scoreKey, bool facebookOnly,
                                                              int limit) {
    std::vector<BoardRow> rows;
    if (!isOpen()) return rows;
    // The LEFT JOIN keeps players whose object lacks the score field; they rank as 0. The cast
    // makes scores compare as numbers whatever their stored type, so the text "10" ranks above the
    // integer 9. Equal scores go to the older user first, then by row order, which keeps the board
    // the same from one call to the next. A negative limit means no limit in SQLite.
    Stmt s(db_->handle,
           "SELECT u.id, u.facebook_id, u.display_name, f.type, f.value"
           "  FROM game_objects g JOIN users u ON u.id = g.user_id"
           "  LEFT JOIN object_fields f ON f.object_id = g.id AND f.key = ?2"
           " WHERE g.class_name = ?1 AND (?3 = 0 OR u.facebook_id IS NOT NULL)"
           " ORDER BY COALESCE(CAST(f.value AS REAL), 0) DESC, u.created ASC, u.rowid ASC"
           " LIMIT ?4");
    s.bind(1, className).bind(2, scoreKey).bind(3, int64_t{facebookOnly ? 1 : 0}).bind(4, int64_t{limit});
    while (s.step() == SQLITE_ROW) {
        BoardRow row;
        row.userId = s.text(0);
        std::string facebookId = s.text(1);
        // The Facebook id when there is one, else the user's own; findUserByPlayerId takes both
        // back.
        row.playerId = facebookId.empty() ? row.userId : facebookId;
        row.name = s.text(2);
        DesktopValue score;
        // The NULL test goes first, for a player without the field. A value of unknown type also
        // shows as "0".
        row.score = !s.isNull(3) && s.value(3, 4, score) ? score.displayText() : std::string("0");
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- purchases -----------------------------------------------------------------------------------

std::string DesktopStore::recordPurchase(const std::string& profile, const std::string& product) {
    if (!isOpen()) return "";
    // The prefix has 8 characters and the random part 24, so a token is 32 long.
    const std::string token = "desktop." + randomId(24);
    // `finished` is left to its default of 0, so the purchase shows up in unfinishedPurchases
    // until finishPurchase marks it.
    Stmt s(db_->handle, "INSERT INTO purchases(token, profile, product, created) VALUES(?1, ?2, ?3, ?4)");
    s.bind(1, token).bind(2, profile).bind(3, product).bind(4, nowSeconds());
    return s.run("recording a purchase") ? token : std::string();
}

std::vector<DesktopStore::Purchase> DesktopStore::unfinishedPurchases(const std::string& profile) {
    std::vector<Purchase> out;
    if (!isOpen()) return out;
    // Times are whole seconds, so purchases made within one second fall back on the row order.
    Stmt s(
        db_->handle,
        "SELECT token, product FROM purchases WHERE profile = ?1 AND finished = 0 ORDER BY created, rowid");
    s.bind(1, profile);
    while (s.step() == SQLITE_ROW) out.push_back({s.text(0), s.text(1)});
    return out;
}

bool DesktopStore::finishPurchase(const std::string& profile, const std::string& token) {
    if (!isOpen()) return false;
    // The test on `finished` lets a token be finished once: a second call matches no row and
    // returns false, as does a token of another profile.
    Stmt s(db_->handle,
           "UPDATE purchases SET finished = 1 WHERE token = ?1 AND profile = ?2 AND finished = 0");
    s.bind(1, token).bind(2, profile);
    return s.run("finishing a purchase") && sqlite3_changes(db_->handle) == 1;
}

// ---- the game server's session and outbox --------------------------------------------------------

bool DesktopStore::loadServerSession(const std::string& server, const std::string& profile,
                                     ServerSession& out) {
    // Cleared before anything can fail, so on false the caller is not left with the sign-in of
    // another server or profile.
    out = ServerSession();
    if (!isOpen()) return false;
    Stmt s(db_->handle,
           "SELECT anonymous_id, user_id, session_token, installation_id FROM server_sessions "
           "WHERE server = ?1 AND profile = ?2");
    s.bind(1, server).bind(2, profile);
    if (s.step() != SQLITE_ROW) return false;
    out.anonymousId = s.text(0);
    out.userId = s.text(1);
    out.sessionToken = s.text(2);
    out.installationId = s.text(3);
    return true;
}

bool DesktopStore::saveServerSession(const std::string& server, const std::string& profile,
                                     const ServerSession& session) {
    if (!isOpen()) return false;
    // Replaces the whole row, so an empty member of `session` wipes the stored one. To change a
    // single value, load the session, alter it and save it back.
    Stmt s(db_->handle,
           "INSERT OR REPLACE INTO server_sessions(server, profile, anonymous_id, user_id, session_token, "
           "installation_id) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, server)
        .bind(2, profile)
        .bind(3, session.anonymousId)
        .bind(4, session.userId)
        .bind(5, session.sessionToken)
        .bind(6, session.installationId);
    return s.run("keeping the server sign-in");
}

namespace {

// Puts `entry` at the end of the server's queue; its place there, or 0 when it could not be written.
int64_t insertOutboxEntry(sqlite3* db, const std::string& server, const std::string& profile,
                          const DesktopStore::OutboxEntry& entry, const char* what) {
    // The `seq` of `entry` is not used, as the table assigns the place. `request_id` is unique
    // across all servers and profiles, so queueing the same request twice fails and gives 0.
    Stmt s(db,
           "INSERT INTO server_outbox(server, profile, request_id, method, path, body, created) "
           "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, server)
        .bind(2, profile)
        .bind(3, entry.requestId)
        .bind(4, entry.method)
        .bind(5, entry.path)
        .bind(6, entry.body)
        .bind(7, nowSeconds());
    if (!s.run(what)) return 0;
    return sqlite3_last_insert_rowid(db);
}

}  // namespace

int64_t DesktopStore::addToOutbox(const std::string& server, const std::string& profile,
                                  const OutboxEntry& entry) {
    if (!isOpen()) return 0;
    return insertOutboxEntry(db_->handle, server, profile, entry, "queueing a save for the server");
}

std::vector<DesktopStore::OutboxEntry> DesktopStore::outbox(const std::string& server,
                                                            const std::string& profile) {
    std::vector<OutboxEntry> out;
    if (!isOpen()) return out;
    // The numbers grow with each insert and AUTOINCREMENT does not reuse old ones, so this order
    // is the order of queueing even after entries have been removed.
    Stmt s(db_->handle,
           "SELECT seq, request_id, method, path, body FROM server_outbox WHERE server = ?1 AND profile = ?2 "
           "ORDER BY seq");
    s.bind(1, server).bind(2, profile);
    while (s.step() == SQLITE_ROW) out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4)});
    return out;
}

bool DesktopStore::removeFromOutbox(int64_t seq) {
    if (!isOpen()) return false;
    Stmt s(db_->handle, "DELETE FROM server_outbox WHERE seq = ?1");
    s.bind(1, seq);
    // False also when the entry was already gone, since then no row changes.
    return s.run("taking a delivered save off the queue") && sqlite3_changes(db_->handle) == 1;
}

// Swaps the whole queue of one server and profile for `entries`, in the order given. Either the
// new queue is stored complete or the old one stays. If 5 was the highest number given out so far
// and entries 4 and 5 are merged into one, that one gets 6.
bool DesktopStore::replaceOutbox(const std::string& server, const std::string& profile,
                                 std::vector<OutboxEntry>& entries) {
    if (!isOpen()) return false;
    Transaction tx(db_->handle);
    if (!tx.started()) return false;
    {
        // The old rows have to go first: an entry that keeps its request id would otherwise clash
        // with its own earlier row.
        Stmt d(db_->handle, "DELETE FROM server_outbox WHERE server = ?1 AND profile = ?2");
        d.bind(1, server).bind(2, profile);
        if (!d.run("rewriting the server queue")) return false;
    }
    std::vector<int64_t> seqs;
    for (const OutboxEntry& entry : entries) {
        int64_t seq = insertOutboxEntry(db_->handle, server, profile, entry, "rewriting the server queue");
        if (seq == 0) return false;
        seqs.push_back(seq);
    }
    if (!tx.commit()) return false;
    // The caller's entries get their new numbers after the commit. Set earlier, a failure would
    // leave them with numbers that the rollback has undone.
    for (size_t i = 0; i < entries.size(); ++i) entries[i].seq = seqs[i];
    return true;
}

// ---- ids -----------------------------------------------------------------------------------------

namespace {

// Ids must not draw from the game's random generator, whose sequence the rules fix; the kernel's
// pool is used, with a clock-based mix only when it cannot be read.
void randomBytes(unsigned char* out, size_t n) {
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    // The stream tests true just when all `n` bytes arrived; a short read falls through and the
    // fallback overwrites the buffer.
    if (urandom.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n))) return;
    // Static, so the state carries over between calls and two ids made at the same clock reading
    // still differ.
    static uint64_t state = 0;
    engine::ClockTime t = engine::Clock::now();
    state += static_cast<uint64_t>(t.seconds) * 1000003u + static_cast<uint64_t>(t.microseconds) +
             0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; ++i) {
        // The step and mix of the SplitMix64 generator, run once per byte with the low byte kept.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        out[i] = static_cast<unsigned char>(z ^ (z >> 31));
    }
}

std::string randomFrom(const char* alphabet, size_t alphabetSize, size_t length) {
    std::string id(length, '0');
    std::vector<unsigned char> bytes(length);
    randomBytes(bytes.data(), bytes.size());
    // The remainder picks the character: with 62 of them, byte 200 gives 200 % 62 = 14, which is
    // "O" in the alphabet of randomId.
    for (size_t i = 0; i < length; ++i) id[i] = alphabet[bytes[i] % alphabetSize];
    return id;
}

}  // namespace

std::string DesktopStore::randomId(size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The size of the array includes the closing zero byte; taking it off leaves the 62
    // characters.
    return randomFrom(kAlphabet, sizeof kAlphabet - 1, length);
}

std::string DesktopStore::randomDigits(size_t length) {
    std::string digits = randomFrom("0123456789", 10, length);
    // A leading 0 becomes 1, so the digits keep their length when read as a number: "0427" turns
    // into "1427".
    if (!digits.empty() && digits[0] == '0') digits[0] = '1';
    return digits;
}
