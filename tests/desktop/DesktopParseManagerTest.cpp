// The desktop backend host driven through the game's own backend layers (ParseHelper, the player
// record) and, where the exact answer matters, through the natives it sends.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Online/FacebookHelper.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/host/HostBridge.h"
#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::Asker;
using desktoptest::LogCatcher;
using desktoptest::NativeRecorder;
using engine::HostValue;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

using desktoptest::jni;
using desktoptest::kBad;
using desktoptest::kOk;
using desktoptest::parse;

// Every test starts with a host already installed, because the constructor builds one. Tests then
// play out whole program runs: a request is sent, app_ is stepped so the answer can arrive, and
// the counters in asker_ or the recorded native arguments are checked. The writable directory is
// what carries a player from one run to the next.
class DesktopParseManagerTest : public desktoptest::BackendHostTest {
protected:
    // A virtual call made in a constructor resolves to this class's version, so an override of
    // start() in a fixture derived from this one would not run here. The host exists before any
    // SetUp() body begins.
    DesktopParseManagerTest() { start(); }

    // A run of the program: a host over the record in the writable directory.
    void start(const std::string& profile = DesktopOptions::kDefaultProfile) override {
        // The options are built anew, so outcome plans set on an earlier host do not carry over to
        // this one.
        DesktopOptions options;
        options.setProfile(profile);
        // The assignment constructs the new host first and destroys any previous one afterwards.
        // install() comes last, so it runs once the old host's destructor has finished.
        host_ = std::make_unique<DesktopHost>(options);
        host_->install();
    }

    // The loading scene's backend steps, each answered before the next starts.
    void signInAndLoad() {
        // One frame per step is enough only while the answers are planned one frame out. With a
        // longer delay the next request would go out before the previous answer had come. The
        // callbacks add to the counters in asker_, so tests that check counts afterwards reset
        // them or compare with an earlier value.
        parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
        app_.stepFrames(1);
        parse()->refreshUser(asker_, kOk, kBad);
        app_.stepFrames(1);
        // This step depends on the sign-in: with no player the object request is answered through
        // the failure selector.
        parse()->initUserGameObject(asker_, kOk, kBad);
        app_.stepFrames(1);
    }

    DesktopParseManager& manager() { return host_->parseManager(); }
    DesktopOptions& options() { return host_->options(); }
};

TEST_F(DesktopParseManagerTest, EveryBackendMethodTheGameCallsIsThereUnderItsExactSignature) {
    // Names and signatures are matched as exact text. The float pair is uneven: the save takes a
    // float (F), while the read takes and returns a double (D).
    const std::pair<const char*, const char*> methods[] = {
        {"getGameDataFromParse", "(I)V"},
        {"enableAutomaticAnonymousUser", "()V"},
        {"refreshUser", "()V"},
        {"initGameObject", "(Ljava/lang/String;)V"},
        {"getUserID", "()Ljava/lang/String;"},
        {"saveIntValueInUserGameObject", "(Ljava/lang/String;I)V"},
        {"savefloatValueInUserGameObject", "(Ljava/lang/String;F)V"},
        {"saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V"},
        {"saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"incrementAndSaveKey", "(Ljava/lang/String;I)V"},
        {"getIntValueInUserGameObject", "(Ljava/lang/String;I)I"},
        {"getfloatValueInUserGameObject", "(Ljava/lang/String;D)D"},
        {"getBoolValueInUserGameObject", "(Ljava/lang/String;Z)Z"},
        {"getStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"},
        {"saveGameObjectEventually", "()V"},
        {"saveUserGameObject", "()V"},
        {"saveUserEventually", "()V"},
        {"saveIntValueInUserObject", "(Ljava/lang/String;I)V"},
        {"linkCurrentUserWithFacebook", "()V"},
        {"hasLoggedIntoFacebook", "()Z"},
        {"getFBFriendsScoreSorted", "(Ljava/lang/String;)V"},
        {"getFBPlayersScoreSorted", "(Ljava/lang/String;)V"},
        {"subscribeToChannel", "(Ljava/lang/String;)V"},
        {"logOutUser", "()V"},
        {"isAnonymousUser", "()Z"},
    };
    for (const auto& [name, signature] : methods) {
        engine::HostMethodInfo info;
        EXPECT_TRUE(
            engine::HostBridge::getInstance()->getStaticMethodInfo(info, "ParseManager", name, signature))
            << name << " " << signature;
    }
    // The loop catches a listed method that the host lacks; this count catches a host method that
    // the table lacks. Adding a method to the host therefore needs a row here too.
    EXPECT_EQ(DesktopParseManager::methodKeys().size(), std::size(methods));
}

TEST_F(DesktopParseManagerTest, AnonymousSignInAnswersAFrameLaterAndKeepsOnePlayerPerProfile) {
    EXPECT_EQ(parse()->getUserId(), "") << "no player before the first sign-in";
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    // The request returns before its answer, so the count is still zero until a frame is stepped.
    // Code that expected the selector to run inside the call would break here.
    EXPECT_EQ(asker_->successes, 0) << "never answered inside the call";
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, 1);
    parse()->refreshUser(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, 2);
    EXPECT_EQ(asker_->failures, 0);
    const std::string id = parse()->getUserId();
    ASSERT_EQ(id.size(), 10u);

    restart();
    // The id is read before this run has signed in, so it can only come from what the previous run
    // stored. The sign-in that follows must keep that id and not make a second player.
    EXPECT_EQ(parse()->getUserId(), id) << "the device remembers its player";
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(parse()->getUserId(), id);

    restart("Second");
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    app_.stepFrames(1);
    // An empty id would also differ from the first player's, so this check is needed for the next
    // one to prove that a second player exists.
    EXPECT_NE(parse()->getUserId(), "");
    EXPECT_NE(parse()->getUserId(), id);
}

