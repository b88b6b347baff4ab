// The desktop's profile-picture endpoint: what it answers for local players, how the "picture"
// service's outcomes show, and the game's leaderboard rows getting their pictures through it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Online/FBLeaderBoardItem.h"
#include "Online/FacebookHelper.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopPictureService.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/LocalPlayers.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::Asker;
using engine::HttpTransport;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

// Asks the picture service for answers directly and then through the game's leaderboard, with a
// fake network behind it. Each test first adds players through the host, then either takes an
// answer at once from answerFor, or calls start and steps frames until the planned delay has run
// out. The last test makes the host's own service the HTTP client's transport, so one score query
// must lead from stored players to rows and picture files. The singletons used on the way outlive
// a test, so the fixture clears them.
constexpr const char* kRoot = DesktopOptions::kDefaultGraphRoot;

ParseHelper* parse() {
    return ParseHelper::getInstance();
}

// Nothing is put between root and id, so the root must bring its own trailing slash, and the id
// goes in without escaping.
std::string pictureUrl(const std::string& id) {
    return std::string(kRoot) + id + "/picture?height=64&type=square&width=64";
}

class DesktopPictureServiceTest : public ::testing::Test {
protected:
    DesktopPictureServiceTest() {
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        asker_ = new Asker();
    }
    ~DesktopPictureServiceTest() override {
        // The client may still hold a transport built from the host's store and options, so it is
        // reset before the host is destroyed.
        engine::HttpClient::getInstance()->reset();
        host_.reset();
        LeaderBoardManager::getInstance()->clearForTests();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        // The root is kept in a singleton; left changed, it would send later tests' picture
        // requests to the desktop address.
        FacebookHelper::getInstance()->setGraphServiceRoot(FacebookHelper::kDefaultGraphServiceRoot);
        // Drops the reference that new gave the fixture in the constructor.
        asker_->release();
    }

    std::string addPlayer(const std::string& profile, int total, const std::string& facebookName = "") {
        return desktoptest::addLocalPlayer(app_, host_, profile, total, facebookName);
    }

    // The service as the program installs it, with a network of the test's own behind it.
    std::unique_ptr<DesktopPictureService> service(engine::testing::FakeHttpTransport** network = nullptr) {
        // host_ starts null and addPlayer is what gets to fill it, so a test must add a player
        // before calling this. The raw pointer is taken before the move and must not be used once
        // the returned service is gone.
        auto fake = std::make_unique<engine::testing::FakeHttpTransport>();
        if (network) *network = fake.get();
        return std::make_unique<DesktopPictureService>(host_->store(), host_->options(), std::move(fake));
    }

    engine::testing::TestApp app_;
    Asker* asker_ = nullptr;
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopPictureServiceTest, AddressesUnderTheRootNameAPlayer) {
    struct Case {
        std::string url;
        bool picture;
        std::string id;
    };
    // Escapes are decoded, so ..%2F..%2Fx comes back as ../../x. An empty id is refused, and so is
    // a host that merely begins like the root's.
    const Case cases[] = {
        {pictureUrl("100004567"), true, "100004567"},
        {std::string(kRoot) + "42/picture", true, "42"},
        {std::string(kRoot) + "..%2F..%2Fx/picture?type=square", true, "../../x"},
        {std::string(kRoot) + "42/friends", false, ""},
        {std::string(kRoot) + "42", false, ""},
        {std::string(kRoot) + "/picture", false, ""},
        {"https://graph.facebook.com/42/picture", false, ""},
        {"http://graph.desktop.invalid.example.com/42/picture", false, ""},
    };
    for (const Case& c : cases) {
        std::string id;
        EXPECT_EQ(DesktopPictureService::pictureIdFromUrl(kRoot, c.url, id), c.picture) << c.url;
        // What a refused address leaves in id is not checked.
        if (c.picture) {
            EXPECT_EQ(id, c.id) << c.url;
        }
    }
}

