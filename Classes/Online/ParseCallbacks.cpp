// The native side of the backend: the callbacks the host calls when an answer is ready, and what each
// answer runs.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Online/FBLeaderBoardItem.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostObject.h"

using engine::HostBridge;
using engine::HostObject;
using engine::HostValue;

namespace {

using Args = std::vector<HostValue>;

// The adapter is looked up on each callback and not captured at registration, so callbacks can be
// registered before it exists. Null means there is nobody to answer, and the callers then drop the
// answer.
ParseAdapterJni* bridge() {
    ParseAdapter* adapter = ParseAdapter::getInstance();
    return adapter ? adapter->getParseJNIInstance() : nullptr;
}

// An index past the end yields a shared null value, so a host call with too few arguments is
// handled like one that passed null. The result is a reference into `args` or to that static, so
// it must not outlive `args`.
const HostValue& arg(const Args& args, size_t i) {
    static const HostValue kNull = HostValue::null();
    return i < args.size() ? args[i] : kNull;
}

// The host reports outcomes as booleans; an integer counts as its non-zero test. Anything else is a
// broken call and reads as a failure.
bool outcome(const Args& args, size_t i, const char* native) {
    // For example, true, 1 and -1 all read as success, 0 as failure. A missing argument arrives as
    // null and falls to the default branch, which logs it.
    const HostValue& v = arg(args, i);
    switch (v.kind()) {
        case HostValue::Kind::Bool:
            return v.asBool();
        case HostValue::Kind::Int:
            return v.asInt() != 0;
        case HostValue::Kind::Long:
            return v.asLong() != 0;
        default:
            ENGINE_LOG_ERROR("%s: outcome expected as argument %zu, got %s; taken as a failure", native,
                             i + 1, v.describe().c_str());
            return false;
    }
}

// Runs a copy, so a completion that issues the next request of its kind cannot pull the pair from
// under itself.
template <typename Pair, typename... A>
void runCopy(const Pair& pair, A... args) {
    // The arguments are passed by value too, so nothing the completion changes in the slot affects
    // the run in progress.
    Pair copy = pair;
    copy.run(args...);
}

// The array behind a host list, read through its "toArray"; false when the list has none.
bool listArray(const HostValue& list, HostValue& out) {
    HostObject* object = list.asObject();
    if (!object || !object->hasMethod("toArray")) return false;
    // Holds a reference to the list object while its own method runs.
    engine::RefPtr<HostObject> keep(object);
    // A call that succeeds but returns something other than an array is still refused, so callers
    // may use asArray() on `out` whenever this returns true.
    if (!object->call("toArray", {}, out)) return false;
    return out.is(HostValue::Kind::Array);
}

}  // namespace

// Each name must match what the host calls, letter for letter. The lambdas capture nothing: they
// unpack the positional arguments through arg() and outcome(), which tolerate missing ones, and
// pass them to the member that handles the answer.
void ParseAdapterJni::registerNativeCallbacks() {
    HostBridge* host = HostBridge::getInstance();
    host->registerNative("ParseManager.gameDataCallBack", [](const Args& a) {
        if (ParseAdapterJni* b = bridge()) b->gameDataCallBack(arg(a, 0), outcome(a, 1, "gameDataCallBack"));
    });
    host->registerNative("ParseManager.enableAutomaticAnonymousUserCallBack", [](const Args& a) {
        if (ParseAdapterJni* b = bridge())
            b->enableAutomaticAnonymousUserCallBack(outcome(a, 0, "enableAutomaticAnonymousUserCallBack"));
    });
    host->registerNative("ParseManager.refreshUserCallback", [](const Args& a) {
        if (ParseAdapterJni* b = bridge()) b->refreshUserCallback(outcome(a, 0, "refreshUserCallback"));
    });
    host->registerNative("ParseManager.linkCurrentUserWithFacebookCallBack", [](const Args& a) {
        if (ParseAdapterJni* b = bridge())
            b->linkCurrentUserWithFacebookCallBack(outcome(a, 0, "linkCurrentUserWithFacebookCallBack"));
    });
    host->registerNative("ParseManager.saveUserGameObjectCallback", [](const Args& a) {
        if (ParseAdapterJni* b = bridge())
            b->saveUserGameObjectCallback(outcome(a, 0, "saveUserGameObjectCallback"));
    });
    host->registerNative("ParseManager.initGameObjectCallback", [](const Args& a) {
        const HostValue& v = arg(a, 0);
        // Zero is the starting value because initGameObjectCallback treats anything up to 0 as a
        // failure, which covers a status of the wrong kind.
        int status = 0;
        if (v.is(HostValue::Kind::Int)) {
            status = v.asInt();
        } else if (v.is(HostValue::Kind::Long)) {
            // Clamping keeps an oversized long from wrapping into a meaningful status. 4294967298
            // cut to 32 bits would become 2 and trigger a sync; clamped, it becomes 2147483647,
            // which only runs success.
            status = static_cast<int>(std::clamp<int64_t>(v.asLong(), INT32_MIN, INT32_MAX));
        } else {
            // No status is no game object: the loading screen offers a retry.
            ENGINE_LOG_ERROR("initGameObjectCallback: status expected, got %s; taken as a failure",
                             v.describe().c_str());
        }
        if (ParseAdapterJni* b = bridge()) b->initGameObjectCallback(status);
    });
    host->registerNative("ParseManager.getFBFriendsScoreSortedCallback", [](const Args& a) {
        if (ParseAdapterJni* b = bridge())
            b->getFBFriendsScoreSortedCallback(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3),
                                               outcome(a, 4, "getFBFriendsScoreSortedCallback"));
    });
    host->registerNative("ParseManager.getFBPlayersScoreSortedCallback", [](const Args& a) {
        if (ParseAdapterJni* b = bridge())
            b->getFBPlayersScoreSortedCallback(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3),
                                               outcome(a, 4, "getFBPlayersScoreSortedCallback"));
    });
}