TEST_F(DesktopParseManagerTest, TheGameObjectIsCreatedOnceAndLoadedIntoThePlayerRecordAfterwards) {
    // The recorder is declared early but starts listening only in the second run. The first run's
    // status is caught by a separate handler.
    NativeRecorder natives;
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    app_.stepFrames(1);
    parse()->initUserGameObject(asker_, kOk, kBad);
    // Listen in on the status the first answer carries, then let the game have the rest.
    HostValue firstStatus;
    // The handler is swapped after the request and before the frame that delivers the answer. This
    // works because answers are deferred; an answer given inside the call would already have gone
    // to the game's handler.
    engine::HostBridge::getInstance()->registerNative(
        "ParseManager.initGameObjectCallback", [&](const std::vector<HostValue>& a) { firstStatus = a[0]; });
    app_.stepFrames(1);
    EXPECT_EQ(firstStatus, HostValue(1)) << "a new object";
    EXPECT_TRUE(manager().hasGameObject());
    EXPECT_EQ(manager().gameObjectClass(), "Lumerith");

    UserData* record = UserData::getInstance();
    // The record is filled and written through the game's own code, so the test covers the whole
    // round trip from setter to stored object and back.
    record->setCoinCount(4321);
    record->setLivesCount(7);
    record->writeDataToParseUserGameObject(true);

    restart();
    // The player record is a singleton that outlives the host, so it still holds 4321 and 7 here.
    // Zeroing it means the values checked at the end can only have come from the stored object.
    record->setCoinCount(0);
    record->setLivesCount(0);
    // This puts the game's handlers back in place of the lambda from the first run, before the
    // recorder takes over the one callback it needs.
    ParseAdapterJni::registerNativeCallbacks();
    natives.listen("ParseManager.initGameObjectCallback");
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    app_.stepFrames(1);
    parse()->initUserGameObject(asker_, kOk, kBad);
    app_.stepFrames(1);
    ASSERT_EQ(natives.count("ParseManager.initGameObjectCallback"), 1u);
    EXPECT_EQ(natives.last("ParseManager.initGameObjectCallback")[0], HostValue(2)) << "an object loaded";

    // The game's own answer: status 2 refills the record before the success selector runs.
    ParseAdapterJni::registerNativeCallbacks();
    // Earlier sign-in answers are already in the counter, so the check looks for a rise of exactly
    // one and not for an absolute number.
    const int before = asker_->successes;
    parse()->initUserGameObject(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, before + 1);
    EXPECT_EQ(record->getCoinCount(), 4321);
    EXPECT_EQ(record->getLivesCount(), 7);
}

