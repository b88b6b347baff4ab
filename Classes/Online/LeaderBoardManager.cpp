/*
 * Passes score requests to `ParseHelper` and tells the registered screen when an answer has come.
 * A screen registers first and then asks. The request names this manager as its target, so the
 * screen to tell is looked up only when the answer arrives. A screen that is leaving calls
 * `releaseScreen`, which also detaches the player's own rows.
 */
#include "Online/LeaderBoardManager.h"

#include <mutex>
#include <new>

#include "Online/ParseHelper.h"

namespace {
std::mutex _lbmMutex;
LeaderBoardManager* _lbmInstance = nullptr;
}  // namespace

LeaderBoardManager* LeaderBoardManager::getInstance() {
    std::lock_guard<std::mutex> lock(_lbmMutex);
    // Lives until the process ends: never released.
    if (!_lbmInstance) _lbmInstance = new (std::nothrow) LeaderBoardManager();
    return _lbmInstance;
}

LeaderBoardManager::~LeaderBoardManager() = default;

void LeaderBoardManager::setCallbackPointers(engine::Ref* target, engine::SEL_CallFunc friendsLoaded,
                                             engine::SEL_CallFunc globalLoaded) {
    screen_ = target;
    friendsLoaded_ = friendsLoaded;
    globalLoaded_ = globalLoaded;
}

void LeaderBoardManager::removeCallbackPointers() {
    screen_.reset();
    friendsLoaded_ = nullptr;
    globalLoaded_ = nullptr;
}

void LeaderBoardManager::releaseScreen(engine::Ref* screen) {
    // Another screen may have registered since; its registration stays.
    if (screen && screen_.get() == screen) removeCallbackPointers();
    // This runs even when another screen is registered. A row taken off its parent stays in its
    // list, whose reference keeps it alive for the next screen.
    for (Rows* own : {&playerFriendsRow_, &playerGlobalRow_}) {
        if (!own->empty() && own->front() && own->front()->getParent())
            own->front()->removeFromParentAndCleanup(false);
    }
}

void LeaderBoardManager::getFBFriendsLB() {
    // A screen that registered but has since been destroyed reads as null too, so nothing is asked
    // for on its behalf.
    if (!screen_.get()) return;
    ParseHelper::getInstance()->getFBFriendsScoreSorted(
        kScoreKey, this, callfunc_selector(LeaderBoardManager::fbFriendsLBCallback), nullptr);
}

void LeaderBoardManager::getFBGlobalLB() {
    if (!screen_.get()) return;
    ParseHelper::getInstance()->getFBPlayersGlobalScoreSorted(
        kScoreKey, this, callfunc_selector(LeaderBoardManager::fbGlobalPlayersCallback), nullptr);
}

void LeaderBoardManager::fbFriendsLBCallback() {
    // A copy: the screen may register another screen, or none, from inside its callback.
    engine::CallbackPair<engine::SEL_CallFunc> told(screen_.get(), friendsLoaded_);
    told.run();
}

void LeaderBoardManager::fbGlobalPlayersCallback() {
    engine::CallbackPair<engine::SEL_CallFunc> told(screen_.get(), globalLoaded_);
    told.run();
}

void LeaderBoardManager::clearForTests() {
    removeCallbackPointers();
    friendsRows_.clear();
    globalRows_.clear();
    playerFriendsRow_.clear();
    playerGlobalRow_.clear();
    // Places are 1-based, so zero cannot be mistaken for a real one.
    playerRankFriends_ = 0;
    playerRankGlobal_ = 0;
}
