#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/DesktopValue.h"

/// \brief The desktop's stand-in for the cloud backend: one SQLite file in the writable directory
/// holding the local players, their game objects, user members and push channels.
///
/// Every write is one transaction; the journal is WAL with full syncs, so a kill at any moment keeps
/// every save that returned true. The schema carries a version number. A file that is not a database,
/// fails its check or has a foreign layout is moved aside (one error line names both paths) and a fresh
/// record starts in its place; when even that fails the store runs in memory and says so.
///
/// All values reach SQLite as bound parameters. Main thread only.
class DesktopStore {
public:
    /// \brief The file's name inside the writable directory.
    static constexpr const char* kFileName = "duvovo.sqlite";
    /// \brief The layout this build writes.
    static constexpr int kSchemaVersion = 3;

    /// \brief One local player.
    struct User {
        std::string id;
        /// \brief The local profile the user belongs to; empty once logged out.
        std::string profile;
        /// \brief The simulated Facebook id; empty when not linked.
        std::string facebookId;
        std::string displayName;
        int64_t created = 0;
    };

    /// \brief One leaderboard row, best first.
    struct BoardRow {
        std::string userId;
        /// \brief The id the game sees: the Facebook id when linked, else the user id.
        std::string playerId;
        std::string name;
        /// \brief The score member as text ("0" when the player has none).
        std::string score;
    };

    /// \brief A purchase paid through the billing stand-in and not finished by the game yet.
    struct Purchase {
        std::string token;
        std::string product;
    };

    /// \brief A closed store; `open` it before use.
    DesktopStore();
    ~DesktopStore();
    DesktopStore(const DesktopStore&) = delete;
    DesktopStore& operator=(const DesktopStore&) = delete;

    /// \brief Opens (or creates) the database at `path`. A damaged file is moved aside first. False only
    /// when no file could be used; the store then works in memory (nothing survives the process).
    bool open(const std::string& path);
    /// \brief Closes the database; later calls fail quietly until the next `open`.
    void close();
    /// \brief True while a database (file or memory) is open.
    bool isOpen() const;
    /// \brief True when writes reach a file (not the in-memory fallback).
    bool isPersistent() const { return persistent_; }
    /// \brief The path given to `open`.
    const std::string& path() const { return path_; }
    /// \brief Where a damaged file went during the last `open`; empty when none was moved.
    const std::string& movedAsidePath() const { return movedAside_; }

    // ---- users -----------------------------------------------------------------------------------
    /// \brief The user of `profile`, or "" when the profile has none yet.
    std::string userForProfile(const std::string& profile);
    /// \brief Creates an anonymous user for `profile` (a profile has at most one) and returns its id;
    /// "" on failure.
    std::string createAnonymousUser(const std::string& profile, const std::string& displayName);
    /// \brief The user `id`; false when unknown.
    bool findUser(const std::string& id, User& out);
    /// \brief The user a leaderboard row names: the one with that Facebook id, else the one with that
    /// user id; false when neither exists.
    bool findUserByPlayerId(const std::string& playerId, User& out);
    /// \brief The user keeps its data but no longer belongs to its profile (a log-out).
    bool detachUser(const std::string& id);
    /// \brief Records a Facebook link for the user.
    bool linkFacebook(const std::string& id, const std::string& facebookId, const std::string& name);
    /// \brief Writes members of the user itself, in one transaction.
    bool saveUserFields(const std::string& id, const std::map<std::string, DesktopValue>& fields);
    /// \brief The members of the user itself.
    bool loadUserFields(const std::string& id, std::map<std::string, DesktopValue>& out);

    // ---- game objects ----------------------------------------------------------------------------
    /// \brief The id of the user's object of `className`, or 0 when there is none.
    int64_t findGameObject(const std::string& userId, const std::string& className);
    /// \brief Creates the user's object of `className` (one per class); its id, or 0 on failure.
    int64_t createGameObject(const std::string& userId, const std::string& className);
    /// \brief Every member of object `objectId`. Rows of an unknown type are skipped (logged).
    bool loadFields(int64_t objectId, std::map<std::string, DesktopValue>& out);
    /// \brief Writes `fields` (adding or replacing members) in one transaction; all or nothing.
    bool saveFields(int64_t objectId, const std::map<std::string, DesktopValue>& fields);