TEST_F(DesktopParseManagerTest, SingleKeyWritesAndReadsKeepTheirKinds) {
    signInAndLoad();
    ParseHelper* p = parse();
    // The four writes use a different kind each. The reads below pass defaults that differ from
    // the stored values, for example -5 against 250, so a read that fell back to its default would
    // fail.
    p->saveIntValueInUserGameObject("CoinCount", 250);
    p->savefloatValueInUserGameObject("Ratio", 0.75f);
    p->saveBoolValueInUserGameObject("NumNeatFreakPowerUps", true);
    p->saveStringValueInUserGameObject("RegenInitTime", "1700000123");

    EXPECT_EQ(p->getIntValueInUserGameObject("CoinCount", -5), 250);
    EXPECT_FLOAT_EQ(p->getfloatValueInUserGameObject("Ratio", 0.f), 0.75f);
    EXPECT_TRUE(p->getBoolValueInUserGameObject("NumNeatFreakPowerUps", false));
    EXPECT_EQ(p->getStringValueInUserGameObject("RegenInitTime", "0"), "1700000123");
    // The game reads its boolean power-up flags as integers.
    EXPECT_EQ(p->getIntValueInUserGameObject("NumNeatFreakPowerUps", 0), 1);
    // Numbers and booleans convert both ways: the stored true reads as 1 above, and the stored 250
    // reads as true here.
    EXPECT_TRUE(p->getBoolValueInUserGameObject("CoinCount", false));

    // Missing members give the caller's default; a text is never a number and a number never a text.
    EXPECT_EQ(p->getIntValueInUserGameObject("LivesCount", 15), 15);
    EXPECT_FALSE(p->getBoolValueInUserGameObject("userTierStatus", false));
    EXPECT_EQ(p->getStringValueInUserGameObject("PurchaseUnlockWorlds", "0"), "0");
    // The stored text "1700000123" looks like a number but is not parsed, so the integer read
    // returns its default of -1. In the other direction, the stored 250 read as text gives "dflt".
    EXPECT_EQ(p->getIntValueInUserGameObject("RegenInitTime", -1), -1);
    EXPECT_EQ(p->getStringValueInUserGameObject("CoinCount", "dflt"), "dflt");

    // A later write replaces the member, kind and all.
    p->saveStringValueInUserGameObject("CoinCount", "many");
    EXPECT_EQ(p->getStringValueInUserGameObject("CoinCount", ""), "many");
    // The earlier 250 must not linger beside the new text: the integer read now finds a text
    // member and returns the default 3.
    EXPECT_EQ(p->getIntValueInUserGameObject("CoinCount", 3), 3);
}

TEST_F(DesktopParseManagerTest, WritesBeforeTheObjectIsLoadedAreRefusedWithALogLine) {
    LogCatcher log;
    // No sign-in or object load has happened in this test, so there is no object to write into.
    // The value 99 is dropped, not queued, and the read on the next line gives its default 5.
    parse()->saveIntValueInUserGameObject("CoinCount", 99);
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 5), 5);
    EXPECT_TRUE(log.anyErrorContains("saveIntValueInUserGameObject", "CoinCount"));
    // Asking for a save with no object loaded must not bring one into being, so the field list
    // stays empty.
    parse()->saveUserGameObjectEventually();
    EXPECT_TRUE(manager().gameObjectFields().empty());
}

TEST_F(DesktopParseManagerTest, EventualSavesSurviveARestartAndMembersNeverSavedDoNot) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("HighScore", 3100);
    parse()->saveStringValueInUserGameObject("weaponsData", "{\"weapons\":[]}");
    parse()->saveUserGameObjectEventually();
    // An eventual save clears the unsaved marks at once, without a frame being stepped. CoinCount
    // is written after it, so that member is marked unsaved again and lives only in memory until
    // the restart drops it.
    EXPECT_TRUE(manager().unsavedKeys().empty());
    parse()->saveIntValueInUserGameObject("CoinCount", 77);
    EXPECT_EQ(manager().unsavedKeys().count("CoinCount"), 1u);

    restart();
    signInAndLoad();
    EXPECT_EQ(parse()->getIntValueInUserGameObject("HighScore", 0), 3100);
    EXPECT_EQ(parse()->getStringValueInUserGameObject("weaponsData", ""), "{\"weapons\":[]}");
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 0) << "never saved, so gone";
}

TEST_F(DesktopParseManagerTest, TheRecordPrintsEveryMemberWithItsValueAndWhatIsUnsaved) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("grandTotalScore", 12345);
    parse()->saveBoolValueInUserGameObject("userTierStatus", true);
    parse()->saveStringValueInUserGameObject("PlayerSince", "5/3/2016");
    parse()->saveUserGameObjectEventually();
    // Written after the save, so this is the one member that must carry the unsaved mark.
    parse()->saveIntValueInUserGameObject("CoinCount", 8);
    // The lines are sorted by member name with upper case before lower case, which puts
    // PlayerSince ahead of grandTotalScore. Texts are printed in quotes, numbers and booleans
    // without.
    EXPECT_EQ(manager().recordLines(),
              (std::vector<std::string>{"CoinCount = 8 (unsaved)", "PlayerSince = \"5/3/2016\"",
                                        "grandTotalScore = 12345", "userTierStatus = true"}));
}

