/*
 * Follows a leaderboard row from its creation to the arrival of its player's picture. A new row
 * lays out its labels, then looks in the writable directory for a PNG named after the player's id,
 * and asks the picture service if there is none. Tests answer such a request by its index through
 * the fake transport, step one frame, and then inspect the sprite and the file. The service root
 * is shared by the whole process, so the fixture sets it before a test and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Online/FBLeaderBoardItem.h"
#include "Online/FacebookHelper.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::TestApp;

// Ends in a slash because url() appends the id directly. The .test domain is reserved for testing,
// so no real host can answer to it.
constexpr const char* kRoot = "https://graph.example.test/";

// A w × h PNG of one colour, as a picture service would send it.
std::string pngBytes(int w, int h, uint8_t red) {
    // Four bytes per pixel, so 64 by 64 needs 16384. The casts come first so that the product is
    // computed in size_t, not int.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Red is the only channel that differs between calls, so reading one pixel is enough to
        // recognise which picture was stored.
        pixels[i] = red;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    std::vector<uint8_t> png;
    EXPECT_TRUE(engine::Image::encodePixelsToPNG(w, h, pixels.data(), png));
    return std::string(png.begin(), png.end());
}

// The service's "no picture" answer: a 50-pixel-wide GIF.
std::string placeholderGif() {
    // The explicit length 13 is needed because the header contains zero bytes, at which a plain C
    // string would end. Each \000 uses up its three octal digits, so the 2 after it is a character
    // of its own, with the value 50.
    return std::string("GIF89a2\0002\000\xf7\x00\x00", 13) + std::string(200, '\x11');
}

// With the error_code a directory that cannot be opened gives an empty set instead of an
// exception.
std::set<std::string> filesUnder(const std::string& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) out.insert(e.path().string());
    return out;
}

class FBLeaderBoardItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        FacebookHelper::getInstance()->setGraphServiceRoot(kRoot);
        // Taken before the test creates a row, so a later comparison shows what rows added to the
        // directory.
        before_ = filesUnder(app.writableDir());
    }
    void TearDown() override {
        FacebookHelper::getInstance()->setGraphServiceRoot(FacebookHelper::kDefaultGraphServiceRoot);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    }

    // Makes a row with fixed rank and name. The final false means a cached picture may be used;
    // passing true to create() forces a new request. Callers hold the result in a RefPtr to keep
    // it alive across frames.
    FBLeaderBoardItem* row(const std::string& id, LeaderBoardTabType tab = kLeaderBoardTabGlobal,
                           const std::string& score = "1200") {
        FBLeaderBoardItem* r = FBLeaderBoardItem::create(tab, "3", id, "Ann", score, false);
        EXPECT_NE(r, nullptr);
        return r;
    }
    // Spelled out by hand, not taken from pictureAddress(), so that a change in the order of the
    // query parameters shows up.
    static std::string url(const std::string& id) {
        return std::string(kRoot) + id + "/picture?height=64&type=square&width=64";
    }
    // The picture sprite shows something other than the default picture.
    static bool showsOwnPicture(FBLeaderBoardItem* r) {
        // A texture loaded from the cache carries that file's path, while the default picture
        // carries its resource path, so comparing paths tells them apart.
        engine::Sprite* p = r->getPictureSprite();
        return p && p->getTexture() && p->getTexture()->getPath() == r->getPicturePath();
    }

    TestApp app;
    std::set<std::string> before_;
};

TEST_F(FBLeaderBoardItemTest, AddCommasSeparatesThousands) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Groups are counted from the right: "1234567" splits into 1, 234 and 567. Lengths that divide
    // by three, such as "123" and "123456", must not get a leading comma.
    for (const Case& c : {Case{"", ""}, Case{"7", "7"}, Case{"123", "123"}, Case{"999", "999"},
                          Case{"1000", "1,000"}, Case{"1234", "1,234"}, Case{"123456", "123,456"},
                          Case{"1234567", "1,234,567"}, Case{"2147483647", "2,147,483,647"}}) {
        EXPECT_EQ(FBLeaderBoardItem::addCommas(c.in), c.out) << c.in;
    }
}

TEST_F(FBLeaderBoardItemTest, RowShowsRankPictureNameAndScoreInTheirPlaces) {
    struct Case {
        LeaderBoardTabType tab;
        const char* background;
        const char* name;
    };
    // All three rows are created with the name "Ann"; the player tab alone replaces it with "Me".
    for (const Case& c : {Case{kLeaderBoardTabFriends, "RoundComplete/FacebookTab.png", "Ann"},
                          Case{kLeaderBoardTabGlobal, "RoundComplete/GlobalTab.png", "Ann"},
                          Case{kLeaderBoardTabPlayer, "RoundComplete/fbConnectBtn.png", "Me"}}) {
        SCOPED_TRACE(c.background);
        engine::RefPtr<FBLeaderBoardItem> r(row("1001", c.tab, "1234567"));
        ASSERT_TRUE(r);
        EXPECT_NE(r->getTexture()->getPath().find(c.background), std::string::npos)
            << r->getTexture()->getPath();
        EXPECT_EQ(r->getName(), c.name);
        EXPECT_EQ(r->getScore(), "1,234,567");
        EXPECT_EQ(r->getRank(), "3");
        EXPECT_EQ(r->getFbId(), "1001");
        const float middle = r->getContentSize().height / 2;
        ASSERT_NE(r->getRankLabel(), nullptr);
        EXPECT_EQ(r->getRankLabel()->getString(), "3");
        EXPECT_FLOAT_EQ(r->getRankLabel()->getPositionX(), 15.f);
        EXPECT_FLOAT_EQ(r->getRankLabel()->getAnchorPoint().x, 0.f);
        EXPECT_FLOAT_EQ(r->getNameLabel()->getPositionX(), 166.f);
        EXPECT_EQ(r->getNameLabel()->getString(), c.name);
        // The score is anchored at its right edge, so scores of different lengths end at the same
        // column and grow to the left, towards the name.
        EXPECT_FLOAT_EQ(r->getScoreLabel()->getPositionX(), 648.f);
        EXPECT_FLOAT_EQ(r->getScoreLabel()->getAnchorPoint().x, 1.f);
        EXPECT_EQ(r->getScoreLabel()->getString(), "1,234,567");
        engine::Sprite* picture = r->getPictureSprite();
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->getPositionX(), 89.f);
        for (engine::Node* n :
             {static_cast<engine::Node*>(picture), static_cast<engine::Node*>(r->getNameLabel())})
            EXPECT_FLOAT_EQ(n->getPositionY(), middle);
        // The request made by this row is never answered, so the default picture is still showing.
        EXPECT_NE(picture->getTexture()->getPath().find("RoundComplete/lbDefaultPic.jpg"), std::string::npos);
    }
}

TEST_F(FBLeaderBoardItemTest, ALongNameIsCutShortBeforeTheScore) {
    engine::RefPtr<FBLeaderBoardItem> r(
        FBLeaderBoardItem::create(kLeaderBoardTabGlobal, "1", "77", std::string(60, 'W'), "99999999", false));
    ASSERT_TRUE(r);
    const std::string shown = r->getNameLabel()->getString();
    // Sizes are in bytes and the ellipsis takes three in UTF-8, so at most 56 of the 60 letters
    // can remain.
    EXPECT_LT(shown.size(), 60u);
    EXPECT_NE(shown.find("\u2026"), std::string::npos);
    // The name runs right from 166 and the score runs left from 648, so these are the two edges
    // that must not meet.
    const float nameEnd = 166.f + r->getNameLabel()->getContentSize().width;
    const float scoreStart = 648.f - r->getScoreLabel()->getContentSize().width;
    EXPECT_LT(nameEnd, scoreStart);
    // Only the label is shortened; the row keeps the full name.
    EXPECT_EQ(r->getName(), std::string(60, 'W'));
}

TEST_F(FBLeaderBoardItemTest, PictureIsFetchedOnceCachedAndSharedByLaterRows) {
    engine::RefPtr<FBLeaderBoardItem> first(row("100004567"));
    ASSERT_EQ(app.http().requestedUrls(), std::vector<std::string>{url("100004567")});
    // The request's tag holds the path of the file the picture will be saved to.
    EXPECT_EQ(first->getPendingRequest()->getTag(), app.writableDir() + "100004567.png");
    EXPECT_FALSE(first->getIsImageDownloaded());

    ASSERT_TRUE(app.http().respond(0, 200, pngBytes(64, 64, 200)));
    app.stepFrames(1);
    EXPECT_TRUE(first->getIsImageDownloaded());
    EXPECT_EQ(first->getPendingRequest(), nullptr);
    EXPECT_TRUE(showsOwnPicture(first.get()));
    ASSERT_TRUE(fs::exists(app.writableDir() + "100004567.png"));
    engine::Image cached;
    // Binary mode keeps the bytes exactly as stored, which the decoder depends on. The lambda
    // closes the file as soon as it is read.
    const std::string bytes = [&] {
        std::ifstream in(app.writableDir() + "100004567.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(cached.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    // The served picture had red 200, so this proves the file holds that picture and not merely
    // some valid PNG.
    EXPECT_EQ(cached.pixelAt(10, 10).r, 200);

    // A second row of the same player (the other board, say) reads the file and asks nothing.
    engine::RefPtr<FBLeaderBoardItem> second(row("100004567", kLeaderBoardTabFriends));
    EXPECT_EQ(app.http().requestCount(), 1u);
    EXPECT_TRUE(showsOwnPicture(second.get()));
    // The size on screen is the texture size times the scale.
    EXPECT_FLOAT_EQ(
        second->getPictureSprite()->getContentSize().width * second->getPictureSprite()->getScaleX(), 64.f);

    // Asked to refresh, a row fetches again even with the file there.
    engine::RefPtr<FBLeaderBoardItem> fresh(
        FBLeaderBoardItem::create(kLeaderBoardTabGlobal, "1", "100004567", "Ann", "1", true));
    EXPECT_EQ(app.http().requestCount(), 2u);
}

TEST_F(FBLeaderBoardItemTest, APictureOfAnotherSizeIsFittedToTheSquare) {
    engine::RefPtr<FBLeaderBoardItem> r(row("5150"));
    ASSERT_TRUE(app.http().respond(0, 200, pngBytes(200, 100, 30)));
    app.stepFrames(1);
    ASSERT_TRUE(showsOwnPicture(r.get()));
    engine::Sprite* p = r->getPictureSprite();
    // One scale serves both directions: 64 / 200 = 0.32, which turns 200 by 100 into 64 by 32. The
    // longer side fills the square and the shape is kept.
    EXPECT_FLOAT_EQ(p->getContentSize().width * p->getScaleX(), 64.f);
    EXPECT_FLOAT_EQ(p->getContentSize().height * p->getScaleY(), 32.f);
}

TEST_F(FBLeaderBoardItemTest, AnswersThatAreNoPictureLeaveTheDefaultAndNoFile) {
    const std::string png = pngBytes(64, 64, 10);
    struct Case {
        const char* what;
        long status;
        std::string body;
        // True makes the connection itself fail, in which case status and body are not used.
        bool network;
    };
    // Several bodies are or begin with a real PNG, so the status, the picture's dimensions or the
    // body's length has to cause the refusal. The last one adds 614400 zero bytes to a picture
    // that would be accepted without them.
    const Case cases[] = {
        {"the service's placeholder GIF", 200, placeholderGif(), false},
        {"not found", 404, R"({"error":{"message":"Unsupported get request."}})", false},
        {"server error with a picture body", 500, png, false},
        {"network down", 0, "", true},
        {"a picture cut short", 200, png.substr(0, png.size() / 2), false},
        {"empty body", 200, "", false},
        {"text, not a picture", 200, "<html>hello</html>", false},
        {"a picture too big to show", 200, pngBytes(1100, 8, 1), false},
        {"a body over the size limit", 200, png + std::string(600 * 1024, '\0'), false},
    };
    size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        // A new id for each case, "420000", "420001" and so on, keeps one case from finding a file
        // that belongs to another.
        const std::string id = "42000" + std::to_string(index);
        engine::RefPtr<FBLeaderBoardItem> r(row(id));
        // Each case sends exactly one request, so the loop index is also the index of the request
        // to answer.
        ASSERT_EQ(app.http().requestCount(), index + 1);
        if (c.network) {
            ASSERT_TRUE(app.http().failNetwork(index));
        } else {
            ASSERT_TRUE(app.http().respond(index, c.status, c.body));
        }
        app.stepFrames(1);
        ++index;
        EXPECT_FALSE(r->getIsImageDownloaded());
        EXPECT_FALSE(showsOwnPicture(r.get()));
        EXPECT_NE(r->getPictureSprite()->getTexture()->getPath().find("lbDefaultPic"), std::string::npos);
        EXPECT_FALSE(fs::exists(r->getPicturePath()));
        // The placeholder is the service saying "no picture": expected, so nothing is logged for it.
        if (index == 1) {
            EXPECT_EQ(log.size(), 0u) << log.all();
        }
    }
}

TEST_F(FBLeaderBoardItemTest, HostileIdsKeepTheDefaultPictureAndTouchNoFile) {
    test_support::LogCapture log;
    // These ids contain path separators, query characters, spaces, escapes, control or non-ASCII
    // bytes, or are too long or empty. The length 6 keeps the zero byte inside "id\0nul", which
    // would otherwise shrink to "id".
    for (const std::string& id :
         {std::string("../../x"), std::string("1?a=b"), std::string("a/b"), std::string(".."),
          std::string("12 34"), std::string("%2e%2e"), std::string("id\0nul", 6), std::string("caf\xc3\xa9"),
          std::string("7\n[error] forged"), std::string("\x1b[31mred"), std::string(65, '7'),
          std::string("")}) {
        SCOPED_TRACE(id);
        engine::RefPtr<FBLeaderBoardItem> r(row(id));
        ASSERT_TRUE(r);
        // An empty path marks a row without a usable id: it has no file to look for and no request
        // to send.
        EXPECT_EQ(r->getPicturePath(), "");
        EXPECT_FALSE(r->checkFileExist());
        EXPECT_EQ(r->getPendingRequest(), nullptr);
        EXPECT_NE(r->getPictureSprite()->getTexture()->getPath().find("lbDefaultPic"), std::string::npos);
    }
    EXPECT_EQ(app.http().requestCount(), 0u);
    // A file written here would lie outside the writable directory, where the comparison below
    // cannot see it.
    EXPECT_FALSE(fs::exists(app.writableDir() + "../../x.png"));
    EXPECT_EQ(filesUnder(app.writableDir()), before_);
    // Named in the log, but escaped: no id breaks a line or writes raw bytes into it.
    EXPECT_TRUE(log.contains("id \"7\\x0a[error] forged\" is not a plain id")) << log.all();
    EXPECT_TRUE(log.allPlainAscii()) << log.all();
    // The longest plain id still counts.
    engine::RefPtr<FBLeaderBoardItem> longest(row(std::string(64, '7')));
    EXPECT_EQ(app.http().requestCount(), 1u);
}

TEST_F(FBLeaderBoardItemTest, TheAddressCarriesTheIdPercentEncoded) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Letters, digits and - . _ ~ stay as they are; other bytes become % and two uppercase hex
    // digits. Encoding works byte by byte, so the two bytes of é give %C3%A9, and % itself becomes
    // %25 so that it cannot be read as an escape.
    for (const Case& c :
         {Case{"100004567", "100004567"}, Case{"AbZ09-._~", "AbZ09-._~"}, Case{"../../x", "..%2F..%2Fx"},
          Case{"1?a=b", "1%3Fa%3Db"}, Case{"a b&c", "a%20b%26c"}, Case{"caf\xc3\xa9", "caf%C3%A9"},
          Case{"100%", "100%25"}}) {
        EXPECT_EQ(FBLeaderBoardItem::percentEncode(c.in), c.out) << c.in;
    }
    // The address is encoded on its own account, even for an id that a row would refuse before
    // asking.
    EXPECT_EQ(FBLeaderBoardItem::pictureAddress("1?a=b"),
              std::string(kRoot) + "1%3Fa%3Db/picture?height=64&type=square&width=64");
}

TEST_F(FBLeaderBoardItemTest, GraphRootIsASettingTakenOnlyAsAWebAddress) {
    FacebookHelper* fb = FacebookHelper::getInstance();
    // Given without a final slash; the setter adds one, so that an id can be appended directly.
    fb->setGraphServiceRoot("http://127.0.0.1:8080/graph");
    EXPECT_EQ(fb->getGraphServiceRoot(), "http://127.0.0.1:8080/graph/");
    // A refused value must leave the previous root in place. The list covers an empty value, other
    // schemes, a scheme without a host and a host without a scheme.
    for (const char* bad : {"", "file:///etc/", "ftp://example.test/", "http://", "graph.example.test"}) {
        test_support::LogCapture log;
        fb->setGraphServiceRoot(bad);
        EXPECT_EQ(fb->getGraphServiceRoot(), "http://127.0.0.1:8080/graph/") << bad;
        EXPECT_TRUE(log.contains("not an http(s) address")) << bad;
    }
    // The root is read when the row builds its address, so a changed setting applies to rows
    // created afterwards.
    engine::RefPtr<FBLeaderBoardItem> r(row("31"));
    EXPECT_EQ(app.http().requestedUrls().back(),
              "http://127.0.0.1:8080/graph/31/picture?height=64&type=square&width=64");
}

TEST_F(FBLeaderBoardItemTest, APictureArrivingAfterTheRowWentReachesNothing) {
    {
        // Leaving the block drops the test's reference while the request is still open. The row
        // goes with the next frame, and only then does the answer arrive.
        engine::RefPtr<FBLeaderBoardItem> r(row("808"));
        ASSERT_EQ(app.http().openCount(), 1u);
    }
    app.stepFrames(1);  // the row is gone
    ASSERT_TRUE(app.http().respond(0, 200, pngBytes(64, 64, 99)));
    app.stepFrames(1);
    EXPECT_FALSE(fs::exists(app.writableDir() + "808.png"));
}

TEST_F(FBLeaderBoardItemTest, ACachedPictureThatCannotBeReadIsFetchedAgain) {
    {
        // The block closes the stream, so the bytes are on disk before the row looks for them.
        // Forty bytes begin like a PNG but hold no complete picture.
        std::ofstream broken(app.writableDir() + "909.png", std::ios::binary);
        broken << pngBytes(64, 64, 5).substr(0, 40);
    }
    engine::RefPtr<FBLeaderBoardItem> r(row("909"));
    EXPECT_EQ(app.http().requestedUrls(), std::vector<std::string>{url("909")});
    // The unreadable file is removed when the row is created, before the new picture arrives to
    // take its place.
    EXPECT_FALSE(fs::exists(app.writableDir() + "909.png"));
    ASSERT_TRUE(app.http().respond(0, 200, pngBytes(64, 64, 77)));
    app.stepFrames(1);
    EXPECT_TRUE(showsOwnPicture(r.get()));
    EXPECT_TRUE(fs::exists(app.writableDir() + "909.png"));
}

}  // namespace
