/*
 * Drives the friends and global boards from the request sent to the host to the rows a screen
 * would show. Requests reach a fake host object; a test plays the host's answer by invoking the
 * matching native callback with three parallel lists, the player's id and a success flag. The
 * manager then rebuilds that board's rows, updates the separate row for the player and tells the
 * registered screen. Manager and adapter are shared by all tests, so the fixture clears both
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "engine/host/HostValue.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace {

using engine::HostValue;
using engine::testing::TestApp;
using engine::testing::TestHost;
using Rows = LeaderBoardManager::Rows;

// The callbacks are found by these exact strings, so they must match the names that
// registerNativeCallbacks() registers.
constexpr const char* kFriendsNative = "ParseManager.getFBFriendsScoreSortedCallback";
constexpr const char* kGlobalNative = "ParseManager.getFBPlayersScoreSortedCallback";

// A screen showing the boards; counts how often each was reported loaded.
class BoardScreen : public engine::Ref {
public:
    void friendsLoaded() { ++friends; }
    void globalLoaded() { ++global; }
    int friends = 0;
    int global = 0;
};

HostValue list(const std::vector<std::string>& items) {
    return HostValue(engine::HostList::createWithStrings(items));
}

// One answer from the host: rows as (name, score, id), then the player's id.
struct Answer {
    std::vector<std::vector<std::string>> rows;
    // May be null, for an answer that does not say who the player is.
    HostValue player;
};

// A row as the test reads it back: "rank name score id".
std::string describe(const engine::RefPtr<FBLeaderBoardItem>& row) {
    // The score comes back with its commas, as in "1 Ann 12,000 a1". An empty id leaves a space at
    // the end.
    return row->getRank() + " " + row->getName() + " " + row->getScore() + " " + row->getFbId();
}
std::vector<std::string> describe(const Rows& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(describe(r));
    return out;
}

class LeaderBoardManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows, the screen or requests left by an earlier test would otherwise still be present in
        // the shared objects.
        boards()->clearForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        ParseAdapterJni::registerNativeCallbacks();
        host = &app.host("ParseManager");
        // The JNI signature stands for one String argument and no result; the answer comes later
        // through a native callback.
        host->addMethod("getFBFriendsScoreSorted", "(Ljava/lang/String;)V");
        host->addMethod("getFBPlayersScoreSorted", "(Ljava/lang/String;)V");
        // Starts with one reference, which the fixture owns and gives up in TearDown.
        screen = new BoardScreen();
    }
    void TearDown() override {
        boards()->clearForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        if (screen) screen->release();
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    }
    static LeaderBoardManager* boards() { return LeaderBoardManager::getInstance(); }

    void registerScreen() {
        boards()->setCallbackPointers(screen, callfunc_selector(BoardScreen::friendsLoaded),
                                      callfunc_selector(BoardScreen::globalLoaded));
    }
    // Splits the rows into the three lists the callback expects; index i in each list belongs to
    // the same entry. Every row needs three strings, as they are read without a check. A failing
    // ASSERT leaves only this helper, not the calling test.
    void send(const char* native, const Answer& a, bool ok = true) {
        std::vector<std::string> names, scores, ids;
        for (const auto& r : a.rows) {
            names.push_back(r[0]);
            scores.push_back(r[1]);
            ids.push_back(r[2]);
        }
        ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative(
            native, {list(names), list(scores), list(ids), a.player, HostValue(ok)}));
    }

    TestApp app;
    TestHost* host = nullptr;
    BoardScreen* screen = nullptr;
};

TEST_F(LeaderBoardManagerTest, ABoardIsAskedForOnlyWhileAScreenIsRegistered) {
    boards()->getFBFriendsLB();
    boards()->getFBGlobalLB();
    EXPECT_TRUE(host->calls().empty());

    registerScreen();
    boards()->getFBFriendsLB();
    boards()->getFBGlobalLB();
    ASSERT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(host->calls()[0].method, "getFBFriendsScoreSorted");
    EXPECT_EQ(host->calls()[1].method, "getFBPlayersScoreSorted");
    // Both boards ask for the same score key and differ only in the host method called.
    for (const TestHost::Call& call : host->calls()) EXPECT_EQ(call.args[0].asString(), "grandTotalScore");

    // Unregistered, or destroyed without unregistering: nothing more is sent.
    boards()->removeCallbackPointers();
    boards()->getFBGlobalLB();
    registerScreen();
    // This gives up the last reference. The manager does not keep the screen alive and must notice
    // that it is gone, so getRegisteredScreen() returns null below.
    screen->release();
    // Keeps TearDown from releasing the destroyed screen a second time.
    screen = nullptr;
    boards()->getFBFriendsLB();
    EXPECT_EQ(host->calls().size(), 2u);
    EXPECT_EQ(boards()->getRegisteredScreen(), nullptr);
}

TEST_F(LeaderBoardManagerTest, AnswersFillTheRowsAndFindThePlayer) {
    // Sent before each case so that there is something to keep or replace: it puts the player
    // second with a score of 3. A "2 Me 3 me" in the results is therefore left over from this
    // answer.
    const Answer previous{{{"Old", "5", "p"}, {"Me", "3", "me"}}, HostValue("me")};
    struct Case {
        const char* what;
        Answer answer;
        std::vector<std::string> rows;
        std::vector<std::string> playerRow;
        int rank;
    };
    // The rank is the position in the answer, counted from 1, and is not worked out from the
    // scores. With the player listed first and third, the third entry wins, giving rank 3 and
    // score 500. In the last case the ids are empty and the player is null; treating those as
    // equal would wrongly make Bo the player.
    const Case cases[] = {
        {"the player in the middle",
         {{{"Ann", "12000", "a1"}, {"Bo", "999", "me"}, {"Cy", "10", "c3"}}, HostValue("me")},
         {"1 Ann 12,000 a1", "2 Bo 999 me", "3 Cy 10 c3"},
         {"2 Me 999 me"},
         2},
        {"empty lists: rows go, the player's row stays", {{}, HostValue("me")}, {}, {"2 Me 3 me"}, 2},
        {"the player absent: the last row and rank stay",
         {{{"Ann", "1000", "a1"}}, HostValue("me")},
         {"1 Ann 1,000 a1"},
         {"2 Me 3 me"},
         2},
        {"the player twice: the later entry counts",
         {{{"Me", "700", "me"}, {"Ann", "600", "a1"}, {"Me again", "500", "me"}}, HostValue("me")},
         {"1 Me 700 me", "2 Ann 600 a1", "3 Me again 500 me"},
         {"3 Me 500 me"},
         3},
        {"no player id: rows without ids are nobody's",
         {{{"Ann", "9", ""}, {"Bo", "8", ""}}, HostValue::null()},
         {"1 Ann 9 ", "2 Bo 8 "},
         {"2 Me 3 me"},
         2},
    };
    for (bool friends : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(friends ? "friends: " : "global: ") + c.what);
            // Each case starts from empty boards, which also lets the check on the other board
            // expect no rows at all.
            boards()->clearForTests();
            const char* native = friends ? kFriendsNative : kGlobalNative;
            send(native, previous);
            send(native, c.answer);
            const Rows& rows =
                friends ? boards()->getFBFriendsLBElementsVector() : boards()->getFBGlobalLBElementsVector();
            const Rows& mine = friends ? boards()->getPlayerFBFriendsLBElementsVector()
                                       : boards()->getPlayerFBGlobalLBElementsVector();
            EXPECT_EQ(describe(rows), c.rows);
            EXPECT_EQ(describe(mine), c.playerRow);
            EXPECT_EQ(friends ? boards()->getPlayerRankFriends() : boards()->getPlayerRankGlobal(), c.rank);
            for (const auto& r : rows)
                EXPECT_EQ(r->getTab(), friends ? kLeaderBoardTabFriends : kLeaderBoardTabGlobal);
            for (const auto& r : mine) EXPECT_EQ(r->getTab(), kLeaderBoardTabPlayer);
            // The other board is untouched.
            EXPECT_TRUE(
                (friends ? boards()->getFBGlobalLBElementsVector() : boards()->getFBFriendsLBElementsVector())
                    .empty());
        }
    }
}

TEST_F(LeaderBoardManagerTest, AFailedOrUnreadableAnswerChangesNothing) {
    send(kGlobalNative, {{{"Ann", "10", "a1"}}, HostValue("a1")});
    // Registered only after the good answer, so the screen's counter can be raised only by the two
    // bad ones.
    registerScreen();
    boards()->getFBGlobalLB();
    // The rows themselves are well formed; the false flag alone must cause the answer to be
    // ignored.
    send(kGlobalNative, {{{"Bo", "20", "b2"}}, HostValue("b2")}, false);
    HostValue notAList(engine::HostObject::create("java/lang/Object"));
    // The flag says success but the names are not a list. The call still returns true, because the
    // callback was found and run; it is the content that is rejected.
    ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative(
        kGlobalNative, {notAList, list({"1"}), list({"b"}), HostValue("b"), HostValue(true)}));
    EXPECT_EQ(describe(boards()->getFBGlobalLBElementsVector()), std::vector<std::string>{"1 Ann 10 a1"});
    EXPECT_EQ(describe(boards()->getPlayerFBGlobalLBElementsVector()),
              std::vector<std::string>{"1 Me 10 a1"});
    EXPECT_EQ(screen->global, 0);
}

TEST_F(LeaderBoardManagerTest, TheRegisteredScreenHearsOfItsBoardAndALateAnswerReachesNobody) {
    registerScreen();
    boards()->getFBFriendsLB();
    boards()->getFBGlobalLB();
    // Both requests are open, yet an answer notifies only its own board's selector.
    send(kFriendsNative, {{{"Ann", "10", "a1"}}, HostValue("a1")});
    EXPECT_EQ(screen->friends, 1);
    EXPECT_EQ(screen->global, 0);
    send(kGlobalNative, {{{"Bo", "20", "b2"}}, HostValue("a1")});
    EXPECT_EQ(screen->global, 1);

    // The screen leaves before the next answers: the rows are refilled, nobody is told.
    boards()->removeCallbackPointers();
    send(kFriendsNative, {{{"Cy", "30", "c3"}, {"Di", "5", "d4"}}, HostValue("a1")});
    // An empty list is a valid answer and clears the board, so Bo's row from the earlier answer
    // must disappear.
    send(kGlobalNative, {{}, HostValue("a1")});
    EXPECT_EQ(screen->friends, 1);
    EXPECT_EQ(screen->global, 1);
    EXPECT_EQ(describe(boards()->getFBFriendsLBElementsVector()),
              (std::vector<std::string>{"1 Cy 30 c3", "2 Di 5 d4"}));
    EXPECT_TRUE(boards()->getFBGlobalLBElementsVector().empty());
}

TEST_F(LeaderBoardManagerTest, RowsSharingAPlayerAskForThePictureAndAHugeAnswerIsCapped) {
    // The player's id matches neither entry, so no player row is built and the two board rows
    // account for both requests.
    send(kFriendsNative, {{{"Ann", "10", "777"}, {"Ann", "10", "777"}}, HostValue("me")});
    // Both rows ask while nothing is cached yet.
    ASSERT_EQ(app.http().requestCount(), 2u);
    std::vector<uint8_t> pixels(64 * 64 * 4, 200), png;
    ASSERT_TRUE(engine::Image::encodePixelsToPNG(64, 64, pixels.data(), png));
    // Only the first request is answered; that is enough to put the file in place for rows created
    // later.
    ASSERT_TRUE(app.http().respond(0, 200, std::string(png.begin(), png.end())));
    app.stepFrames(1);
    EXPECT_TRUE(boards()->getFBFriendsLBElementsVector()[0]->getIsImageDownloaded());
    // The next answer's rows of that player read the cached file.
    send(kGlobalNative, {{{"Ann", "10", "777"}}, HostValue("777")});
    EXPECT_EQ(app.http().requestCount(), 2u);
    EXPECT_NE(
        boards()->getPlayerFBGlobalLBElementsVector()[0]->getPictureSprite()->getTexture()->getPath().find(
            "777.png"),
        std::string::npos);

    Answer huge{{}, HostValue("last")};
    // The player is placed last: i = 999 gives position 1000 and score 5000 - 999 = 4001, shown as
    // "4,001".
    for (int i = 0; i < 1000; ++i)
        huge.rows.push_back({std::string("P").append(std::to_string(i)), std::to_string(5000 - i),
                             i == 999 ? "last" : std::string("x").append(std::to_string(i))});
    send(kGlobalNative, huge);
    // The cap limits the rows that are built, not the search for the player, which has to run
    // through the whole answer.
    EXPECT_EQ(boards()->getFBGlobalLBElementsVector().size(), ParseAdapterJni::kMaxBoardRows);
    // The player beyond the rows shown still gets the rank and the row.
    EXPECT_EQ(boards()->getPlayerRankGlobal(), 1000);
    EXPECT_EQ(describe(boards()->getPlayerFBGlobalLBElementsVector()),
              std::vector<std::string>{"1000 Me 4,001 last"});
}

}  // namespace