TEST_F(DesktopParseManagerTest, AnEventualSaveOfTheUserCarriesItsGameObject) {
    signInAndLoad();
    // One value goes into the game object and one into the user, and a single user save has to
    // store both.
    parse()->saveIntValueInUserGameObject("CoinCount", 640);
    parse()->saveIntValueInUserObject("sessions", 3);
    parse()->saveUserEventually();
    restart();
    signInAndLoad();
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 640);
    std::map<std::string, DesktopValue> userFields;
    // The stored user fields are read straight from the store because the game's getter gives -1
    // even though 3 was saved.
    ASSERT_TRUE(host_->store().loadUserFields(parse()->getUserId(), userFields));
    EXPECT_EQ(userFields.at("sessions"), DesktopValue::ofInt(3));
    EXPECT_EQ(parse()->getIntValueFromUserObject("sessions"), -1) << "the game never reads the user back";
}

TEST_F(DesktopParseManagerTest, AnImmediateSaveThatFailsKeepsItsChangesForTheNextSave) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("CoinCount", 10);
    // A first save that succeeds sets the baseline, so the failure below can be put down to the
    // plan alone.
    parse()->saveUserObject(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->failures, 0);
    const int successes = asker_->successes;

    // A plan is an outcome and the number of frames until the answer. This one makes immediate
    // saves fail as offline after one frame.
    options().setPlan(Service::Save, {Outcome::Offline, 1});
    parse()->saveIntValueInUserGameObject("CoinCount", 20);
    parse()->saveUserObject(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->failures, 1);
    EXPECT_EQ(asker_->successes, successes);
    // The failed save must leave the mark in place. If it were cleared, the value 20 would look
    // stored and the eventual save below might have nothing to write.
    EXPECT_EQ(manager().unsavedKeys().count("CoinCount"), 1u);

    // The device's eventual queue does not need the network.
    parse()->saveUserGameObjectEventually();
    restart();
    signInAndLoad();
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 20);
}

TEST_F(DesktopParseManagerTest, IncrementAndSaveAddsToTheMemberAndSavesIt) {
    signInAndLoad();
    // The member does not exist yet, so counting starts from zero: 0 + 2 + 3 gives 5. No separate
    // save follows, yet nothing is left unsaved and the total survives the restart.
    parse()->incrementAndSaveKey("dailyBonusStreak", 2);
    parse()->incrementAndSaveKey("dailyBonusStreak", 3);
    EXPECT_EQ(parse()->getIntValueInUserGameObject("dailyBonusStreak", 0), 5);
    EXPECT_TRUE(manager().unsavedKeys().empty());
    parse()->saveStringValueInUserGameObject("Platform", "Android");
    LogCatcher log;
    // A text cannot be added to. The call is refused with an error that names the member, and the
    // text stays as it was.
    parse()->incrementAndSaveKey("Platform", 1);
    EXPECT_EQ(parse()->getStringValueInUserGameObject("Platform", ""), "Android");
    EXPECT_TRUE(log.anyErrorContains("incrementAndSaveKey", "Platform"));
    restart();
    signInAndLoad();
    EXPECT_EQ(parse()->getIntValueInUserGameObject("dailyBonusStreak", 0), 5);
}

TEST_F(DesktopParseManagerTest, ThePlayerRecordSubscribesItsTierChannelOnceWhenFirstRead) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("grandTotalScore", 20000);
    parse()->saveUserGameObjectEventually();
    const std::string id = parse()->getUserId();
    EXPECT_TRUE(host_->store().channels(id).empty());
    // No "userTierStatus" yet: reading the record joins the channel of a 20,000 grand total.
    UserData::getInstance()->initDataFromParseUserGameObject();
    // Comparing with a one-element list also rules out a duplicate subscription, not just a
    // missing one.
    EXPECT_EQ(host_->store().channels(id), std::vector<std::string>{"SCORE_TIER_2"});
    restart();
    // The channels are read before the new run signs in, so the player id must already be known
    // from disk as well.
    EXPECT_EQ(host_->store().channels(id), std::vector<std::string>{"SCORE_TIER_2"}) << "kept on disk";
}