// Has three endings: a reported failure runs the failure selector, an unreadable list runs
// nothing, and a readable list is parsed and then runs success, even if some of its texts were
// missing.
void ParseAdapterJni::gameDataCallBack(const HostValue& list, bool ok) {
    if (!ok) {
        runCopy(gameData_.failure);
        return;
    }
    HostValue array;
    if (!listArray(list, array)) {
        // Nothing readable arrived: no catalogue is touched and neither completion runs.
        ENGINE_LOG_ERROR("tuning data: the delivery (%s) cannot be read as a list; nothing read",
                         list.describe().c_str());
        return;
    }
    // Every text is taken out before any is parsed.
    const std::vector<HostValue>& items = array.asArray();
    // Sized up front so every section has an entry. A missing or non-text slot stays empty at its
    // own index and later texts do not shift; with five items delivered, slots 0 to 4 can be
    // filled and the rest stay "".
    std::vector<std::string> texts(GameDataParser::kSectionCount);
    for (int slot = 0; slot < GameDataParser::kSectionCount; ++slot) {
        if (static_cast<size_t>(slot) >= items.size()) {
            ENGINE_LOG_ERROR("tuning data: slot %d (%s) missing from a delivery of %zu texts", slot,
                             GameDataParser::getSectionName(slot), items.size());
        } else if (!items[slot].is(HostValue::Kind::String)) {
            ENGINE_LOG_ERROR("tuning data: slot %d (%s) is %s, not a text", slot,
                             GameDataParser::getSectionName(slot), items[slot].describe().c_str());
        } else {
            texts[slot] = items[slot].asString();
        }
    }
    // Parsing comes before the completion, so the code it runs finds the new tuning data already
    // dispatched.
    GameDataParser::dispatchGameData(texts);
    runCopy(gameData_.success);
}

void ParseAdapterJni::enableAutomaticAnonymousUserCallBack(bool) {
    // Loading goes on either way; the host retries the user on its side.
    runCopy(anonymousUser_.success);
}

void ParseAdapterJni::refreshUserCallback(bool) {
    runCopy(userRefresh_.success);
}

void ParseAdapterJni::linkCurrentUserWithFacebookCallBack(bool ok) {
    runCopy(facebookLink_, ok);
}

void ParseAdapterJni::saveUserGameObjectCallback(bool ok) {
    runCopy(ok ? gameObjectSave_.success : gameObjectSave_.failure);
}

void ParseAdapterJni::initGameObjectCallback(int status) {
    if (status <= 0) {
        runCopy(gameObjectInit_.failure);
        return;
    }
    // 2: the host loaded an object that is newer than this device's record.
    if (status == 2) UserData::getInstance()->syncWithParseData();
    runCopy(gameObjectInit_.success);
}

// Returns false with `out` empty when the list is unreadable, and true for a list that is readable
// but has no entries. On success `out` has exactly one text per host entry.
bool ParseAdapterJni::readBoardList(const HostValue& list, const char* what, std::vector<std::string>& out) {
    out.clear();
    HostValue array;
    if (!listArray(list, array)) return false;
    for (const HostValue& item : array.asArray()) {
        // Positions matter (the three lists run in parallel), so a stray entry becomes "".
        if (!item.is(HostValue::Kind::String))
            ENGINE_LOG_ERROR("leaderboard answer: a %s entry is %s, read as \"\"", what,
                             item.describe().c_str());
        out.push_back(item.is(HostValue::Kind::String) ? item.asString() : std::string());
    }
    return true;
}

