#pragma once

#include <vector>

#include "Online/FBLeaderBoardItem.h"
#include "engine/core/Callback.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

/// \brief The rows of the two leaderboards (the player's Facebook friends, and every player), best
/// first, as the backend last sent them, and the one screen told when new rows have arrived.
///
/// Answers always refill the lists; the screen is told only while it is registered (and alive), so a
/// screen that has gone, or unregistered before going, hears nothing.
class LeaderBoardManager : public engine::Ref {
public:
    /// \brief Rows of one list, each held by the list.
    using Rows = std::vector<engine::RefPtr<FBLeaderBoardItem>>;
    /// \brief The cloud game-object member both boards are sorted by.
    static constexpr const char* kScoreKey = "grandTotalScore";

    /// \brief The process-wide store, made with its four lists empty on first use.
    static LeaderBoardManager* getInstance();
    ~LeaderBoardManager() override;

    /// \brief The player's 1-based place in the last friends answer that held the player.
    virtual int getPlayerRankFriends() const { return playerRankFriends_; }
    virtual void setPlayerRankFriends(int rank) { playerRankFriends_ = rank; }
    /// \brief The player's 1-based place in the last global answer that held the player.
    virtual int getPlayerRankGlobal() const { return playerRankGlobal_; }
    virtual void setPlayerRankGlobal(int rank) { playerRankGlobal_ = rank; }

    /// \brief Registers the screen showing the boards (held weakly), replacing any earlier one.
    void setCallbackPointers(engine::Ref* target, engine::SEL_CallFunc friendsLoaded,
                             engine::SEL_CallFunc globalLoaded);
    /// \brief Forgets the screen and both selectors.
    void removeCallbackPointers();
    /// \brief A screen that showed the boards lets go of them before it goes: its registration, when it
    /// is still the registered one, and the player's own rows it placed, free again for the next screen.
    void releaseScreen(engine::Ref* screen);
    /// \brief The registered screen while it lives; null otherwise.
    engine::Ref* getRegisteredScreen() const { return screen_.get(); }

    /// \brief Asks for the friends board; nothing is sent while no screen is registered.
    void getFBFriendsLB();
    /// \brief Asks for the global board; nothing is sent while no screen is registered.
    void getFBGlobalLB();
    /// \brief The friends rows have been refilled: tells the registered screen.
    void fbFriendsLBCallback();
    /// \brief The global rows have been refilled: tells the registered screen.
    void fbGlobalPlayersCallback();

    /// \brief The lists themselves, for the screens to lay out and the backend answers to refill.
    Rows& getFBFriendsLBElementsVector() { return friendsRows_; }
    Rows& getFBGlobalLBElementsVector() { return globalRows_; }
    /// \brief At most one row each: the player's own row of each board.
    Rows& getPlayerFBFriendsLBElementsVector() { return playerFriendsRow_; }
    Rows& getPlayerFBGlobalLBElementsVector() { return playerGlobalRow_; }

    /// \brief Test use only: empties the lists, ranks and registration.
    void clearForTests();

protected:
    LeaderBoardManager() = default;

private:
    int playerRankFriends_ = 0;
    int playerRankGlobal_ = 0;
    engine::WeakPtr<engine::Ref> screen_;
    engine::SEL_CallFunc friendsLoaded_ = nullptr;
    engine::SEL_CallFunc globalLoaded_ = nullptr;
    Rows friendsRows_;
    Rows globalRows_;
    Rows playerFriendsRow_;
    Rows playerGlobalRow_;
};