// Three players on one machine, each saving a grand total in their own run.
TEST_F(DesktopParseManagerTest, TheGlobalBoardRanksThreeLocalPlayersByTheAskedKey) {
    const std::pair<const char*, int> players[] = {{"Ann", 900}, {"Ben", 15000}, {"Cid", 2400}};
    std::string cidId;
    for (const auto& [name, total] : players) {
        restart(name);
        signInAndLoad();
        parse()->saveIntValueInUserGameObject("grandTotalScore", total);
        // The second key runs opposite to the first. Ann gets 3000 - 90 = 2910, Cid 3000 - 240 =
        // 2760 and Ben 3000 - 1500 = 1500, so a board sorted by the wrong key would show the wrong
        // order.
        parse()->saveIntValueInUserGameObject("HighScore", 3000 - total / 10);
        parse()->saveUserGameObjectEventually();
        // Overwritten on each pass, so it ends as the id of Cid, who is still signed in after the
        // loop and is the player asking for the board.
        cidId = parse()->getUserId();
    }
    NativeRecorder natives;
    natives.listen("ParseManager.getFBPlayersScoreSortedCallback");
    parse()->getFBPlayersGlobalScoreSorted("grandTotalScore", asker_, kOk, kBad);
    EXPECT_EQ(natives.count("ParseManager.getFBPlayersScoreSortedCallback"), 0u);
    app_.stepFrames(1);
    ASSERT_EQ(natives.count("ParseManager.getFBPlayersScoreSortedCallback"), 1u);
    const auto& a = natives.last("ParseManager.getFBPlayersScoreSortedCallback");
    ASSERT_EQ(a.size(), 5u);
    // The first three arguments are parallel lists of names, scores as text, and ids, best score
    // first. Index 1 is Cid in all three. The names are the profile names given to restart().
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[0]), (std::vector<std::string>{"Ben", "Cid", "Ann"}));
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[1]), (std::vector<std::string>{"15000", "2400", "900"}));
    std::vector<std::string> ids = engine::HostBridge::stringsFromList(a[2]);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], cidId);
    EXPECT_EQ(a[3], HostValue(cidId)) << "the asking player's id";
    EXPECT_EQ(a[4], HostValue(true));

    // Another key, another order.
    parse()->getFBPlayersGlobalScoreSorted("HighScore", asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(
        engine::HostBridge::stringsFromList(natives.last("ParseManager.getFBPlayersScoreSortedCallback")[0]),
        (std::vector<std::string>{"Ann", "Cid", "Ben"}));

    // Through the game's own answer handling: the success selector runs.
    ParseAdapterJni::registerNativeCallbacks();
    parse()->getFBPlayersGlobalScoreSorted("grandTotalScore", asker_, kOk, kBad);
    // Taking the count after the request is sound because the answer cannot arrive before the next
    // frame.
    const int before = asker_->successes;
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, before + 1);
    EXPECT_EQ(asker_->failures, 0);
}

TEST_F(DesktopParseManagerTest, FacebookLinkingIsSimulatedWithALocalIdAndOpensTheFriendsBoard) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("grandTotalScore", 1200);
    parse()->saveUserGameObjectEventually();
    EXPECT_FALSE(parse()->hasLoggedIntoFacebook());

    // Without a link there are no friends to rank.
    parse()->getFBFriendsScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->failures, 1);

    // Linking reports through a single selector that receives a bool, collected in results, and
    // not through the success and failure pair used by the other requests.
    parse()->linkCurrentUserWithFacebook(asker_, callfuncB_selector(Asker::onResult));
    EXPECT_TRUE(asker_->results.empty());
    app_.stepFrames(1);
    EXPECT_EQ(asker_->results, std::vector<bool>{true});
    EXPECT_TRUE(parse()->hasLoggedIntoFacebook());
    DesktopStore::User user;
    ASSERT_TRUE(host_->store().findUser(parse()->getUserId(), user));
    ASSERT_EQ(user.facebookId.size(), 15u);
    // Finding no character outside 0-9 means that all fifteen are digits.
    EXPECT_EQ(user.facebookId.find_first_not_of("0123456789"), std::string::npos);

    NativeRecorder natives;
    natives.listen("ParseManager.getFBFriendsScoreSortedCallback");
    parse()->getFBFriendsScoreSorted("grandTotalScore", asker_, kOk, kBad);
    app_.stepFrames(1);
    const auto& a = natives.last("ParseManager.getFBFriendsScoreSortedCallback");
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[1]), std::vector<std::string>{"1200"});
    // The friends board identifies players by their Facebook id, in the list and for the asking
    // player, where the global board uses the player id.
    EXPECT_EQ(engine::HostBridge::stringsFromList(a[2]), std::vector<std::string>{user.facebookId});
    EXPECT_EQ(a[3], HostValue(user.facebookId));
    EXPECT_EQ(a[4], HostValue(true));

    // A failing link answers false and leaves an unlinked player unlinked.
    restart("Other");
    signInAndLoad();
    // A two-frame delay makes the timing visible: after one frame results still holds just the
    // true from the first link, and after the second frame false is added. The asker outlives the
    // restart, so both entries are in one list.
    options().setPlan(Service::Facebook, {Outcome::Failure, 2});
    parse()->linkCurrentUserWithFacebook(asker_, callfuncB_selector(Asker::onResult));
    app_.stepFrames(1);
    EXPECT_EQ(asker_->results.size(), 1u);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->results, (std::vector<bool>{true, false}));
    EXPECT_FALSE(parse()->hasLoggedIntoFacebook());
}

