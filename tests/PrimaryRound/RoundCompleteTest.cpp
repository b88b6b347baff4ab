/*
 * Plays the end of a round with a fake host and follows the RoundComplete layer from booking the
 * score to leaving the screen. openPanel creates the layer, books into the player's record and
 * adds the layer to the scene; stepped time then carries it through banner, slide and counting.
 * Taps work the buttons, and answer() plays the host's callbacks through the bridge. Outcomes are
 * read from the record, the recorded host calls, the sounds, the events and the running scene. The
 * panel has to be in place before its buttons can be tapped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/MenuScene.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Online/FBLeaderBoardItem.h"
#include "Online/FacebookHelper.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/RoundComplete.h"
#include "RewardsAndPacks/ChartboostJni.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextBMFont.h"
#include "support/LogCapture.h"
#include "support/TouchFloor.h"

namespace {

using engine::HostValue;
using engine::testing::RecordingAudio;
using engine::testing::TestApp;
using engine::testing::TestHost;

// Handed to FacebookHelper in SetUp. On top of the starting 40 coins it makes the 290 that the
// reward test expects on the label.
constexpr int kFacebookReward = 250;

using test_support::TouchFloor;

struct Tracked {
    eventType kind;
    std::string detail;
    int amount;
};

// Gives each test the same player: 40 coins, full lives, a high score of 500, a grand total of
// 2,000 and no Facebook connection. HUD, leaderboard store, pending Parse answers and the event
// sink outlive a test, so what one test leaves in them is cleared at the end, and the first three
// at the start as well.
class RoundCompleteTest : public ::testing::Test {
protected:
    void SetUp() override {
        HUD::destroyInstanceForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        // The callbacks have to be registered with the bridge before answer() can invoke them by
        // name.
        ParseAdapterJni::registerNativeCallbacks();
        host = &app.host("ParseManager");
        // Each pair is a method name and its JNI signature: (Ljava/lang/String;I)V takes a string
        // and an int and returns nothing. hasLoggedIntoFacebook is not in the list, because
        // setConnected gives it an answer together with its signature.
        for (auto [method, signature] : std::vector<std::pair<const char*, const char*>>{
                 {"saveIntValueInUserGameObject", "(Ljava/lang/String;I)V"},
                 {"saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V"},
                 {"saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V"},
                 {"saveGameObjectEventually", "()V"},
                 {"saveUserGameObject", "()V"},
                 {"saveUserEventually", "()V"},
                 {"linkCurrentUserWithFacebook", "()V"},
                 {"getFBFriendsScoreSorted", "(Ljava/lang/String;)V"},
                 {"getFBPlayersScoreSorted", "(Ljava/lang/String;)V"},
                 {"subscribeToChannel", "(Ljava/lang/String;)V"}}) {
            host->addMethod(method, signature);
        }
        setConnected(false);
        FacebookHelper::getInstance()->setFBLoginCoinReward(kFacebookReward);
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string& detail,
                                                             int amount) {
            events.push_back({kind, detail, amount});
        });

        user = UserData::getInstance();
        user->setHintsStatus(true);
        user->setCoinCount(40);
        user->setLivesCount(UserData::kMaxRegenLives);
        user->setRegenInitTime(0);
        user->setHighScore(500);
        user->setCurrentLevel(3);
        setGrandTotal(2'000);
        // Tests that look at the grand-total tutorial clear this themselves.
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialGrandTotal);

        scene = engine::Scene::create();
        // Lies under everything that openPanel adds at order 20 and counts the touches that get
        // through to it.
        floor = TouchFloor::create();
        scene->addChild(floor);
        app.runScene(scene);
        app.stepFrames(1);
        // The setup has itself written to the record and may have caused host calls and sounds.
        // They are dropped here so that tests count from zero.
        host->clearCalls();
        app.audio().clear();
    }
    void TearDown() override {
        // Runs after every test, so an image missing from any screen a test has opened fails that
        // test.
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        AnalyticsManager::getInstance()->setEventSink({});
        HUD::destroyInstanceForTests();
        LeaderBoardManager::getInstance()->clearForTests();
    }

    // The host's answer to a board request: rows of (name, score, id) and the player's id.
    void answerBoard(bool friends, const std::vector<std::vector<std::string>>& rows,
                     const std::string& player) {
        // The callback takes three parallel lists: index i of names, scores and ids is one player.
        // Scores travel as text, and each row must have all three fields.
        std::vector<std::string> names, scores, ids;
        for (const auto& r : rows) {
            names.push_back(r[0]);
            scores.push_back(r[1]);
            ids.push_back(r[2]);
        }
        auto list = [](const std::vector<std::string>& items) {
            return HostValue(engine::HostList::createWithStrings(items));
        };
        answer(friends ? "getFBFriendsScoreSortedCallback" : "getFBPlayersScoreSortedCallback",
               {list(names), list(scores), list(ids), HostValue(player), true});
    }
    static std::vector<std::string> shownNames(engine::ui::ScrollView* list) {
        // The names come in the order of the children, which the tests compare as the order on the
        // board. Children that are not leaderboard rows are skipped.
        std::vector<std::string> names;
        for (engine::Node* child : list->getInnerContainer()->getChildren())
            if (auto* row = dynamic_cast<FBLeaderBoardItem*>(child)) names.push_back(row->getName());
        return names;
    }

    void setConnected(bool connected) {
        // Tests that need a connected player call this before openPanel, since the tabs and the
        // connect button of the new layer depend on the answer.
        host->setAnswer("hasLoggedIntoFacebook", "()Z", HostValue(connected));
    }

    // The grand total as it stands before the round, set without crossing a tier on the way.
    void setGrandTotal(long total) {
        // A total that has to go down passes through 0 first. After a round that ended at 9,700, a
        // wanted 9,000 is written as 0 and then 9,000, while going from 9,500 to 9,995 takes one
        // write.
        if (user->getGrandTotalScore() > total) user->setGrandTotalScore(0);
        user->setGrandTotalScore(total);
    }

    // What the round scene does at time's up: create, book, add.
    RoundComplete* openPanel(int score, int setting = 3) {
        // The score is booked by initWithScoreAndScene, before the layer has a parent, so the
        // record has already changed when this returns. The setting is the world that the retry
        // button starts again. On a failed create the test is marked as failed and null comes
        // back, which callers check.
        RoundComplete* layer = RoundComplete::create();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->initWithScoreAndScene(score, setting);
        scene->addChild(layer, 20);
        return layer;
    }

    // Time's up (2.3 s), the panel's wait and slide (0.85 s) and a little more.
    void waitForPanel() { app.stepSeconds(3.3); }

    static engine::Vec2 centreOf(engine::Node* node) {
        // Half the content size is the middle in the node's own space. Converting it from there
        // takes the position of all its parents into account, so it also holds for nodes deep
        // inside the panel.
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    void tapButton(RoundComplete* layer, const char* name) {
        // Call waitForPanel first: until the slide has ended, the panel root does not stand at its
        // final place. A name that is not found ends only this helper, as ASSERT returns from the
        // function it stands in; the test itself runs on.
        engine::Node* node = layer->getPanelRoot()->findDescendantByName(name);
        ASSERT_NE(node, nullptr) << name;
        app.tap(centreOf(node));
    }

    void answer(const std::string& native, std::vector<HostValue> args) {
        // The callback runs inside this call, so its effects can be checked on the next line
        // without stepping a frame. An unknown name fails here.
        ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative("ParseManager." + native, args))
            << native;
    }

    // Position of the first host call of `method` whose first argument is `key` (and, when given, whose
    // second is `value`); −1 when there is none.
    int callIndex(const std::string& method, const std::string& key = "",
                  const HostValue* value = nullptr) const {
        // Two results compared with each other prove an order: a write at index 4 came before a
        // save at index 9. Calls with fewer arguments than the search needs are passed over, so no
        // argument is read that is not there.
        const auto& calls = host->calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].method != method) continue;
            if (!key.empty() && (calls[i].args.empty() || calls[i].args[0].asString() != key)) continue;
            if (value && (calls[i].args.size() < 2 || !(calls[i].args[1] == *value))) continue;
            return static_cast<int>(i);
        }
        return -1;
    }

    size_t effectCount(const std::string& name) {
        size_t n = 0;
        // The comparison counts as 1 or 0, so the sum is the number of times the effect was
        // played.
        for (const std::string& played : app.audio().effectsPlayed()) n += played == name;
        return n;
    }

    static std::string text(engine::ui::TextBMFont* label) { return label ? label->getString() : "<none>"; }

    TestApp app;
    // None of these pointers owns anything: host points into app, user to the one record of the
    // process, and scene and floor to nodes of the scene tree. The last two may be gone once
    // another scene has replaced the first.
    TestHost* host = nullptr;
    UserData* user = nullptr;
    engine::Scene* scene = nullptr;
    TouchFloor* floor = nullptr;
    std::vector<Tracked> events;
};

// ---- booking ------------------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, BookingRaisesTheHighScoreOnlyWhenBeatenAndAddsToTheGrandTotal) {
    struct Case {
        const char* what;
        int score;
        int highBefore;
        long totalBefore;
        int highAfter;
        long totalAfter;
        std::vector<std::string> subscribed;
    };
    // Only the step from 9,995 to 10,020 changes the tier, so it alone expects a channel. The case
    // that starts at 500,000 is in that tier already and asks for nothing. An equalled high score
    // of 500 stays as it is, but the points still go to the grand total.
    const Case cases[] = {
        {"nothing scored", 0, 500, 9'000, 500, 9'000, {}},
        {"high score beaten", 700, 500, 9'000, 700, 9'700, {}},
        {"high score only equalled", 500, 500, 9'000, 500, 9'500, {}},
        {"grand total enters the second tier", 25, 500, 9'995, 500, 10'020, {"SCORE_TIER_2"}},
        {"inside the second tier", 100, 500, 500'000, 500, 500'100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user->setHighScore(c.highBefore);
        setGrandTotal(c.totalBefore);
        // Cleared after the record has been prepared, so the writes, saves and events found below
        // come from openPanel alone.
        host->clearCalls();
        events.clear();

        RoundComplete* layer = openPanel(c.score);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(user->getHighScore(), c.highAfter);
        EXPECT_EQ(user->getGrandTotalScore(), c.totalAfter);
        // The record holds the new figures at once, while the panel still shows 0 and the old
        // total. Counting closes that gap later on the screen and books nothing.
        EXPECT_EQ(layer->getShownScore(), 0);
        EXPECT_EQ(layer->getShownGrandTotal(), c.totalBefore);

        std::vector<std::string> subscribed;
        for (const TestHost::Call& call : host->calls("subscribeToChannel"))
            subscribed.push_back(call.args[0].asString());
        EXPECT_EQ(subscribed, c.subscribed);

        // The booked figures are in the cloud object before the user is saved; no eventual save.
        const HostValue total(static_cast<int>(c.totalAfter));
        // The searches include the booked value, so an earlier write of an old figure under the
        // same key is not taken for the booking. The total is cast because the host method takes
        // an int.
        const HostValue high(c.highAfter);
        const int totalWrite = callIndex("saveIntValueInUserGameObject", "grandTotalScore", &total);
        const int highWrite = callIndex("saveIntValueInUserGameObject", "HighScore", &high);
        const int save = callIndex("saveUserGameObject");
        ASSERT_GE(totalWrite, 0);
        ASSERT_GE(highWrite, 0);
        ASSERT_GE(save, 0);
        // The save sends what the cloud object holds at that moment, so a figure written after it
        // would be left out of this save.
        EXPECT_LT(totalWrite, save);
        EXPECT_LT(highWrite, save);
        EXPECT_EQ(host->callCount("saveUserGameObject"), 1u);
        EXPECT_EQ(host->callCount("saveGameObjectEventually"), 0u);

        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, kEventRoundCompleted);
        EXPECT_EQ(events[0].detail, "RoundCompleted");
        // The event carries the points of this round, not the new total, and it is sent for a
        // round with 0 points too.
        EXPECT_EQ(events[0].amount, c.score);

        // Leaving the screen books nothing more.
        layer->removeAllDependencies();
        EXPECT_EQ(user->getGrandTotalScore(), c.totalAfter);
        layer->removeFromParent();
    }
}

// ---- the sequence --------------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, TimesUpAnimationThenThePanelSlidesInEvenWhenBookedBeforeBeingAdded) {
    // No level gained: the panel follows the banner (the level-up screen has tests of its own).
    ASSERT_FALSE(HUD::getInstance()->getShowLevelUpOnRoundComplete());
    app.audio().clear();

    // Booked and left off the scene for a while, as the round scene may: nothing runs yet.
    engine::RefPtr<RoundComplete> layer(RoundComplete::create());
    // Until it is added to the scene, the layer has no parent, and this RefPtr is what keeps it
    // alive.
    ASSERT_TRUE(layer);
    layer->initWithScoreAndScene(120, 2);
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    // The panel waits a quarter of a screen above the top edge: for a height of 1000 its root
    // stands at 1250 and slides down to 0.
    EXPECT_FLOAT_EQ(layer->getPanelRoot()->getPositionY(), 1.25f * height);
    // The sound belongs to the booking, not to entering the scene: it has been played although the
    // layer has no parent yet.
    EXPECT_EQ(effectCount("SFX/timeUp.wav"), 1u);
    // Longer than the whole 2.3 s of the banner. Since the banner is still opaque and the panel
    // has not moved, time does not count for the layer while it is off the scene.
    app.stepSeconds(3.0);
    auto* banner = dynamic_cast<engine::Sprite*>(layer->getChildByName(RoundComplete::kTimeUpSpriteName));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getOpacity(), 255);
    EXPECT_FLOAT_EQ(layer->getPanelRoot()->getPositionY(), 1.25f * height);

    scene->addChild(layer.get(), 20);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(banner->getPositionX(), visible.width / 2);
    EXPECT_FLOAT_EQ(banner->getPositionY(), visible.height / 2);
    // Kept for comparison, as a different frame later is the sign that the flip-book has run.
    engine::SpriteFrame* first = banner->getSpriteFrame();
    app.stepSeconds(1.0);
    // The flip-book has run through its 20 frames; the banner still shows, the panel waits.
    EXPECT_NE(banner->getSpriteFrame(), first);
    EXPECT_EQ(layer->getChildByName(RoundComplete::kTimeUpSpriteName), banner);
    EXPECT_EQ(banner->getOpacity(), 255);
    EXPECT_FALSE(HUD::getInstance()->getShowLevelUpOnRoundComplete());

    app.stepSeconds(1.35);  // 2.35 s: faded out and gone
    EXPECT_EQ(layer->getChildByName(RoundComplete::kTimeUpSpriteName), nullptr);
    EXPECT_FALSE(HUD::getInstance()->getShowLevelUpOnRoundComplete());
    // The banner has gone at 2.3 s, but the panel's wait of 0.35 s has only just begun, so the
    // root has not moved yet.
    EXPECT_FLOAT_EQ(layer->getPanelRoot()->getPositionY(), 1.25f * height);
    EXPECT_EQ(effectCount("SFX/roundComplete.wav"), 0u);

    // Now 2.75 s: the wait ended at 2.65 s, so the slide has run for about 0.1 s of its 0.5 s and
    // the root is somewhere between start and end.
    app.stepSeconds(0.4);  // the 0.35 s wait is over: sliding
    const float sliding = layer->getPanelRoot()->getPositionY();
    EXPECT_LT(sliding, 1.25f * height);
    EXPECT_GT(sliding, 0.f);
    EXPECT_EQ(effectCount("SFX/roundComplete.wav"), 0u);

    // Now 3.25 s, just past the end of the slide at 3.15 s. The completion sound is tied to the
    // arrival and has not been heard before it.
    app.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(layer->getPanelRoot()->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(layer->getPanelRoot()->getPositionY(), 0.f);
    EXPECT_EQ(effectCount("SFX/roundComplete.wav"), 1u);
    layer->removeFromParent();
}

TEST_F(RoundCompleteTest, CountingHalvesTheGapEveryStepAndLandsExactly) {
    struct Case {
        int score;
        std::vector<std::pair<std::string, std::string>> shown;  // score and grand-total labels
    };
    // Each step adds half the remaining gap, rounded down. From 875 the gap is 125, so 62 more
    // give 937; then 63 gives 31 and 968. At 999 half of 1 is 0, and the last step goes straight
    // to the goal, as it does for a score of 1. A score of 0 has no gap and shows a single pair.
    const Case cases[] = {
        {0, {{"0", "2,000"}}},
        {1, {{"0", "2,000"}, {"1", "2,001"}}},
        {1'000,
         {{"0", "2,000"},
          {"500", "2,500"},
          {"750", "2,750"},
          {"875", "2,875"},
          {"937", "2,937"},
          {"968", "2,968"},
          {"984", "2,984"},
          {"992", "2,992"},
          {"996", "2,996"},
          {"998", "2,998"},
          {"999", "2,999"},
          {"1,000", "3,000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // The round before has raised the record, so the total is put back to 2,000, from which
        // all the expected labels are reckoned.
        setGrandTotal(2'000);
        RoundComplete* layer = openPanel(c.score);
        ASSERT_NE(layer, nullptr);
        // The slide ends at about 3.15 s, so this stops shortly before the counting can begin.
        app.stepSeconds(3.0);  // the panel is still coming in: nothing counted yet
        EXPECT_EQ(text(layer->getScoreLabel()), "0");
        EXPECT_EQ(text(layer->getGrandTotalLabel()), "2,000");

        std::vector<std::pair<std::string, std::string>> shown;
        // Looks at the labels in each of 120 frames, which is two seconds, and notes a pair only
        // when it differs from the last. The list therefore holds the order of the values,
        // whatever the length of a step. Both labels must change together, or a mixed pair would
        // turn up.
        for (int frame = 0; frame < 120; ++frame) {
            std::pair<std::string, std::string> now(text(layer->getScoreLabel()),
                                                    text(layer->getGrandTotalLabel()));
            if (shown.empty() || shown.back() != now) shown.push_back(now);
            app.stepFrames(1);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(layer->getShownScore(), c.score);
        // The shown total ends at the old total plus the score, the same sum that was booked in
        // the record.
        EXPECT_EQ(layer->getShownGrandTotal(), 2'000 + c.score);
        // Counting is over: nothing left running on the layer.
        EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
        layer->removeFromParent();
    }
}

TEST_F(RoundCompleteTest, GrandTotalTutorialIsMarkedOnceEvenWithHintsOff) {
    struct Case {
        const char* what;
        int coins;
        bool hints;
        bool marked;
        bool overlay;
    };
    const Case cases[] = {
        {"hints on", 5, true, true, true},
        {"hints off: built, dropped, still marked", 5, false, true, false},
        {"no coins yet: not offered", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp marks this tutorial as shown, and so do the cases that offer it. The flag is
        // therefore put back in the stored settings, and the check after it confirms that the
        // manager sees the change.
        engine::StoredSettings::getInstance()->setBoolForKey(TutorialManager::shownKey(kTutorialGrandTotal),
                                                             false);
        ASSERT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialGrandTotal));
        user->setCoinCount(c.coins);
        user->setHintsStatus(c.hints);
        app.audio().clear();
        RoundComplete* layer = openPanel(10);
        ASSERT_NE(layer, nullptr);
        // Still within the 2.3 s of the banner: the tutorial must not be marked before the panel
        // has arrived.
        app.stepSeconds(2.2);
        EXPECT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialGrandTotal));
        app.stepSeconds(1.1);  // the panel is in: counting has started

        EXPECT_EQ(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialGrandTotal), c.marked);
        bool hasOverlay = false;
        for (engine::Node* child : layer->getChildren())
            hasOverlay = hasOverlay || dynamic_cast<Tutorial*>(child);
        EXPECT_EQ(hasOverlay, c.overlay);
        // The sound goes with the mark and not with the overlay: with hints off it is still played
        // once although no overlay is left. With no coins there is neither.
        EXPECT_EQ(effectCount("res/SFX/tutorialNotification.wav"), c.marked ? 1u : 0u);
        layer->removeFromParent();
        app.stepFrames(1);
    }
}

// ---- buttons ------------------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, RetryWithoutLivesSpendsNothingAndStays) {
    // Set before the panel opens, so that no life is left when the retry button is tapped.
    user->setLivesCount(0);
    RoundComplete* layer = openPanel(300);
    ASSERT_NE(layer, nullptr);
    waitForPanel();
    app.audio().clear();
    events.clear();
    test_support::LogCapture log(engine::LogLevel::Info);

    tapButton(layer, "retryButton");
    app.stepSeconds(2.0);
    EXPECT_EQ(user->getLivesCount(), 0);
    // The regeneration clock starts when a life is spent from a full set; a refused retry must
    // leave it at 0.
    EXPECT_EQ(user->getRegenInitTime(), 0);
    EXPECT_EQ(app.runningScene(), scene);
    // No scene is waiting to take over either, so the two seconds stepped above did not merely
    // miss a slow change.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(layer->getParent(), scene);
    // The refusal comes before the press sound and before the event, so a button that does not
    // start a round stays silent.
    EXPECT_EQ(effectCount("SFX/buttonPress.wav"), 0u);
    EXPECT_TRUE(events.empty());
    // The offer of 5 lives for 3,000 coins comes up over the panel.
    CoinSaleScene* offer = nullptr;
    // The offer is a child of the layer, not a scene of its own, and that is why the running scene
    // has not changed.
    for (engine::Node* child : layer->getChildren()) {
        if (auto* found = dynamic_cast<CoinSaleScene*>(child)) offer = found;
    }
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->isLivesMode());
    EXPECT_EQ(offer->getLivesOffered(), 5);
    EXPECT_EQ(offer->getLivesPrice(), 3000);
}

TEST_F(RoundCompleteTest, RetryWithALifeStartsTheSameWorldAgainThroughTheFade) {
    RoundComplete* layer = openPanel(300, 4);
    ASSERT_NE(layer, nullptr);
    waitForPanel();
    app.audio().clear();
    events.clear();
    // Read before the tap. The clock is cut to whole seconds and a frame passes, so the comparison
    // below allows one second of difference.
    const long now = static_cast<long>(app.clock().read().seconds);
    const size_t popupChildren = layer->getPopupBG()->getChildrenCount();

    // Leaves only the calls made by the tap, so the order of write and save below cannot be met by
    // the save made at booking.
    host->clearCalls();
    tapButton(layer, "retryButton");
    app.stepFrames(1);
    // A single life is taken from a full set, and with it the regeneration clock changes from 0 to
    // the present time.
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives - 1);
    EXPECT_NEAR(static_cast<double>(user->getRegenInitTime()), static_cast<double>(now), 1.0);
    // The spent life goes into the cloud object and is saved at once, not when the next round ends.
    const HostValue spent(UserData::kMaxRegenLives - 1);
    const int livesWrite = callIndex("saveIntValueInUserGameObject", "LivesCount", &spent);
    const int save = callIndex("saveGameObjectEventually");
    ASSERT_GE(livesWrite, 0);
    ASSERT_GE(save, 0);
    // The save sends the cloud object as it stands, so the lower number of lives has to be in it
    // first.
    EXPECT_LT(livesWrite, save);
    EXPECT_EQ(effectCount("SFX/buttonPress.wav"), 1u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kEventRoundStart);
    EXPECT_EQ(events[0].detail, "RestartRound");
    EXPECT_EQ(events[0].amount, 0);
    // The spent life floats up from the button.
    EXPECT_EQ(layer->getPopupBG()->getChildrenCount(), popupChildren + 1);

    // While a fade is under way the running scene is the transition itself, and the new scene has
    // to be asked from it.
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.3f);
    auto* next = dynamic_cast<GameplayScene*>(fade->getInScene());
    ASSERT_NE(next, nullptr);
    // The 4 given to openPanel comes back as the level of the new round.
    EXPECT_EQ(next->getLevel(), 4);

    // A second tap while the old screen still shows under the fade plays nothing more.
    tapButton(layer, "retryButton");
    app.stepFrames(1);
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives - 1);
    EXPECT_EQ(events.size(), 1u);

    // Longer than the 1.3 s of the fade, after which the new scene is the running one by itself.
    app.stepSeconds(1.4);
    EXPECT_EQ(app.runningScene(), next);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives - 1);
}

TEST_F(RoundCompleteTest, HomeFadesThroughBlackIntoTheMainMenu) {
    RoundComplete* layer = openPanel(300);
    ASSERT_NE(layer, nullptr);
    waitForPanel();
    app.audio().clear();

    // Leads to the same kind of fade as a retry, but a shorter one of 1.0 s, and it spends no
    // life.
    tapButton(layer, "homeButton");
    app.stepFrames(1);
    EXPECT_EQ(effectCount("SFX/buttonPress.wav"), 1u);
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.f);
    engine::Scene* menu = fade->getInScene();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    // The menu is not the scene itself but the first child of a plain scene, so the cast is made
    // on that child.
    EXPECT_NE(dynamic_cast<MenuScene*>(menu->getChildren().front()), nullptr);
    app.stepSeconds(1.1);
    EXPECT_EQ(app.runningScene(), menu);
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives);
}

TEST_F(RoundCompleteTest, WatchVideoPlaysARewardedVideoWhosePayShowsOnThePanel) {
    // Video reports come in through callbacks of their own, under "AppActivity" and not
    // "ParseManager", so they are registered here and invoked without answer().
    ChartboostJni::registerNativeCallbacks();
    TestHost& activity = app.host("AppActivity");
    activity.addMethod("playChartBoostRewardVideo", "()V");
    RoundComplete* layer = openPanel(300);
    ASSERT_NE(layer, nullptr);
    waitForPanel();
    app.audio().clear();

    tapButton(layer, "watchVideoButton");
    // The tap does no more than ask the host to play; paying is left to the callback, which may
    // come much later or not at all.
    EXPECT_EQ(activity.callCount("playChartBoostRewardVideo"), 1u);
    EXPECT_EQ(effectCount("SFX/buttonPress.wav"), 1u);
    EXPECT_EQ(user->getCoinCount(), 40) << "nothing is paid before the video has been watched";
    EXPECT_EQ(text(layer->getCoinsLabel()), "40");

    // Each report pays 15 coins: from 40 to 55 here and from 55 to 70 at the end. The label
    // follows at once, without a frame in between.
    ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative("AppActivity.CBVideoCallback", {}));
    EXPECT_EQ(user->getCoinCount(), 55);
    EXPECT_EQ(text(layer->getCoinsLabel()), "55");
    EXPECT_EQ(app.runningScene(), scene);

    // The panel is gone when the next video is reported: paid all the same, nobody to show it.
    layer->removeFromParent();
    // The payment must not depend on a living panel, so the second report arrives after the layer
    // has left the scene.
    app.stepFrames(1);
    ASSERT_TRUE(engine::HostBridge::getInstance()->invokeNative("AppActivity.CBVideoCallback", {}));
    EXPECT_EQ(user->getCoinCount(), 70);
}

TEST_F(RoundCompleteTest, TabsSwitchTheListsAndShareIsDimmed) {
    // Each round of the loop opens a new panel, because the connection decides how a panel starts
    // out.
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected to Facebook" : "not connected");
        setConnected(connected);
        RoundComplete* layer = openPanel(10);
        ASSERT_NE(layer, nullptr);
        waitForPanel();
        // Share is both dimmed and deaf to touches, whether the player is connected or not.
        EXPECT_FALSE(layer->getShareButton()->isTouchEnabled());
        EXPECT_FALSE(layer->getShareButton()->isBright());
        EXPECT_EQ(layer->getFBTabButton()->isTouchEnabled(), connected);
        // Connected players see their friends first, the others the global board and the connect button.
        EXPECT_EQ(layer->getFriendsList()->isVisible(), connected);
        EXPECT_EQ(layer->getGlobalList()->isVisible(), !connected);
        EXPECT_EQ(layer->getConnectButton() != nullptr, !connected);
        // The bright tab belongs to the visible list, so an unconnected player starts with the
        // global tab lit.
        EXPECT_EQ(layer->getGlobalTabButton()->isBright(), !connected);
        // For a connected player this changes lists; for the others the global list is already up
        // and has to stay.
        tapButton(layer, "globalButton");
        EXPECT_TRUE(layer->getGlobalList()->isVisible());
        EXPECT_FALSE(layer->getFriendsList()->isVisible());
        EXPECT_TRUE(layer->getGlobalTabButton()->isBright());
        EXPECT_FALSE(layer->getFBTabButton()->isBright());

        // A connected player returns to the friends list. For the others the tap has no effect, so
        // the global list is still there.
        tapButton(layer, "fbButton");
        // An unconnected player's Facebook tab takes no touch.
        EXPECT_EQ(layer->getFriendsList()->isVisible(), connected);
        EXPECT_EQ(layer->getGlobalList()->isVisible(), !connected);
        layer->removeFromParent();
        app.stepFrames(1);
    }
}

// ---- Facebook -----------------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, ButtonsAreIgnoredWhileAFacebookConnectionIsBusy) {
    RoundComplete* layer = openPanel(300);
    ASSERT_NE(layer, nullptr);
    waitForPanel();
    engine::ui::Button* connect = layer->getConnectButton();
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->getName(), RoundComplete::kConnectButtonName);
    app.audio().clear();

    // The tap sends one request and makes the layer busy until the host answers. No answer is
    // given yet, so everything in the loop below happens during the wait.
    app.tap(centreOf(connect));
    EXPECT_TRUE(layer->isBusy());
    EXPECT_EQ(host->callCount("linkCurrentUserWithFacebook"), 1u);

    for (const char* name :
         {"retryButton", "homeButton", "globalButton", RoundComplete::kConnectButtonName}) {
        SCOPED_TRACE(name);
        // The connect button is tapped through the pointer already at hand, the others by name
        // inside the panel.
        if (std::string(name) == RoundComplete::kConnectButtonName) {
            app.tap(centreOf(connect));
        } else {
            tapButton(layer, name);
        }
        app.stepFrames(2);
    }
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives);
    EXPECT_EQ(app.runningScene(), scene);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    // Ignored taps are dropped before the press sound. The sounds were cleared before the connect
    // tap, so that tap is silent as well.
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    // Still the single request from the first tap: a second tap on connect while waiting does not
    // ask again.
    EXPECT_EQ(host->callCount("linkCurrentUserWithFacebook"), 1u);

    // A failed connection frees the buttons and grants nothing; the connect button stays.
    answer("linkCurrentUserWithFacebookCallBack", {false});
    EXPECT_FALSE(layer->isBusy());
    EXPECT_EQ(user->getCoinCount(), 40);
    EXPECT_EQ(layer->getConnectButton(), connect);
    EXPECT_EQ(connect->getParent(), layer->getPopupBG());
    // Retry works again straight after the failure, which the spent life proves.
    tapButton(layer, "retryButton");
    EXPECT_EQ(user->getLivesCount(), UserData::kMaxRegenLives - 1);
}

TEST_F(RoundCompleteTest, FacebookRewardIsInTheCloudObjectBeforeItIsSaved) {
    RoundComplete* layer = openPanel(300);
    ASSERT_NE(layer, nullptr);
    waitForPanel();
    app.tap(centreOf(layer->getConnectButton()));
    ASSERT_TRUE(layer->isBusy());
    // Cleared after the request has gone out, so the writes and saves below are those made by the
    // answer alone.
    host->clearCalls();
    app.audio().clear();

    answer("linkCurrentUserWithFacebookCallBack", {true});
    EXPECT_FALSE(layer->isBusy());
    EXPECT_EQ(user->getCoinCount(), 40 + kFacebookReward);
    // 40 coins and the reward of 250; the label is brought up to date within the callback.
    EXPECT_EQ(text(layer->getCoinsLabel()), "290");
    EXPECT_EQ(effectCount("SFX/coinSFX.wav"), 1u);
    const HostValue coins(40 + kFacebookReward);
    const int coinWrite = callIndex("saveIntValueInUserGameObject", "CoinCount", &coins);
    const int save = callIndex("saveUserGameObject");
    ASSERT_GE(coinWrite, 0) << "the reward never reached the cloud object";
    ASSERT_GE(save, 0);
    // Order matters here: coins written after the save would not be part of what it sends.
    EXPECT_LT(coinWrite, save);
    EXPECT_EQ(host->callCount("saveUserEventually"), 1u);
    // With the connection made, the panel changes over to the friends list by itself.
    EXPECT_TRUE(layer->getFriendsList()->isVisible());
    EXPECT_FALSE(layer->getGlobalList()->isVisible());
    // Paid once: the connect button is gone, so a second tap cannot ask for the reward again.
    EXPECT_FALSE(layer->getConnectButton()->isVisible());

    // The save's answer is this screen's; it changes nothing on the record.
    answer("saveUserGameObjectCallback", {true});
    EXPECT_EQ(user->getCoinCount(), 40 + kFacebookReward);
}

TEST_F(RoundCompleteTest, LateAnswersAfterThePlayerLeftReachNothing) {
    // Follows the layer without keeping it alive and turns null when the layer is destroyed; a
    // RefPtr here would prevent the very case under test.
    engine::WeakPtr<RoundComplete> gone;
    {
        // The plain pointer is confined to this block, so it cannot be used by mistake after the
        // layer has gone.
        RoundComplete* layer = openPanel(300);
        ASSERT_NE(layer, nullptr);
        waitForPanel();
        app.tap(centreOf(layer->getConnectButton()));
        ASSERT_TRUE(layer->isBusy());
        gone = layer;
    }
    // The player leaves (the scene is replaced) before the host answers.
    engine::Scene* elsewhere = engine::Scene::create();
    app.runScene(elsewhere);
    // A few frames let the change of scene finish and the old scene go, and its layer with it.
    app.stepFrames(3);
    ASSERT_EQ(app.runningScene(), elsewhere);
    // The test depends on this: if the layer were still alive, the answers below would find it and
    // show nothing about late ones.
    ASSERT_EQ(gone.get(), nullptr) << "the completion layer should be destroyed by now";
    host->clearCalls();

    // A living panel would act on both answers, asking for the boards after the first and paying
    // the reward after the second. With none left, coins and saves must not change.
    answer("saveUserGameObjectCallback", {true});
    answer("linkCurrentUserWithFacebookCallBack", {true});
    app.stepFrames(2);
    EXPECT_EQ(user->getCoinCount(), 40);
    EXPECT_EQ(host->callCount("saveUserGameObject"), 0u);
    EXPECT_EQ(host->callCount("saveUserEventually"), 0u);
}

// ---- leaderboards -------------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, TheSavedRoundAsksForTheBoardsAndTheirRowsFillTheTabs) {
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected to Facebook" : "not connected");
        setConnected(connected);
        RoundComplete* layer = openPanel(300);
        ASSERT_NE(layer, nullptr);
        // The panel registers itself as the screen to be told about boards, before any board has
        // been asked for.
        EXPECT_EQ(LeaderBoardManager::getInstance()->getRegisteredScreen(), layer);
        EXPECT_EQ(host->callCount("getFBPlayersScoreSorted"), 0u);

        // The boards are sorted by the grand total just saved: they are asked for once it is.
        answer("saveUserGameObjectCallback", {true});
        // The friends board needs a connection, while the global one is asked for either way.
        EXPECT_EQ(host->callCount("getFBFriendsScoreSorted"), connected ? 1u : 0u);
        ASSERT_EQ(host->callCount("getFBPlayersScoreSorted"), 1u);
        EXPECT_EQ(host->calls("getFBPlayersScoreSorted")[0].args[0].asString(), "grandTotalScore");

        // The store passes the answer on to the registered panel at once, so the rows are there
        // although the panel has not slid in yet.
        answerBoard(false, {{"Ann", "12000", "a1"}, {"Bo", "2300", "b2"}, {"Cy", "40", "c3"}}, "b2");
        EXPECT_EQ(shownNames(layer->getGlobalList()), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
        if (connected) {
            answerBoard(true, {{"Bo", "2300", "b2"}, {"Di", "100", "d4"}}, "b2");
            EXPECT_EQ(shownNames(layer->getFriendsList()), (std::vector<std::string>{"Bo", "Di"}));
        }
        waitForPanel();
        EXPECT_EQ(layer->getFriendsList()->isVisible(), connected);
        EXPECT_EQ(layer->getGlobalList()->isVisible(), !connected);

        // Leaving lets go of the rows and the registration; a late answer refills only the store.
        layer->removeAllDependencies();
        // Without this the manager would keep pointing to a screen that is about to go.
        EXPECT_EQ(LeaderBoardManager::getInstance()->getRegisteredScreen(), nullptr);
        EXPECT_EQ(layer->getGlobalList()->getInnerContainer()->getChildrenCount(), 0u);
        answerBoard(false, {{"Eve", "1", "e5"}}, "b2");
        EXPECT_EQ(layer->getGlobalList()->getInnerContainer()->getChildrenCount(), 0u);
        // The late answer replaces the three stored rows instead of adding to them, which leaves
        // one.
        EXPECT_EQ(LeaderBoardManager::getInstance()->getFBGlobalLBElementsVector().size(), 1u);
        layer->removeFromParent();
        app.stepFrames(1);
        // The next round of the loop again expects no request at first and one afterwards, so the
        // calls of this one have to go.
        host->clearCalls();
    }
}

TEST_F(RoundCompleteTest, ANewPanelShowsTheRowsTheStoreAlreadyHas) {
    setConnected(true);
    // No panel exists yet, so both answers are kept by the store alone.
    answerBoard(false, {{"Ann", "12000", "a1"}}, "a1");
    answerBoard(true, {{"Ann", "12000", "a1"}, {"Bo", "5", "b2"}}, "a1");
    RoundComplete* layer = openPanel(10);
    ASSERT_NE(layer, nullptr);
    // The rows appear on opening, before the save has been answered and so before this panel has
    // asked for anything.
    EXPECT_EQ(shownNames(layer->getGlobalList()), std::vector<std::string>{"Ann"});
    EXPECT_EQ(shownNames(layer->getFriendsList()), (std::vector<std::string>{"Ann", "Bo"}));
    layer->removeFromParent();
}

// ---- touches and lists --------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, NothingUnderTheLayerHearsATouch) {
    // A control without the layer: it shows that a tap at this point does reach the floor, or the
    // unchanged count at the end would mean nothing.
    app.tap(engine::Vec2(20, 20));
    ASSERT_EQ(floor->began, 1);
    RoundComplete* layer = openPanel(300);
    ASSERT_NE(layer, nullptr);
    app.tap(engine::Vec2(20, 20));  // during the time's-up animation
    waitForPanel();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The points cover a corner, the right edge, the middle of a list and the middle of the popup,
    // so touches must stop at the layer both beside its controls and on them.
    for (engine::Vec2 p : {engine::Vec2(20, 20), engine::Vec2(visible.width - 10, visible.height / 2),
                           centreOf(layer->getFriendsList()), centreOf(layer->getPopupBG())}) {
        app.tap(p);
    }
    EXPECT_EQ(floor->began, 1);
}

TEST_F(RoundCompleteTest, ListRowsAreLaidOutEightyPointsApartFromTheTop) {
    RoundComplete* layer = openPanel(10);
    ASSERT_NE(layer, nullptr);
    engine::ui::ScrollView* list = layer->getGlobalList();
    ASSERT_NE(list, nullptr);
    const engine::Size view = list->getContentSize();
    // The cases below rest on these two bounds: two rows of 80 must fit into the view with room to
    // spare, and five rows, 400 in all, must be taller than it.
    ASSERT_GT(view.height, 160.f);
    ASSERT_LT(view.height, 400.f);

    struct Case {
        int rows;
        float innerHeight;
    };
    // The inner area is as tall as the rows but never shorter than the view: five rows need 400,
    // while zero, one or two take the view's height. The same list is used throughout, so the
    // cases after the five rows also show that the area shrinks again and old rows go.
    const Case cases[] = {{2, view.height}, {5, 400.f}, {0, view.height}, {1, view.height}};
    engine::RefPtr<engine::Node> formerParent(engine::Node::create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<engine::Node*> rows;
        for (int i = 0; i < c.rows; ++i) {
            // Plain sprites stand in for the rows, as the layout works on nodes and needs nothing
            // from a leaderboard item.
            engine::Sprite* row = engine::Sprite::create("RoundComplete/Life.png");
            ASSERT_NE(row, nullptr);
            rows.push_back(row);
        }
        // A row still held by a former list moves over.
        if (!rows.empty()) formerParent->addChild(rows.front());

        FBLeaderBoardItem::layOutRows(list, rows);
        EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), static_cast<size_t>(c.rows));
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, c.innerHeight);
        // A node can have only one parent, so the first row must have left the former one. With no
        // rows nothing was added there, and the count is 0 as well.
        EXPECT_EQ(formerParent->getChildrenCount(), 0u);
        for (int i = 0; i < c.rows; ++i) {
            engine::Node* row = rows[static_cast<size_t>(i)];
            EXPECT_EQ(row->getParent(), list->getInnerContainer());
            EXPECT_FLOAT_EQ(row->getAnchorPoint().x, 0.5f);
            // An anchor at the middle of the top edge lets each row hang down from its position.
            // Five rows therefore stand at 400, 320, 240, 160 and 80, and the first touches the
            // top of the area.
            EXPECT_FLOAT_EQ(row->getAnchorPoint().y, 1.f);
            EXPECT_FLOAT_EQ(row->getPositionX(), view.width / 2);
            EXPECT_FLOAT_EQ(row->getPositionY(), c.innerHeight - 80.f * static_cast<float>(i));
        }
    }
    // Leaving lets go of every row.
    FBLeaderBoardItem::layOutRows(list, {engine::Sprite::create("RoundComplete/Life.png")});
    layer->removeAllDependencies();
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    // Leaving also drops the connect button, after which the getter answers null.
    EXPECT_EQ(layer->getConnectButton(), nullptr);
}

// ---- the picture --------------------------------------------------------------------------------------

TEST_F(RoundCompleteTest, CompletionPanelScreenshotReadsAsAResultsScreen) {
    user->setCoinCount(1'250);
    setGrandTotal(87'000);
    engine::Scene* shot = engine::Scene::create();
    // A coloured ground behind the panel, so that the picture shows where the panel ends.
    shot->addChild(engine::LayerColor::create(engine::Color4B(60, 110, 170, 255)));
    app.runScene(shot);
    app.stepFrames(1);
    // A global board with pictures: two players' own, one with the service's "no picture".
    answerBoard(false,
                {{"Ann Pritchard", "1250000", "1001"},
                 {"Bo", "99345", "1002"},
                 {"Cyrilla Featherstonehaugh-Montgomery", "4200", "1003"},
                 {"Di", "17", "1004"}},
                "1002");
    // A frame is run before the requests for pictures are read from the fake transport.
    app.stepFrames(1);
    // Requests are told apart by the player's id in their address, so the order in which they were
    // made does not matter.
    for (size_t i = 0; i < app.http().requestCount(); ++i) {
        const std::string url = app.http().requestedUrls()[i];
        if (url.find("/1003/") != std::string::npos) {
            // The length is given because the text holds zero bytes, where a plain C string would
            // end. \000 is written with three digits so that the 2 behind it stays a character of
            // its own; the total is 10 bytes.
            app.http().respond(i, 200, std::string("GIF89a2\0002\0", 10));
            continue;
        }
        const uint8_t tint = url.find("/1001/") != std::string::npos ? 220 : 60;
        // Four bytes for each of the 64 by 64 pixels, filled in the loop as red, green, blue and
        // alpha.
        std::vector<uint8_t> pixels(64 * 64 * 4), png;
        for (size_t p = 0; p < pixels.size(); p += 4) {
            pixels[p] = tint;
            // p / 4 is the number of the pixel and the remainder by 64 its column, so green rises
            // from 0 to 252 across each line and still fits a byte.
            pixels[p + 1] = static_cast<uint8_t>(p / 4 % 64 * 4);
            pixels[p + 2] = 255 - tint;
            pixels[p + 3] = 255;
        }
        ASSERT_TRUE(engine::Image::encodePixelsToPNG(64, 64, pixels.data(), png));
        app.http().respond(i, 200, std::string(png.begin(), png.end()));
    }
    app.stepFrames(1);
    RoundComplete* layer = RoundComplete::create();
    ASSERT_NE(layer, nullptr);
    layer->initWithScoreAndScene(12'345, 2);
    shot->addChild(layer);
    // Enough for the slide, which ends at about 3.15 s, and for the counting, so the labels below
    // already show their final values.
    app.stepSeconds(5.0);
    ASSERT_EQ(shownNames(layer->getGlobalList()).size(), 4u);
    ASSERT_EQ(text(layer->getScoreLabel()), "12,345");
    // 87,000 from before and 12,345 from this round. The board was answered beforehand with the
    // same 99,345 for the player's own id, so list and total agree in the picture.
    ASSERT_EQ(text(layer->getGrandTotalLabel()), "99,345");
    ASSERT_EQ(text(layer->getCoinsLabel()), "1,250");

    // Kept when DUVOVO_SCREENSHOT_DIR names a folder, so the picture can be looked at.
    const char* keep = std::getenv("DUVOVO_SCREENSHOT_DIR");
    // A variable that is not set and one that is empty both lead to the app's own writable folder.
    const std::string dir = keep && *keep ? std::string(keep) + "/" : app.writableDir();
    const std::string path = dir + "round_complete.png";
    ASSERT_TRUE(app.screenshot(path)) << path;
    // Only the size is checked; how the picture looks is left to whoever opens it.
    EXPECT_GT(std::filesystem::file_size(path), 10'000u);
}

}  // namespace