// Shared by both boards; `friends` picks the row vectors, the tab and the rank setter, and `slot`
// must be the matching pending slot. The stored rows are replaced only after the names have been
// read, and the success completion runs last, once the rows are in place.
void ParseAdapterJni::handleBoardAnswer(bool friends, Pending& slot, const HostValue& names,
                                        const HostValue& scores, const HostValue& ids,
                                        const HostValue& playerId, bool ok) {
    const char* board = friends ? "friends" : "global";
    if (!ok) {
        runCopy(slot.failure);
        return;
    }
    std::vector<std::string> nameList, scoreList, idList;
    if (!readBoardList(names, "name", nameList)) {
        ENGINE_LOG_ERROR("%s board answer: the names are not a host list; the board stays as it was", board);
        return;
    }
    // The results are not checked because an unreadable list leaves its vector empty. The count
    // below then drops to 0, so the board is emptied and success still runs.
    readBoardList(scores, "score", scoreList);
    readBoardList(ids, "id", idList);
    const std::string player = playerId.is(HostValue::Kind::String) ? playerId.asString() : std::string();
    size_t count = nameList.size();
    // With 10 names, 8 scores and 9 ids, 8 rows are kept. This bound is what makes indexing all
    // three lists by the same `i` valid below.
    if (scoreList.size() < count || idList.size() < count) {
        // Rows need all three; the shorter lists decide how many there are.
        count = std::min({count, scoreList.size(), idList.size()});
        ENGINE_LOG_ERROR("%s board answer: %zu names but %zu scores and %zu ids; %zu rows kept", board,
                         nameList.size(), scoreList.size(), idList.size(), count);
    }
    if (count > kMaxBoardRows)
        ENGINE_LOG_WARN("%s board answer: %zu rows; the first %zu are shown", board, count, kMaxBoardRows);

    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    LeaderBoardManager::Rows& rows =
        friends ? boards->getFBFriendsLBElementsVector() : boards->getFBGlobalLBElementsVector();
    LeaderBoardManager::Rows& playerRow =
        friends ? boards->getPlayerFBFriendsLBElementsVector() : boards->getPlayerFBGlobalLBElementsVector();
    const LeaderBoardTabType tab = friends ? kLeaderBoardTabFriends : kLeaderBoardTabGlobal;
    rows.clear();
    for (size_t i = 0; i < count; ++i) {
        // Ranks come from the position in the answer, counted from 1, so the host must send the
        // lists already sorted.
        const std::string rank = engine::stringFormat("%zu", i + 1);
        // The cap limits only the rows built for the list. The loop goes on to `count` to look for
        // the player, so with 300 rows a player at index 249 still gets rank 250 and a row of
        // their own.
        if (i < kMaxBoardRows) {
            // A row whose background cannot be loaded is left out; the ranks stay as sent.
            if (FBLeaderBoardItem* row =
                    FBLeaderBoardItem::create(tab, rank, idList[i], nameList[i], scoreList[i], false))
                rows.emplace_back(row);
        }
        // No id from the host matches nobody, not every row without an id.
        if (player.empty() || idList[i] != player) continue;
        // Limits the position to what an int can hold before narrowing it from size_t.
        const int place = static_cast<int>(std::min<size_t>(i + 1, INT32_MAX));
        if (friends) {
            boards->setPlayerRankFriends(place);
        } else {
            boards->setPlayerRankGlobal(place);
        }
        // Cleared on each match, so the player vector holds at most one row; if the id occurs
        // twice, the later position sets both the rank and the row.
        playerRow.clear();
        if (FBLeaderBoardItem* mine = FBLeaderBoardItem::create(kLeaderBoardTabPlayer, rank, idList[i],
                                                                nameList[i], scoreList[i], false))
            playerRow.emplace_back(mine);
    }
    ENGINE_LOG_DEBUG("%s board answer: %zu rows (player \"%s\")", board, count,
                     engine::logSafe(player).c_str());
    // Runs after both row vectors are filled, since the completion may read the boards straight
    // away.
    runCopy(slot.success);
}

void ParseAdapterJni::getFBFriendsScoreSortedCallback(const HostValue& names, const HostValue& scores,
                                                      const HostValue& ids, const HostValue& playerId,
                                                      bool ok) {
    handleBoardAnswer(true, friendsBoard_, names, scores, ids, playerId, ok);
}

void ParseAdapterJni::getFBPlayersScoreSortedCallback(const HostValue& names, const HostValue& scores,
                                                      const HostValue& ids, const HostValue& playerId,
                                                      bool ok) {
    handleBoardAnswer(false, globalBoard_, names, scores, ids, playerId, ok);
}
