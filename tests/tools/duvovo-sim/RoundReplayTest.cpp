/*
 * Checks the round replay from script text to printed JSON lines, first by calling its functions
 * and then by running the built program. A script is parsed, played, and its lines collected; the
 * tests read them back to follow score, bombs and time from turn to turn. The same seed must
 * always give the same lines, and one test uses that to pick a cell on the opening board and then
 * play it. The later tests load tuning data into catalogues shared by the whole process, so their
 * fixture clears them before and after each test.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Player/GameUtils.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "support/LogCapture.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

// The replay's own sources, built into the test binary: the tool has no library of its own yet.
#include "support/CaseName.h"
#include "tools/duvovo-sim/RoundReplay.h"

namespace {

using tools::sim::parseReplayScript;
using tools::sim::ReplayScript;
using tools::sim::runReplay;

// Parses and plays a script that is expected to be valid, returning one string per printed line.
// Refused scripts give an empty list, and the caller's size check then stops the test.
std::vector<std::string> play(const std::string& json) {
    std::string error;
    const auto script = parseReplayScript(json, error);
    EXPECT_TRUE(script.has_value()) << error;
    std::vector<std::string> lines;
    // EXPECT does not stop the function, and ASSERT can't be used in one that returns a value, so
    // this return is what prevents reading an empty script.
    if (!script) return lines;
    EXPECT_TRUE(runReplay(
        *script, [&](const std::string& line) { lines.push_back(line); }, error))
        << error;
    return lines;
}

Json::Value parse(const std::string& line) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string error;
    EXPECT_TRUE(reader->parse(line.data(), line.data() + line.size(), &value, &error)) << line;
    return value;
}

// A cell whose gem has two neighbours of its colour, found without the board's code.
int clumpCell(const Json::Value& types) {
    auto at = [&](int i) { return types[static_cast<Json::ArrayIndex>(i)].asInt(); };
    for (int i = 0; i < 64; ++i) {
        // Cells holding a value outside 0 to 4 are skipped as starting points.
        if (at(i) < 0 || at(i) > 4) continue;
        int same = 0;
        // The board is 8 by 8 in one array, so 8 steps reach the same column in the next row.
        // Sideways steps need the remainder tests: without them cell 8 would count cell 7, the end
        // of the row above, as its left neighbour.
        if (i + 8 < 64 && at(i + 8) == at(i)) ++same;
        if (i - 8 >= 0 && at(i - 8) == at(i)) ++same;
        if (i % 8 != 0 && at(i - 1) == at(i)) ++same;
        if (i % 8 != 7 && at(i + 1) == at(i)) ++same;
        // Two matching neighbours plus the cell itself make a connected group of at least three.
        if (same >= 2) return i;
    }
    return -1;
}

TEST(RoundReplayTest, TheSameScriptAlwaysPrintsTheSameLines) {
    const std::string script = R"({"seed": 1234, "world": 3, "activePowerups": 15, "hints": false,
        "roundSeconds": 20, "timerPowerUps": 2, "bombPowerUps": 20,
        "turns": [{"cell": 27, "frames": 12}, {"cell": 35, "frames": 3, "meteor": true},
                  {"timer": true, "frames": 30}, {"cell": 28, "frames": 50}, {"cell": 36, "frames": 1}]})";
    const std::vector<std::string> first = play(script);
    const std::vector<std::string> second = play(script);
    ASSERT_EQ(first.size(), 7u);  // start, five turns, end
    EXPECT_EQ(first, second);
    // Another seed deals another board.
    std::string other = script;
    // The seed is the first place "1234" appears, and the new one has the same length, so the rest
    // of the script is unchanged.
    other.replace(other.find("1234"), 4, "4321");
    // Only the first lines are compared, so the difference has to lie in the opening board and not
    // merely in how play went on.
    EXPECT_NE(play(other).front(), first.front());
}

TEST(RoundReplayTest, LinesReportTheBoardAfterEachTouch) {
    // First find a clump on the opening board, then replay with a turn on it.
    const std::string head = R"({"seed": 99, "world": 1, "roundSeconds": 30, "timerPowerUps": 1, "turns": [)";
    // The shared beginning leaves the turns array open. Closing it at once gives a round with no
    // turns, which prints just its start and end.
    const std::vector<std::string> opening = play(head + "]}");
    ASSERT_EQ(opening.size(), 2u);
    const Json::Value start = parse(opening[0]);
    EXPECT_EQ(start["event"].asString(), "start");
    ASSERT_EQ(start["types"].size(), 64u);
    ASSERT_EQ(start["coins"].size(), 64u);
    for (const Json::Value& coin : start["coins"]) EXPECT_FALSE(coin.asBool());  // rounds start without coins
    EXPECT_EQ(parse(opening[1])["event"].asString(), "end");
    EXPECT_EQ(parse(opening[1])["score"].asInt(), 0);
    const int cell = clumpCell(start["types"]);
    ASSERT_GE(cell, 0);

    const std::vector<std::string> lines = play(head + R"({"cell": )" + std::to_string(cell) +
                                                R"(, "frames": 2}, {"timer": true, "frames": 60},
        {"cell": 63, "frames": 0, "meteor": true}]})");
    ASSERT_EQ(lines.size(), 5u);
    // The cell was chosen on the first run's board, so it is only meaningful if this run opens
    // with the same one.
    EXPECT_EQ(lines[0], opening[0]);
    const Json::Value clump = parse(lines[1]);
    EXPECT_EQ(clump["event"].asString(), "turn");
    EXPECT_EQ(clump["cell"].asInt(), cell);
    // A lower bound, because the search proves three connected gems but the group may be larger.
    EXPECT_GE(clump["score"].asInt(), 30);
    EXPECT_EQ(clump["comboStreak"].asInt(), 1);
    EXPECT_EQ(clump["turnCount"].asInt(), 1);
    EXPECT_EQ(clump["framesSinceTurn"].asInt(), 0);
    EXPECT_EQ(clump["bombs"].asInt(), 20);  // a new player's
    EXPECT_NE(clump["types"], start["types"]);

    const Json::Value timer = parse(lines[2]);
    EXPECT_TRUE(timer["cell"].isNull());
    EXPECT_EQ(timer["framesSinceTurn"].asInt(), 60);
    // The 60 frames take one second off the clock, and the timer power-up adds ten.
    EXPECT_EQ(timer["timeLeft"].asInt(), clump["timeLeft"].asInt() - 1 + 10);
    EXPECT_EQ(timer["comboStreak"].asInt(), 1);  // the timer is no turn

    const Json::Value meteor = parse(lines[3]);
    EXPECT_EQ(meteor["cell"].asInt(), 63);
    // The meteor turn uses up one of the 20 bombs. The turn count goes from 1 to 2, since the
    // timer in between did not count.
    EXPECT_EQ(meteor["bombs"].asInt(), 19);
    EXPECT_EQ(meteor["turnCount"].asInt(), 2);
    EXPECT_EQ(parse(lines[4])["event"].asString(), "end");
    EXPECT_EQ(parse(lines[4])["score"].asInt(), meteor["score"].asInt());
}

TEST(RoundReplayTest, TheEndComesWhenTheCountdownRunsOutAndLaterTurnsAreIgnored) {
    // At 60 frames a second the round lasts 180 frames. The first turn uses 60 and prints its
    // line; the countdown runs out during the second turn's 600, so that turn prints nothing and
    // the third is never played. Start, one turn and end make three lines.
    const std::vector<std::string> lines = play(R"({"seed": 5, "world": 2, "roundSeconds": 3,
        "turns": [{"cell": 10, "frames": 60}, {"cell": 11, "frames": 600}, {"cell": 12, "frames": 0}]})");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(parse(lines[1])["event"].asString(), "turn");
    EXPECT_EQ(parse(lines[2])["event"].asString(), "end");
}

TEST(RoundReplayTest, WithHintsOnTheTutorialsAreShownAndPassed) {
    const std::vector<std::string> lines = play(
        R"({"seed": 8, "world": 1, "hints": true, "roundSeconds": 10, "turns": [{"cell": 0, "frames": 30}]})");
    // The first round's clump tutorial stops the board until its OK; the replay presses it and plays on.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(parse(lines[0])["event"].asString(), "start");
    EXPECT_EQ(parse(lines[1])["event"].asString(), "turn");
}

TEST(RoundReplayTest, InvalidScriptsAreRefusedWithAReason) {
    struct Case {
        const char* script;
        const char* reason;
    };
    // Each script breaks one rule, and the reason is matched as part of the message, so wording
    // around it may change. For values out of range the message must quote the value, and for
    // turns it must give the index.
    const Case cases[] = {
        {"{", "not JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"world": 1, "turns": []})", "\"seed\" is missing"},
        {R"({"seed": 1, "turns": []})", "\"world\" is missing"},
        {R"({"seed": 1, "world": 8, "turns": []})", "\"world\" is 8"},
        {R"({"seed": 1.5, "world": 1, "turns": []})", "\"seed\" must be a whole number"},
        {R"({"seed": 1, "world": 1})", "\"turns\" is missing"},
        {R"({"seed": 1, "world": 1, "turns": {}})", "\"turns\" must be an array"},
        {R"({"seed": 1, "world": 1, "turns": [], "wrld": 2})", "unknown key \"wrld\""},
        {R"({"seed": 1, "world": 1, "activePowerups": 16, "turns": []})", "\"activePowerups\" is 16"},
        {R"({"seed": 1, "world": 1, "hints": "no", "turns": []})", "\"hints\" must be true or false"},
        {R"({"seed": 1, "world": 1, "roundSeconds": 0, "turns": []})", "\"roundSeconds\" is 0"},
        {R"({"seed": 1, "world": 1, "bombPowerUps": -1, "turns": []})", "\"bombPowerUps\" is -1"},
        {R"({"seed": 1, "world": 1, "turns": [3]})", "turns[0]: must be an object"},
        {R"({"seed": 1, "world": 1, "turns": [{"cell": 64, "frames": 1}]})", "turns[0]: \"cell\" is 64"},
        {R"({"seed": 1, "world": 1, "turns": [{"frames": 1}]})", "turns[0]: \"cell\" is missing"},
        {R"({"seed": 1, "world": 1, "turns": [{"cell": 1}]})", "turns[0]: \"frames\" is missing"},
        {R"({"seed": 1, "world": 1, "turns": [{"cell": 1, "frames": -2}]})", "turns[0]: \"frames\" is -2"},
        {R"({"seed": 1, "world": 1, "turns": [{"cell": 1, "frames": 0}, {"timer": true, "cell": 3, "frames": 1}]})",
         "turns[1]: a timer turn takes no cell"},
        {R"({"seed": 1, "world": 1, "turns": [{"cell": 1, "frames": 0, "boom": true}]})",
         "turns[0]: unknown key \"boom\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A fresh string for each case, so a message left by an earlier one can't satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(parseReplayScript(c.script, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The defaults: a new player's stock, no power-ups, no hints, a minute's round.
    std::string error;
    // World 7 is accepted here while 8 is refused above, and a seed may be negative.
    const auto minimal = parseReplayScript(R"({"seed": -3, "world": 7, "turns": []})", error);
    ASSERT_TRUE(minimal.has_value()) << error;
    EXPECT_EQ(minimal->seed, -3);
    EXPECT_EQ(minimal->activePowerups, 0);
    EXPECT_FALSE(minimal->hints);
    EXPECT_EQ(minimal->roundSeconds, 60);
    EXPECT_EQ(minimal->timerPowerUps, 0);
    EXPECT_EQ(minimal->bombPowerUps, 20);
}

// ---- the tuning set ----------------------------------------------------------------------------

namespace fs = std::filesystem;

// The catalogues are the process's; each test leaves them as it found them (empty).
class RoundReplayTuningTest : public ::testing::Test {
protected:
    // Clearing on the way in as well makes the result independent of whichever tests ran earlier
    // in the same process.
    RoundReplayTuningTest() { clear(); }
    ~RoundReplayTuningTest() override { clear(); }
    static void clear() {
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
        GameUtils::resetForTests();
    }
    // A copy of the shipped set to break.
    std::string copyOfShippedSet() {
        // Works on a copy, so breaking a file never touches the shipped folder that other tests
        // read.
        const std::string dir = folder_.file("tuning");
        fs::create_directories(dir);
        for (const auto& entry : fs::directory_iterator(tools::sim::defaultTuningDir()))
            fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
        return dir;
    }
    static void write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anyone reads the file or starts the program.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The program built beside the tests.
    static std::string simProgram() {
        return (fs::path(DUVOVO_RES_DIR).parent_path() / "duvovo-sim").string();
    }

    // GoogleTest builds a new fixture for every test, so each has its own folder object.
    test_support::TempDir folder_;
};

TEST_F(RoundReplayTuningTest, TheShippedSetGivesTheReplayTheRealExperienceTable) {
    std::string error;
    ASSERT_TRUE(tools::sim::installTuningSet(tools::sim::defaultTuningDir(), error)) << error;
    EXPECT_GT(WorldUtils::getInstance()->getXpForLevel(2), 0);
    EXPECT_LT(WorldUtils::getInstance()->getXpForLevel(2), 1000000) << "the table's, not the stand-in";

    // The round plays without a word about missing data.
    test_support::LogCapture log;
    // The capture starts after the tuning set is installed, so only messages from playing the
    // round are counted.
    const std::vector<std::string> lines = play(R"({"seed": 3, "world": 2, "roundSeconds": 5,
        "turns": [{"cell": 20, "frames": 40}]})");
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_TRUE(log.errors().empty()) << log.all();
}

// Describes one way to damage a tuning set. The two nullable fields choose between three kinds:
// both null removes the file, a null member replaces its whole text, and a member with text
// changes a single value.
struct BrokenSet {
    const char* name;
    const char* file;       // the file to change
    const char* member;     // "Section.key" to set to `text`; null: `text` replaces the whole file
    const char* text;       // null (with no member): the file is removed
    const char* mentioned;  // what the error must say besides the file's name
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const BrokenSet& c, std::ostream* out) {
    *out << c.name;
}

class RoundReplayBrokenTuningTest : public RoundReplayTuningTest,
                                    public ::testing::WithParamInterface<BrokenSet> {
protected:
    // Applies the case to the copied set. It returns void because the assertions inside require
    // it; a failed one ends this helper but not the test that called it.
    void breakSet(const std::string& dir, const BrokenSet& c) {
        const std::string path = dir + "/" + c.file;
        if (!c.member && !c.text) {
            fs::remove(path);
            return;
        }
        if (!c.member) {
            write(path, c.text);
            return;
        }
        Json::Value root, value;
        Json::CharReaderBuilder builder;
        std::string errors;
        std::ifstream in(path);
        ASSERT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
        // The new value is itself parsed as JSON, which is why the text for a string carries its
        // own quotes, as in "\"a minute\"".
        std::istringstream text(c.text);
        ASSERT_TRUE(Json::parseFromStream(builder, text, &value, &errors)) << errors;
        const std::string member = c.member;
        const size_t dot = member.find('.');
        // "World.primaryRoundTime" is split at its first dot into
        // root["World"]["primaryRoundTime"]; the other values in the file are kept.
        root[member.substr(0, dot)][member.substr(dot + 1)] = value;
        write(path, Json::writeString(Json::StreamWriterBuilder(), root));
    }
};

// Checks each broken set twice: through the install function, whose error must name the file and
// the fault, and through the program, which must pass the file's name on to the user.
TEST_P(RoundReplayBrokenTuningTest, IsRefusedNamingTheFileAndTheFault) {
    const BrokenSet& c = GetParam();
    const std::string dir = copyOfShippedSet();
    breakSet(dir, c);
    std::string error;
    EXPECT_FALSE(tools::sim::installTuningSet(dir, error));
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;

    // The program says so and stops with 2, before playing anything.
    const std::string script = folder_.file("script.json");
    // The script itself is valid, so an exit code of 2 can only be blamed on the tuning set.
    write(script, R"({"seed": 1, "world": 1, "turns": []})");
    ASSERT_TRUE(fs::exists(simProgram())) << "build the duvovo-sim target";
    const test_support::ProgramRun run =
        test_support::runProgram({simProgram(), "replay", "--tuning", dir, script});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.file), std::string::npos) << run.output;
    // No event line may appear, not even the start, which shows that the set is checked before the
    // round begins.
    EXPECT_EQ(run.output.find("\"event\""), std::string::npos) << run.output;
}

// The cases cover a removed file, JSON that breaks off in the middle, and valid JSON with text
// where a number belongs. Each name becomes part of the test's name, so it must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RoundReplay, RoundReplayBrokenTuningTest,
                         ::testing::Values(BrokenSet{"MissingFile", "5_PowerUps.json", nullptr, nullptr,
                                                     "missing"},
                                           BrokenSet{"NotJson", "4_World.json", nullptr,
                                                     "{\"World\": {\"primaryRoundTime\": 60", "not JSON"},
                                           BrokenSet{"WrongValue", "4_World.json", "World.primaryRoundTime",
                                                     "\"a minute\"", "World.primaryRoundTime"}),
                         test_support::NamedBy<&BrokenSet::name>());

// Without the tuning option the program must find the shipped set by itself. A round with no turns
// still has to print its end line and exit with 0.
TEST_F(RoundReplayTuningTest, TheProgramPlaysWithTheShippedSetByDefaultAndRefusesAMissingFolder) {
    ASSERT_TRUE(fs::exists(simProgram())) << "build the duvovo-sim target";
    const std::string script = folder_.file("script.json");
    write(script, R"({"seed": 1, "world": 1, "roundSeconds": 2, "turns": []})");
    const test_support::ProgramRun played = test_support::runProgram({simProgram(), "replay", script});
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_EQ(played.output.find("[error]"), std::string::npos) << played.output;
    EXPECT_NE(played.output.find("\"event\":\"end\""), std::string::npos) << played.output;

    // The folder "nowhere" is never created, and the message must repeat its name so the user can
    // see which path was wrong.
    const test_support::ProgramRun missing =
        test_support::runProgram({simProgram(), "replay", "--tuning", folder_.file("nowhere"), script});
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
    EXPECT_NE(missing.output.find("nowhere"), std::string::npos) << missing.output;
}

}  // namespace