    // ---- push channels ---------------------------------------------------------------------------
    /// \brief Subscribes the user to `channel` (once, however often asked).
    bool subscribe(const std::string& userId, const std::string& channel);
    /// \brief The user's channels in name order.
    std::vector<std::string> channels(const std::string& userId);

    // ---- leaderboards ----------------------------------------------------------------------------
    /// \brief The local players having an object of `className`, best `scoreKey` first (numerically;
    /// a missing member counts as 0; ties go to the older player). `facebookOnly` keeps the linked ones.
    std::vector<BoardRow> leaderboard(const std::string& className, const std::string& scoreKey,
                                      bool facebookOnly, int limit);

    // ---- purchases (the billing stand-in's) -----------------------------------------------------
    /// \brief Records a paid purchase of `product` by the store account `profile`; its fresh token, or ""
    /// when it could not be kept (then nothing was paid).
    std::string recordPurchase(const std::string& profile, const std::string& product);
    /// \brief The account's purchases the game has not finished, oldest first.
    std::vector<Purchase> unfinishedPurchases(const std::string& profile);
    /// \brief Marks a purchase of the account finished; false when it is unknown or finished already.
    bool finishPurchase(const std::string& profile, const std::string& token);

    // ---- the game server (the server backend's sign-in and the saves waiting for it) -------------
    /// \brief The device's sign-in on one server for one profile.
    struct ServerSession {
        /// \brief The anonymous identity the device signs up and back in with.
        std::string anonymousId;
        std::string userId;
        /// \brief The server's session token: a credential, never logged.
        std::string sessionToken;
        /// \brief The device's installation, which carries the push channels.
        std::string installationId;
    };
    /// \brief One request waiting for the server, oldest first.
    struct OutboxEntry {
        int64_t seq = 0;
        /// \brief Sent with every attempt, so the server applies the request once however often it
        /// arrives.
        std::string requestId;
        std::string method;
        /// \brief Below the server's root ("classes/Lumerith/abc").
        std::string path;
        std::string body;
    };
    /// \brief The sign-in kept for `server` and `profile`; false (and an empty one) when there is none.
    bool loadServerSession(const std::string& server, const std::string& profile, ServerSession& out);
    /// \brief Keeps the sign-in, replacing the one before.
    bool saveServerSession(const std::string& server, const std::string& profile,
                           const ServerSession& session);
    /// \brief Queues a request at the end of the outbox; its sequence number, or 0 when it could not
    /// be kept.
    int64_t addToOutbox(const std::string& server, const std::string& profile, const OutboxEntry& entry);
    /// \brief The requests waiting for `server` from `profile`, in the order they were queued.
    std::vector<OutboxEntry> outbox(const std::string& server, const std::string& profile);
    /// \brief Takes a delivered request off the queue; false when it was not there.
    bool removeFromOutbox(int64_t seq);
    /// \brief Replaces the whole queue of `server` and `profile` by `entries`, in their order, in one
    /// transaction; each entry's `seq` is set to its new place. False (and the old queue kept) on failure.
    bool replaceOutbox(const std::string& server, const std::string& profile, std::vector<OutboxEntry>& entries);

    /// \brief A fresh random id of `length` letters and digits (backend object ids look like this).
    static std::string randomId(size_t length);
    /// \brief A fresh random id of `length` decimal digits (Facebook ids look like this).
    static std::string randomDigits(size_t length);

private:
    struct Db;

    bool openAt(const std::string& path, std::string& problem);
    bool prepareSchema(const std::string& path, std::string& problem);
    bool moveAside(const std::string& why);
    bool exec(const char* sql);

    std::unique_ptr<Db> db_;
    std::string path_;
    std::string movedAside_;
    bool persistent_ = false;
};