TEST_F(DesktopParseManagerTest, LoggingOutLeavesThePlayerOnTheBoardsAndTheNextSignInIsANewPlayer) {
    signInAndLoad();
    const std::string first = parse()->getUserId();
    // Logging out takes effect inside the call: the id and the loaded object are gone without a
    // frame being stepped.
    ParseAdapter::getInstance()->logOutUser();
    EXPECT_EQ(parse()->getUserId(), "");
    EXPECT_FALSE(manager().hasGameObject());
    signInAndLoad();
    EXPECT_NE(parse()->getUserId(), first);
    // The first player's object stays in the store after the log-out, so the board lists both
    // players, although this test gives neither of them a score.
    EXPECT_EQ(host_->store().leaderboard("Lumerith", "grandTotalScore", false, 10).size(), 2u);
}

// One row of the outcome table. The request is a plain function pointer, so the lambdas in the
// table cannot capture anything and get the asker as an argument. The two counts are what that
// single request should add after the counters have been zeroed.
struct OutcomeCase {
    const char* what;
    Service service;
    Outcome outcome;
    void (*request)(Asker*);
    int successes;
    int failures;
};

TEST_F(DesktopParseManagerTest, EachServiceAnswersAsTheOptionsSay) {
    // Failure and Offline reach the failure selector for most services, while the User service
    // reports success even then. Silent expects zero of both, since no answer comes at all.
    const OutcomeCase cases[] = {
        {"tuning data fails", Service::GameData, Outcome::Failure,
         [](Asker* a) { parse()->getGameDataFromParse(a, kOk, kBad); }, 0, 1},
        {"tuning data offline", Service::GameData, Outcome::Offline,
         [](Asker* a) { parse()->getGameDataFromParse(a, kOk, kBad); }, 0, 1},
        {"tuning data lost", Service::GameData, Outcome::Silent,
         [](Asker* a) { parse()->getGameDataFromParse(a, kOk, kBad); }, 0, 0},
        // The game goes on after a failed sign-in (the success selector runs either way).
        {"sign-in fails", Service::User, Outcome::Failure,
         [](Asker* a) { parse()->enableAutomaticAnonymousUser(a, kOk, kBad); }, 1, 0},
        {"refresh offline", Service::User, Outcome::Offline,
         [](Asker* a) { parse()->refreshUser(a, kOk, kBad); }, 1, 0},
        {"object fails", Service::GameObject, Outcome::Failure,
         [](Asker* a) { parse()->initUserGameObject(a, kOk, kBad); }, 0, 1},
        {"object offline", Service::GameObject, Outcome::Offline,
         [](Asker* a) { parse()->initUserGameObject(a, kOk, kBad); }, 0, 1},
        {"save fails", Service::Save, Outcome::Failure,
         [](Asker* a) { parse()->saveUserObject(a, kOk, kBad); }, 0, 1},
        {"save lost", Service::Save, Outcome::Silent, [](Asker* a) { parse()->saveUserObject(a, kOk, kBad); },
         0, 0},
        {"board offline", Service::Leaderboard, Outcome::Offline,
         [](Asker* a) { parse()->getFBPlayersGlobalScoreSorted("grandTotalScore", a, kOk, kBad); }, 0, 1},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host drops the plan of the previous case, so the sign-in that follows runs under
        // default outcomes. The plan under test must be set after it, or the setup itself would
        // fail.
        restart("outcomes");
        signInAndLoad();
        asker_->successes = asker_->failures = 0;
        options().setPlan(c.service, {c.outcome, 1});
        c.request(asker_);
        // Far more frames than the planned delay of one. For the lost answers this shows that
        // nothing turns up late, and for the others that the answer is not given twice.
        app_.stepFrames(120);
        EXPECT_EQ(asker_->successes, c.successes);
        EXPECT_EQ(asker_->failures, c.failures);
    }
}

