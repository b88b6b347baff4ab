// The analytics sink driven through the game's own AnalyticsManager: every event a JSON line in the
// writable directory, whatever bytes the labels carry, and never a stop when the file cannot be had.

#include <gtest/gtest.h>
#include <iconv.h>
#include <json/reader.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "desktop/DesktopAnalyticsSink.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::LogCatcher;
using desktoptest::readFile;

// Splits at newlines. A final newline adds no empty entry, so "a\n" and "a" both give one line,
// and a test that cares about the last newline must look at the text itself. Empty text gives no
// lines, while a blank line in the middle counts as one.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Strict JSON: one object, nothing after it.
bool parseStrict(const std::string& line, Json::Value& out, std::string& error) {
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, duplicate keys and trailing text, which the builder's default
    // settings let through. An array still passes as the root, so a caller that needs an object
    // checks isObject().
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    return reader->parse(line.data(), line.data() + line.size(), &out, &error);
}

// Checked by the C library's converter, not by the code under test.
bool isValidUtf8(const std::string& text) {
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    // iconv_open reports failure as -1, not as null. Answering false makes a missing converter
    // fail the test rather than pass it unchecked.
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    // A text of n bytes holds at most n characters, each four bytes in UTF-32, so the output fits:
    // the three bytes of a euro sign get 16 and use 4. With lack of room ruled out, a result of -1
    // from iconv means a bad or truncated sequence. The extra 4 keep the buffer from being empty
    // for empty text.
    std::vector<char> buffer(in.size() * 4 + 4);
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    return rc != static_cast<size_t>(-1) && srcLeft == 0;
}

class DesktopAnalyticsSinkTest : public ::testing::Test {
protected:
    // The manager is a singleton that outlives the test, so a sink left attached would carry over
    // into the next one.
    void TearDown() override { AnalyticsManager::getInstance()->setEventSink(nullptr); }
    std::string defaultFile() const { return app_.writableDir() + DesktopAnalyticsSink::kFileName; }

    engine::testing::TestApp app_;
};

TEST_F(DesktopAnalyticsSinkTest, TrackedEventsBecomeOneJsonObjectPerLineWithEveryField) {
    DesktopAnalyticsSink sink;
    EXPECT_EQ(sink.path(), defaultFile());
    sink.attach();
    EXPECT_FALSE(fs::exists(defaultFile())) << "nothing is opened before the first event";

    app_.advanceWallClock(0.25);
    // The stamp is compared exactly later on, so the test clock has to stand still between this
    // reading and the event. The two events after the second advance share one stamp for the same
    // reason.
    const engine::ClockTime first = engine::Clock::now();
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "PrimaryGameplay", 1);
    app_.advanceWallClock(90.5);
    const engine::ClockTime second = engine::Clock::now();
    AnalyticsManager::getInstance()->TrackEvent(kEventRoundCompleted, "RoundCompleted", 4321);
    AnalyticsManager::getInstance()->TrackEvent(kEventMateriaSourceGold, "PrimaryGameplay", 1);
    EXPECT_EQ(sink.linesWritten(), 3u);

    // The sink is still alive here, so the lines are found only if each one reaches the file when
    // it is written, not when the sink closes.
    const std::string text = readFile(defaultFile());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> got = lines(text);
    ASSERT_EQ(got.size(), 3u) << text;

    struct Expected {
        engine::ClockTime time;
        int kind;
        const char* name;
        const char* label;
        int value;
    };
    // The kinds are the numeric values of the event constants, so renumbering those shows up here.
    // The name is not always the constant's own: kEventRoundCompleted is written as "LifeSink",
    // and "RoundCompleted" is only its label.
    const Expected expected[] = {
        {first, 0, "CoinSource", "PrimaryGameplay", 1},
        {second, 5, "LifeSink", "RoundCompleted", 4321},
        {second, 8, "MateriaSource", "PrimaryGameplay", 1},
    };
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(got[i]);
        Json::Value event;
        std::string error;
        ASSERT_TRUE(parseStrict(got[i], event, error)) << error;
        ASSERT_TRUE(event.isObject());
        // getMemberNames() returns the keys sorted, whatever their order in the line. Comparing
        // the whole list makes an extra field fail as well as a missing one.
        EXPECT_EQ(event.getMemberNames(),
                  (std::vector<std::string>{"category", "kind", "label", "name", "time", "value"}));
        EXPECT_EQ(event["kind"].asInt(), expected[i].kind);
        EXPECT_EQ(event["name"].asString(), expected[i].name);
        EXPECT_EQ(event["category"].asString(), "Economy");
        EXPECT_EQ(event["label"].asString(), expected[i].label);
        EXPECT_EQ(event["value"].asInt(), expected[i].value);
        ASSERT_TRUE(event["time"].isDouble());
        // This comparison tolerates a few units in the last place, so the digits are also checked
        // in the raw text below. There %06lld keeps the leading zeros: 5 microseconds must read
        // .000005, since .5 would be half a second.
        EXPECT_DOUBLE_EQ(event["time"].asDouble(),
                         double(expected[i].time.seconds) + double(expected[i].time.microseconds) / 1e6);
        // The stamp is written to the microsecond, not rounded through a double.
        EXPECT_NE(got[i].find(engine::stringFormat("\"time\":%lld.%06lld,",
                                                   static_cast<long long>(expected[i].time.seconds),
                                                   static_cast<long long>(expected[i].time.microseconds))),
                  std::string::npos);
    }
}