TEST_F(DesktopPictureServiceTest, LinkedPlayersGetADrawnPictureOthersThePlaceholderStrangersNothing) {
    const std::string ann = addPlayer("ann", 500, "Ann Lee");
    const std::string bo = addPlayer("bo", 900, "bo");
    const std::string cy = addPlayer("cy", 100);
    auto pictures = service();

    HttpTransport::Result a = pictures->answerFor(ann);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.status, 200);
    engine::Image image;
    ASSERT_TRUE(image.initWithImageData(a.body.data(), a.body.size()));
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 64);
    // A white initial on a colour: the middle of the "A"'s bar is letter, the corner is not.
    EXPECT_EQ(image.pixelAt(32, 32).r, 250);
    // The sum reaches 750 only when the channels average 250, so a background with one or two
    // bright channels still passes.
    EXPECT_LT(image.pixelAt(4, 4).r + image.pixelAt(4, 4).g + image.pixelAt(4, 4).b, 3 * 250);
    EXPECT_NE(pictures->answerFor(bo).body, a.body) << "each player a picture of their own";
    EXPECT_EQ(pictures->answerFor(ann).body, a.body) << "and the same one every time";

    // A player without a Facebook name is still a 200, so only the bytes tell the placeholder from
    // a drawn picture.
    HttpTransport::Result c = pictures->answerFor(cy);
    EXPECT_EQ(c.status, 200);
    EXPECT_TRUE(FBLeaderBoardItem::isPlaceholderPicture(c.body));

    HttpTransport::Result nobody = pictures->answerFor("999999999999999");
    EXPECT_EQ(nobody.status, 404);
    // An id that looks like a path is just another unknown player.
    EXPECT_EQ(pictures->answerFor("../../x").status, 404);
}

TEST_F(DesktopPictureServiceTest, ThePictureServicesOutcomesAndOtherAddressesGoToTheNetwork) {
    const std::string ann = addPlayer("ann", 500, "Ann");
    engine::testing::FakeHttpTransport* network = nullptr;
    auto pictures = service(&network);
    struct Case {
        Outcome outcome;
        bool answered;
        bool ok;
        long status;
    };
    // ok tells whether an HTTP answer came at all: Failure is ok with status 500, Offline is not
    // ok and has status 0.
    for (const Case& c : {Case{Outcome::Success, true, true, 200}, Case{Outcome::Failure, true, true, 500},
                          Case{Outcome::Offline, true, false, 0}, Case{Outcome::Silent, false, false, 0}}) {
        SCOPED_TRACE(DesktopOptions::outcomeName(c.outcome));
        // The delay of 3 falls between the two steps below: nothing may have come after 2 frames,
        // and the answer must be there after 4. The service is not rebuilt, so it has to pick up
        // each new plan.
        host_->options().setPlan(Service::Picture, {c.outcome, 3});
        std::vector<HttpTransport::Result> got;
        pictures->start(pictureUrl(ann), [&](HttpTransport::Result r) { got.push_back(std::move(r)); });
        app_.stepFrames(2);
        EXPECT_TRUE(got.empty()) << "answered after the service's delay, not before";
        app_.stepFrames(2);
        ASSERT_EQ(got.size(), c.answered ? 1u : 0u);
        if (!c.answered) continue;
        EXPECT_EQ(got[0].ok, c.ok);
        EXPECT_EQ(got[0].status, c.status);
    }
    // None of the four picture requests was passed on, not even the one left unanswered.
    EXPECT_EQ(network->requestCount(), 0u);

    pictures->start("https://example.test/other", [](HttpTransport::Result) {});
    EXPECT_EQ(network->requestedUrls(), std::vector<std::string>{"https://example.test/other"});
}

TEST_F(DesktopPictureServiceTest, BoardRowsOfLocalPlayersShowTheirPictures) {
    addPlayer("ann", 500, "Ann");
    addPlayer("cy", 100);
    // Added last but with the highest score, so rows in the order of adding would fail the checks
    // below.
    const std::string me = addPlayer("bo", 900, "Bo");
    // Rows must ask under the same root the service recognises, or their requests would count as
    // foreign addresses. Both settings come before the query that creates the rows.
    FacebookHelper::getInstance()->setGraphServiceRoot(host_->options().graphRoot());
    engine::HttpClient::getInstance()->setTransport(host_->makePictureService(nullptr));

    parse()->getFBPlayersGlobalScoreSorted(LeaderBoardManager::kScoreKey, asker_, nullptr, nullptr);
    // These frames have to cover the score answer and the picture requests that follow it.
    app_.stepFrames(4);
    const LeaderBoardManager::Rows& rows = LeaderBoardManager::getInstance()->getFBGlobalLBElementsVector();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->getName(), "Bo");
    EXPECT_EQ(rows[0]->getFbId(), me);
    EXPECT_TRUE(rows[0]->getIsImageDownloaded());
    EXPECT_TRUE(rows[1]->getIsImageDownloaded());
    EXPECT_FALSE(rows[2]->getIsImageDownloaded()) << "cy has no Facebook picture";
    EXPECT_TRUE(fs::exists(app_.writableDir() + me + ".png"));
    EXPECT_FALSE(fs::exists(rows[2]->getPicturePath()));
}

}  // namespace