TEST_F(DesktopParseManagerTest, AFailedSignInMakesNoPlayerAndTheObjectCannotLoad) {
    options().setPlan(Service::User, {Outcome::Failure, 1});
    signInAndLoad();
    EXPECT_EQ(parse()->getUserId(), "");
    // The sign-in and the refresh fail too, but both run the success selector, so the object
    // request accounts for the single failure.
    EXPECT_EQ(asker_->failures, 1) << "the object init fails without a player";
    EXPECT_FALSE(manager().hasGameObject());
}

TEST_F(DesktopParseManagerTest, SlowAnswersComeExactlyThatManyFramesLater) {
    options().setPlan(Service::User, {Outcome::Success, 30});
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    // The boundary is tested from both sides: nothing after 29 frames, the answer on the 30th.
    app_.stepFrames(29);
    EXPECT_EQ(asker_->successes, 0);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, 1);
}

TEST_F(DesktopParseManagerTest, AnAnswerDueAfterTheHostIsGoneStillReachesTheGameSafely) {
    options().setPlan(Service::User, {Outcome::Success, 5});
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    // The host is destroyed while its answer is still four or more frames away. The pending answer
    // must therefore not depend on the host object being alive when it is delivered.
    host_.reset();
    app_.stepFrames(5);
    EXPECT_EQ(asker_->successes, 1);
    // Gives the fixture a host again, so the test ends with host_ set as it was at the start.
    start();
}

// The base constructor has already started a host with no tuning folder set when SetUp() runs.
// Tests that need their own files fill dir_ and then call useDir(); a test that skips that call
// gets the default source.
class DesktopTuningTest : public DesktopParseManagerTest {
protected:
    void SetUp() override {
        dir_ = app_.writableDir() + "tuning";
        fs::create_directories(dir_);
        // GameUtils is shared by the whole process, so it is reset before and after each test to
        // keep loaded tuning values from leaking into the next one.
        GameUtils::resetForTests();
    }
    void TearDown() override { GameUtils::resetForTests(); }
    void useDir() {
        DesktopOptions o;
        o.setTuningDir(dir_);
        host_ = std::make_unique<DesktopHost>(o);
        host_->install();
    }
    std::string dir_;
};

TEST_F(DesktopTuningTest, TheSevenFilesArriveAsOneListInSlotOrder) {
    // Each file holds its own slot number, so a text delivered at the wrong index is noticed.
    for (int slot = 0; slot < DesktopParseManager::kTuningSlots; ++slot)
        desktoptest::writeFile(dir_ + "/" + DesktopParseManager::tuningFileName(slot),
                               "{\"slot\": " + std::to_string(slot) + "}");
    fs::remove(dir_ + "/" + DesktopParseManager::tuningFileName(2));
    useDir();
    NativeRecorder natives;
    natives.listen("ParseManager.gameDataCallBack");
    LogCatcher log;
    parse()->getGameDataFromParse(asker_, kOk, kBad);
    app_.stepFrames(1);
    ASSERT_EQ(natives.count("ParseManager.gameDataCallBack"), 1u);
    const auto& a = natives.last("ParseManager.gameDataCallBack");
    ASSERT_EQ(a.size(), 2u);
    // A missing file is not a failed request: the flag stays true and the gap is reported in the
    // log.
    EXPECT_EQ(a[1], HostValue(true));
    std::vector<std::string> texts = engine::HostBridge::stringsFromList(a[0]);
    ASSERT_EQ(texts.size(), 7u);
    for (int slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(slot);
        // The missing slot is delivered as an empty text and not left out. Dropping it would move
        // slot 3 to index 2 and shift all later sections.
        EXPECT_EQ(texts[slot], slot == 2 ? "" : "{\"slot\": " + std::to_string(slot) + "}");
    }
    EXPECT_TRUE(log.anyErrorContains("2_BossRewards.json", "missing"));
}