// Each scope stands for one run, its sink destroyed before the next one opens the file. The first
// finds no newline at the end and has to add one; the second finds its predecessor's newline and
// must add nothing, or a blank line would make the count three.
TEST_F(DesktopAnalyticsSinkTest, ANewRunAppendsAndALineCutShortByAKillIsNotGluedToTheNext) {
    const std::string earlier = "{\"time\":1.000000,\"kind\":0}\n{\"time\":2.0";  // the second was cut off
    desktoptest::writeFile(defaultFile(), earlier);
    {
        DesktopAnalyticsSink sink;
        sink.attach();
        AnalyticsManager::getInstance()->TrackEvent(kEventRoundStart, "MenuScene", 0);
    }
    {
        DesktopAnalyticsSink sink;
        sink.attach();
        AnalyticsManager::getInstance()->TrackEvent(kEventLifeSource, "Timer", 2);
    }
    const std::string text = readFile(defaultFile());
    // With position 0, rfind can match only at the very start, which makes this a prefix test.
    ASSERT_EQ(text.rfind(earlier, 0), 0u) << "what an earlier run wrote stays";
    const std::vector<std::string> got = lines(text.substr(earlier.size() + 1));
    ASSERT_EQ(text[earlier.size()], '\n');
    ASSERT_EQ(got.size(), 2u) << text;
    Json::Value a, b;
    std::string error;
    ASSERT_TRUE(parseStrict(got[0], a, error)) << got[0] << ": " << error;
    ASSERT_TRUE(parseStrict(got[1], b, error)) << got[1] << ": " << error;
    EXPECT_EQ(a["name"].asString(), "RoundStart");
    EXPECT_EQ(b["label"].asString(), "Timer");
    EXPECT_EQ(b["value"].asInt(), 2);
}

