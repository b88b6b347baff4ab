// The completion panel's leaderboards over the desktop host, for every way its services can answer: a
// few local players on the record, a round booked, the boards asked for once the save is in, rows with
// the players' pictures, the Facebook connection that opens the friends board, and what the player sees
// when the leaderboard, the pictures or the link fail, go silent or come slowly.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Objectives/TutorialManager.h"
#include "Online/FBLeaderBoardItem.h"
#include "Online/FacebookHelper.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/RoundComplete.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopOptions.h"
#include "desktop/LocalPlayers.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

struct Way {
    const char* name;
    Service service;
    Outcome outcome;
    int delayFrames;
    // What the player sees on the global tab once the panel has come in, and after connecting.
    size_t globalRows;
    size_t pictures;  // rows showing a player's own picture
    bool connected;
    size_t friendsRows;
};

// Printed by name, in test listings and failures.
void PrintTo(const Way& c, std::ostream* out) { *out << c.name; }

// "me" plays the round; ann is on Facebook, bo is not.
const Way kWays[] = {
    {"everything_answers", Service::Leaderboard, Outcome::Success, 1, 3, 1, true, 2},
    {"boards_fail", Service::Leaderboard, Outcome::Failure, 1, 0, 0, true, 0},
    {"boards_offline", Service::Leaderboard, Outcome::Offline, 1, 0, 0, true, 0},
    {"boards_silent", Service::Leaderboard, Outcome::Silent, 1, 0, 0, true, 0},
    {"boards_slow", Service::Leaderboard, Outcome::Success, 150, 3, 1, true, 2},
    {"pictures_fail", Service::Picture, Outcome::Failure, 1, 3, 0, true, 2},
    {"pictures_offline", Service::Picture, Outcome::Offline, 1, 3, 0, true, 2},
    {"pictures_silent", Service::Picture, Outcome::Silent, 1, 3, 0, true, 2},
    {"link_fails", Service::Facebook, Outcome::Failure, 1, 3, 1, false, 0},
};

class CompletionBoardsScenarioTest : public ::testing::TestWithParam<Way> {
protected:
    void SetUp() override {
        HUD::destroyInstanceForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        FacebookHelper::getInstance()->setFBLoginCoinReward(250);
        addPlayer("ann", 9000, "Ann");
        addPlayer("bo", 200, "");
        addPlayer("me", 1000, "");
        FacebookHelper::getInstance()->setGraphServiceRoot(host_->options().graphRoot());
        engine::HttpClient::getInstance()->setTransport(host_->makePictureService(nullptr));
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialGrandTotal);
        UserData::getInstance()->initDataFromParseUserGameObject();
    }
    void TearDown() override {
        engine::HttpClient::getInstance()->reset();
        host_.reset();
        LeaderBoardManager::getInstance()->clearForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        FacebookHelper::getInstance()->setGraphServiceRoot(FacebookHelper::kDefaultGraphServiceRoot);
        HUD::destroyInstanceForTests();
        EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
    }

    void addPlayer(const std::string& profile, int total, const std::string& facebookName) {
        desktoptest::addLocalPlayer(app_, host_, profile, total, facebookName);
    }

    static size_t rows(engine::ui::ScrollView* list, size_t* pictures = nullptr) {
        size_t n = 0;
        for (engine::Node* child : list->getInnerContainer()->getChildren()) {
            auto* row = dynamic_cast<FBLeaderBoardItem*>(child);
            if (!row) continue;
            ++n;
            if (pictures && row->getIsImageDownloaded()) ++*pictures;
        }
        return n;
    }
    void tap(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        app_.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    }

    engine::testing::TestApp app_;
    std::unique_ptr<DesktopHost> host_;
};

TEST_P(CompletionBoardsScenarioTest, ThePanelShowsWhatTheServicesGive) {
    const Way& way = GetParam();
    host_->options().setPlan(way.service, {way.outcome, way.delayFrames});
    engine::Scene* scene = engine::Scene::create();
    app_.runScene(scene);
    app_.stepFrames(1);
    const int coins = UserData::getInstance()->getCoinCount();

    RoundComplete* panel = RoundComplete::create();
    ASSERT_NE(panel, nullptr);
    panel->initWithScoreAndScene(500, 1);
    scene->addChild(panel);
    app_.stepSeconds(3.5);  // time's up, the panel in, the counting over
    if (way.delayFrames > 100) {
        EXPECT_EQ(rows(panel->getGlobalList()), way.globalRows) << "the slow answer is in by now";
    }
    size_t pictures = 0;
    EXPECT_TRUE(panel->getGlobalList()->isVisible());
    EXPECT_EQ(rows(panel->getGlobalList(), &pictures), way.globalRows);
    EXPECT_EQ(pictures, way.pictures);
    ASSERT_NE(panel->getConnectButton(), nullptr);

    tap(panel->getConnectButton());
    app_.stepFrames(10);
    EXPECT_FALSE(panel->isBusy());
    EXPECT_EQ(FacebookHelper::getInstance()->hasLoggedIntoFacebook(), way.connected);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), coins + (way.connected ? 250 : 0));
    EXPECT_EQ(panel->getFriendsList()->isVisible(), way.connected);
    if (way.delayFrames > 100) app_.stepFrames(way.delayFrames);
    EXPECT_EQ(rows(panel->getFriendsList()), way.friendsRows);
    EXPECT_EQ(panel->getConnectButton()->isVisible(), !way.connected);

    // Leaving: the registration goes, and a late answer reaches only the store.
    panel->removeAllDependencies();
    panel->removeFromParent();
    app_.stepFrames(way.delayFrames + 2);
    EXPECT_EQ(LeaderBoardManager::getInstance()->getRegisteredScreen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, CompletionBoardsScenarioTest, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