TEST_F(DesktopTuningTest, ABrokenFileIsSkippedByTheGameWhichReadsTheOtherSlots) {
    for (int slot = 0; slot < DesktopParseManager::kTuningSlots; ++slot)
        desktoptest::writeFile(dir_ + "/" + DesktopParseManager::tuningFileName(slot), "{}");
    desktoptest::writeFile(
        dir_ + "/6_GameUtils.json",
        R"({"GameUtils": {"facebookLoginCoinReward": 275, "updateEnabledAndroidVersion": 3}})");
    // Cut off in the middle of the array, so it is present but cannot be parsed. It sits at slot
    // 2, ahead of the real values in slot 6, so reading 275 below shows that one bad text does not
    // stop the rest from being used.
    desktoptest::writeFile(dir_ + "/2_BossRewards.json", "{ \"BossRewards\": [ broken");
    useDir();
    LogCatcher log;
    parse()->getGameDataFromParse(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, 1);
    EXPECT_EQ(asker_->failures, 0);
    EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), 275);
    EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus());
    EXPECT_TRUE(log.anyErrorContains("BossRewards")) << testing::PrintToString(log.errors);
}

TEST_F(DesktopTuningTest, TheShippedSetIsDeliveredWholeAndEachTextHoldsItsSection) {
    DesktopOptions o;
    o.setTuningDir(desktoptest::shippedTuningDir());
    host_ = std::make_unique<DesktopHost>(o);
    host_->install();
    // The texts are read directly first, to check the content without the game's parser in
    // between. The request at the end then sends the same set through the game.
    std::vector<std::string> texts = host_->parseManager().readTuningTexts();
    const char* members[] = {"InApp", "Enemy", "BossRewards", "Weapon", "World", "PowerUps", "GameUtils"};
    ASSERT_EQ(texts.size(), 7u);
    for (int slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(members[slot]);
        // The quotes are part of the search, so a longer name that merely contains the section
        // name does not count as a match.
        EXPECT_NE(texts[slot].find(std::string("\"") + members[slot] + "\""), std::string::npos);
    }
    parse()->getGameDataFromParse(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(asker_->successes, 1);
}

TEST_F(DesktopTuningTest, WithoutAFolderTheTextsComeFromTheResourcePack) {
    // useDir() is not called, so this is the host from the constructor, with no tuning folder set.
    std::vector<std::string> texts = host_->parseManager().readTuningTexts();
    ASSERT_EQ(texts.size(), 7u);
    for (int slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(texts[slot], desktoptest::readFile(desktoptest::shippedTuningDir() + "/" +
                                                     DesktopParseManager::tuningFileName(slot)));
        // Two empty texts would also compare equal, so this makes sure that there was something to
        // compare.
        EXPECT_FALSE(texts[slot].empty());
    }
    EXPECT_TRUE(app_.missingResources().empty()) << testing::PrintToString(app_.missingResources());
}

TEST_F(DesktopParseManagerTest, ACorruptedRecordIsMovedAsideAndANewPlayerStartsFresh) {
    signInAndLoad();
    parse()->saveIntValueInUserGameObject("CoinCount", 5);
    parse()->saveUserGameObjectEventually();
    // The host is released before its database file is touched, so that the file is not being
    // changed under a store that is still in use.
    host_.reset();
    const std::string path = app_.writableDir() + "duvovo.sqlite";
    // These are SQLite's side files for write-ahead logging. With them gone, the next run has
    // nothing but the overwritten main file to open, and no logged pages from the old record.
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    // Five thousand question marks lack the header that SQLite expects at the start of a database
    // file.
    desktoptest::writeFile(path, std::string(5000, '?'));

    LogCatcher log;
    start();
    EXPECT_TRUE(host_->store().isPersistent());
    const std::string aside = host_->store().movedAsidePath();
    ASSERT_FALSE(aside.empty());
    // The unreadable file is kept under another name and not deleted, and the error log must
    // mention both paths.
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_TRUE(log.anyErrorContains(path, aside));

    NativeRecorder natives;
    parse()->enableAutomaticAnonymousUser(asker_, kOk, kBad);
    app_.stepFrames(1);
    // Listening starts after the sign-in answer and before the object request, so the status
    // recorded belongs to this request. Status 1 and a CoinCount of 0 instead of 5 show that
    // nothing came over from the old record.
    natives.listen("ParseManager.initGameObjectCallback");
    parse()->initUserGameObject(asker_, kOk, kBad);
    app_.stepFrames(1);
    EXPECT_EQ(natives.last("ParseManager.initGameObjectCallback")[0], HostValue(1)) << "a fresh object";
    EXPECT_EQ(parse()->getIntValueInUserGameObject("CoinCount", 0), 0);
}

}  // namespace