TEST_F(DesktopAnalyticsSinkTest, LabelsWithQuotesNewlinesAndAnyBytesStayValidJson) {
    struct Case {
        const char* what;
        std::string label;
        std::string readBack;
    };
    // These bytes are U+FFFD in UTF-8. One stands in for each byte that belongs to no valid
    // sequence, not one per broken sequence: the two bytes of the unfinished euro sign give two,
    // and the four bytes beyond the Unicode range give four.
    const std::string replacement = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"quotes and backslashes", "say \"hi\" \\ \\\"", "say \"hi\" \\ \\\""},
        {"newlines and tabs", "line one\nline two\r\n\tend", "line one\nline two\r\n\tend"},
        {"other control bytes", std::string("a\x01z\x1f\x7f", 5) + std::string(1, '\0') + "b",
         std::string("a\x01z\x1f\x7f", 5) + std::string(1, '\0') + "b"},
        {"valid UTF-8",
         "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xE2\x82\xAC \xF0\x9F\x90\x8E",
         "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xE2\x82\xAC \xF0\x9F\x90\x8E"},
        {"a stray byte", "coins\xFF!", "coins" + replacement + "!"},
        {"a lone continuation byte", "\x80x", replacement + "x"},
        {"a sequence cut short at the end", "euro \xE2\x82", "euro " + replacement + replacement},
        {"an overlong slash", "\xC0\xAF", replacement + replacement},
        {"an encoded surrogate", "\xED\xA0\x80", replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
        {"empty", "", ""},
    };
    // The sink is never attached here; write() is called directly, so the labels reach it without
    // passing through the manager.
    DesktopAnalyticsSink sink;
    for (const Case& c : cases)
        ASSERT_TRUE(sink.write(kEventCoinSink, "CoinSink", "Economy", c.label, -7)) << c.what;

    const std::string text = readFile(sink.path());
    // The JSON reader does not check the encoding of the bytes it copies, so the UTF-8 needs this
    // check of its own.
    EXPECT_TRUE(isValidUtf8(text));
    const std::vector<std::string> got = lines(text);
    // A newline left unescaped in a label would split its event in two and raise this count, which
    // also keeps the index into the cases valid.
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The bytes are taken as unsigned because a signed char of 0x80 or above would be negative
        // and fail. 0x7f may stay raw, as JSON demands escapes only below 0x20.
        for (unsigned char ch : got[i]) EXPECT_GE(ch, 0x20) << "a raw control byte inside the line";
        Json::Value event;
        std::string error;
        ASSERT_TRUE(parseStrict(got[i], event, error)) << got[i] << ": " << error;
        EXPECT_EQ(event["label"].asString(), cases[i].readBack);
        EXPECT_EQ(event["value"].asInt(), -7);
    }
}

TEST_F(DesktopAnalyticsSinkTest, AFileThatCannotBeHadIsLoggedOnceAndTheGameCarriesOn) {
    const std::string plainFile = app_.writableDir() + "not-a-folder";
    desktoptest::writeFile(plainFile, "x");
    const std::string folder = app_.writableDir() + "a-folder";
    fs::create_directories(folder);
    struct Case {
        const char* what;
        std::string path;
    };
    // The first three paths cannot be opened as files, and the missing folder is not created for
    // the sink. /dev/full does open but refuses the data, so it covers a failure that comes only
    // with the write.
    const Case cases[] = {
        {"under a plain file", plainFile + "/analytics.jsonl"},
        {"a folder in its place", folder},
        {"a missing folder", app_.writableDir() + "gone/analytics.jsonl"},
        {"a full disk", "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path == "/dev/full" && !fs::exists("/dev/full")) continue;
        LogCatcher log;
        DesktopAnalyticsSink sink(c.path);
        sink.attach();
        // The first event meets the failure; the other four must neither log again nor stop the
        // game.
        for (int i = 0; i < 5; ++i)
            AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "PrimaryGameplay", 1);
        EXPECT_TRUE(sink.hasFailed());
        EXPECT_EQ(sink.linesWritten(), 0u);
        EXPECT_EQ(log.errors.size(), 1u) << testing::PrintToString(log.errors);
        EXPECT_TRUE(log.anyErrorContains(c.path, "analytics"));
        EXPECT_FALSE(sink.write(kEventCoinSource, "CoinSource", "Economy", "PrimaryGameplay", 1));
        EXPECT_EQ(log.errors.size(), 1u) << "said once only";
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(readFile(plainFile), "x");
}

TEST_F(DesktopAnalyticsSinkTest, DetachedOrGoneTheSinkWritesNothingMore) {
    auto sink = std::make_unique<DesktopAnalyticsSink>();
    sink->attach();
    EXPECT_TRUE(AnalyticsManager::getInstance()->hasEventSink());
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "WelcomeBonus", 100);
    sink->detach();
    EXPECT_FALSE(AnalyticsManager::getInstance()->hasEventSink());
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "WelcomeBonus", 100);
    EXPECT_EQ(lines(readFile(defaultFile())).size(), 1u);

    sink->attach();
    // The sink is destroyed while attached. If its destructor did not detach it, the event tracked
    // below would reach a destroyed object.
    sink.reset();
    EXPECT_FALSE(AnalyticsManager::getInstance()->hasEventSink()) << "a sink that is gone detaches itself";
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "WelcomeBonus", 100);
    EXPECT_EQ(lines(readFile(defaultFile())).size(), 1u);
}

}  // namespace
