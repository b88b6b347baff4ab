/*
 * Turns a JSON script of timed touches into a headless run of a round's board and reports what
 * happened as lines of JSON. A caller parses the script, installs a tuning set into the game's
 * catalogues, and only then plays the script, since the tuning is not passed to the replay but
 * reaches it through that shared state. The replay sets up a test app, a new player's record and a
 * scene, then steps single frames and sends touches through the app, as a finger would, instead of
 * calling the board's moves directly. Failures come back as a false or empty result with the
 * reason in `error`.
 */
#include "tools/duvovo-sim/RoundReplay.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/Scoreboard.h"
#include "engine/core/Log.h"
#include "engine/host/HostValue.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace tools::sim {

namespace {

constexpr int kMaxFramesPerTurn = 60 * 60 * 60;  // an hour of waiting between two touches
// At 60 frames a second this is a full minute, some twenty times what the start needs, so reaching
// it means the start is stuck.
constexpr int kMaxFramesToStart = 60 * 60;       // the drop-in and "Go" take about 3 s
// A day of frames at 60 a second, 5,184,000 in all, in step with the longest roundSeconds the
// parser accepts.
constexpr int64_t kMaxFramesToEnd = 60LL * 60 * 60 * 24;

// Returns false so that a check can set the reason and leave in one statement.
bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Writes `out` only when the key is present and its value passes the checks. A missing optional
// key succeeds and leaves `out` alone, so the caller must load it with the default first. `where`
// is put in front of each message to say which part of the script is meant.
bool readInt(const Json::Value& object, const char* key, int64_t low, int64_t high, bool required,
             int64_t& out, const std::string& where, std::string& error) {
    if (!object.isMember(key)) {
        if (required) return fail(error, where + "\"" + key + "\" is missing");
        return true;
    }
    const Json::Value& value = object[key];
    // A real number without a fraction counts as whole: 3.0 passes, 3.5 does not. Null and
    // booleans are refused here because asInt64() would quietly turn them into 0 or 1.
    if (!value.isInt64() || (value.isDouble() && !value.isIntegral())) {
        return fail(error, where + "\"" + key + "\" must be a whole number");
    }
    const int64_t v = value.asInt64();
    if (v < low || v > high) {
        return fail(error, where + "\"" + key + "\" is " + std::to_string(v) + ", outside " +
                               std::to_string(low) + "…" + std::to_string(high));
    }
    out = v;
    return true;
}

// The key is optional, and `out` keeps its value when it is missing. Only true and false are
// accepted, not 0 and 1.
bool readBool(const Json::Value& object, const char* key, bool& out, const std::string& where,
              std::string& error) {
    if (!object.isMember(key)) return true;
    if (!object[key].isBool()) return fail(error, where + "\"" + key + "\" must be true or false");
    out = object[key].asBool();
    return true;
}

// Without this check a misspelt optional key would be ignored: "hint" in place of "hints" would
// leave hints off with no message.
bool onlyKnownKeys(const Json::Value& object, const std::set<std::string>& known, const std::string& where,
                   std::string& error) {
    for (const std::string& name : object.getMemberNames()) {
        if (!known.count(name)) return fail(error, where + "unknown key \"" + name + "\"");
    }
    return true;
}

// The player's cloud game object as a brand-new player has it: empty, so every read gives its
// default, and every write goes nowhere.
void installFreshGameObject(engine::testing::TestHost& host) {
    using engine::HostValue;
    // The getters receive a key and a default, and this hands the default back as the answer. In
    // each signature below the second argument has the same type as the result, so one function
    // serves all four.
    auto defaultArgument = [](const std::vector<HostValue>& args) {
        return args.size() > 1 ? args[1] : HostValue();
    };
    host.setAnswer("getIntValueInUserGameObject", "(Ljava/lang/String;I)I", defaultArgument);
    host.setAnswer("getBoolValueInUserGameObject", "(Ljava/lang/String;Z)Z", defaultArgument);
    host.setAnswer("getStringValueInUserGameObject",
                   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", defaultArgument);
    host.setAnswer("getfloatValueInUserGameObject", "(Ljava/lang/String;F)F", defaultArgument);
    host.addMethod("saveIntValueInUserGameObject", "(Ljava/lang/String;I)V");
    host.addMethod("saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V");
    host.addMethod("saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V");
    host.addMethod("savefloatValueInUserGameObject", "(Ljava/lang/String;F)V");
    host.addMethod("saveGameObjectEventually", "()V");
    host.addMethod("subscribeToChannel", "(Ljava/lang/String;)V");
    host.addMethod("unsubscribeToChannel", "(Ljava/lang/String;)V");
}

// Returns two object members without the surrounding braces, so that both the start line and the
// turn lines can place them among their own members. Both arrays run in cell index order.
std::string boardState(const Board* board) {
    std::ostringstream out;
    out << "\"types\":[";
    for (int i = 0; i < Board::kCellCount; ++i) out << (i ? "," : "") << TileTypeValue(board->getTileType(i));
    out << "],\"coins\":[";
    for (int i = 0; i < Board::kCellCount; ++i) {
        // A cell without a tile prints false, which keeps one entry per cell in the array.
        const GameTile* tile = board->getTile(i);
        out << (i ? "," : "") << (tile && tile->hasCoin() ? "true" : "false");
    }
    out << "]";
    return out.str();
}

// With hints on, the replay presses OK on every tutorial as soon as it is up.
void dismissTutorials(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        auto* tutorial = dynamic_cast<Tutorial*>(child);
        // This runs after each frame when hints are on, so a tutorial that is still closing would
        // otherwise be dismissed a second time.
        if (tutorial && !tutorial->isDismissing()) tutorial->DismissTutorial();
    }
}

}  // namespace

std::string defaultTuningDir() {
    return engine::testing::TestApp::defaultResourceDir() + "/tuning";
}

// All the files are read before any is dispatched, so a missing one leaves the catalogues as they
// were. A problem found during the dispatch comes too late for that: the catalogues have already
// been given the texts, and the caller must not play on after a false result.
bool installTuningSet(const std::string& dir, std::string& error) {
    std::vector<std::string> texts(GameDataParser::kSectionCount);
    std::vector<std::string> names(GameDataParser::kSectionCount);
    // The empty case is tested first because back() needs a non-empty string. An empty `dir` stays
    // empty, so the names are then looked up in the working directory.
    const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (int slot = 0; slot < GameDataParser::kSectionCount; ++slot) {
        // The names the desktop host delivers from: "<slot>_<section>.json".
        names[slot] = std::to_string(slot) + "_" + GameDataParser::getSectionName(slot) + ".json";
        std::ifstream in(folder + names[slot], std::ios::binary);
        if (!in) return fail(error, "tuning set " + dir + ": " + names[slot] + " is missing or unreadable");
        std::stringstream text;
        text << in.rdbuf();
        if (in.bad()) return fail(error, "tuning set " + dir + ": " + names[slot] + " cannot be read");
        texts[slot] = text.str();
    }
    // Every problem the catalogues meet, named by its file and JSON path; the first one is the error.
    std::vector<std::string> problems;
    GameDataParser::setProblemSink([&](const std::string& path, const std::string& problem) {
        // A path that belongs to no slot gives a negative number and is reported without a file
        // name, which also keeps it from indexing `names`.
        const int slot = GameDataParser::slotOfPath(path);
        problems.push_back((slot >= 0 ? names[slot] + ": " : std::string()) + path + ": " + problem);
    });
    // The caller's log level is kept and put back, so the silence covers the dispatch alone.
    const engine::LogLevel level = engine::getLogLevel();
    engine::setLogLevel(engine::LogLevel::None);  // the problems are the report
    GameDataParser::dispatchGameData(texts);
    engine::setLogLevel(level);
    // The sink refers to `problems` and `names`, which are locals of this call, so it must be
    // removed before the function returns.
    GameDataParser::setProblemSink(nullptr);
    if (!problems.empty()) {
        error = "tuning set " + dir + ": " + problems.front();
        // With three problems the message shows the first and ends in "(and 2 more)".
        if (problems.size() > 1) error += " (and " + std::to_string(problems.size() - 1) + " more)";
        return false;
    }
    return true;
}

// Checks run from the whole to the parts: JSON syntax, key names, top-level values, then each
// turn. The first failure ends the parse, so a script that is returned has passed them all.
std::optional<ReplayScript> parseReplayScript(const std::string& json, std::string& error) {
    Json::CharReaderBuilder builder;
    // Strict mode refuses comments, repeated keys and text after the closing brace, which the
    // reader's default settings let through.
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseError;
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &parseError)) {
        // The reader's message spans several lines. The trailing breaks are cut and the inner ones
        // become spaces, so the reason stays on one line.
        error = "not JSON: " + parseError;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        for (char& c : error) {
            if (c == '\n') c = ' ';
        }
        return std::nullopt;
    }
    if (!root.isObject()) {
        error = "the script must be a JSON object";
        return std::nullopt;
    }
    if (!onlyKnownKeys(root,
                       {"seed", "world", "activePowerups", "hints", "roundSeconds", "timerPowerUps",
                        "bombPowerUps", "turns"},
                       "", error)) {
        return std::nullopt;
    }
    ReplayScript script;
    int64_t v = 0;
    if (!readInt(root, "seed", INT64_MIN, INT64_MAX, true, script.seed, "", error)) return std::nullopt;
    // The int fields pass through the 64-bit `v`, which is loaded with the field's default before
    // the read. A script without "roundSeconds" thus gets its 60 written back. The ranges all fit
    // an int, so the casts lose nothing.
    v = script.world;
    if (!readInt(root, "world", 1, 7, true, v, "", error)) return std::nullopt;
    script.world = static_cast<int>(v);
    v = script.activePowerups;
    if (!readInt(root, "activePowerups", 0, 15, false, v, "", error)) return std::nullopt;
    script.activePowerups = static_cast<int>(v);
    if (!readBool(root, "hints", script.hints, "", error)) return std::nullopt;
    v = script.roundSeconds;
    if (!readInt(root, "roundSeconds", 1, 24 * 60 * 60, false, v, "", error)) return std::nullopt;
    script.roundSeconds = static_cast<int>(v);
    v = script.timerPowerUps;
    if (!readInt(root, "timerPowerUps", 0, 1'000'000, false, v, "", error)) return std::nullopt;
    script.timerPowerUps = static_cast<int>(v);
    v = script.bombPowerUps;
    if (!readInt(root, "bombPowerUps", 0, 1'000'000, false, v, "", error)) return std::nullopt;
    script.bombPowerUps = static_cast<int>(v);

    // The key must be there, but the array may be empty: the replay then reports just the start
    // and the end.
    if (!root.isMember("turns")) {
        error = "\"turns\" is missing";
        return std::nullopt;
    }
    const Json::Value& turns = root["turns"];
    if (!turns.isArray()) {
        error = "\"turns\" must be an array";
        return std::nullopt;
    }
    for (Json::ArrayIndex k = 0; k < turns.size(); ++k) {
        // Turns are counted from 0 in messages, so a wrong third turn reads: turns[2]: "cell" is
        // 70, outside 0…63.
        const std::string where = "turns[" + std::to_string(k) + "]: ";
        const Json::Value& t = turns[k];
        if (!t.isObject()) {
            error = where + "must be an object";
            return std::nullopt;
        }
        if (!onlyKnownKeys(t, {"cell", "frames", "meteor", "timer"}, where, error)) return std::nullopt;
        ReplayTurn turn;
        v = 0;
        // Zero frames is allowed and makes this touch follow the previous one with no frame
        // between them.
        if (!readInt(t, "frames", 0, kMaxFramesPerTurn, true, v, where, error)) return std::nullopt;
        turn.frames = static_cast<int>(v);
        bool timer = false, meteor = false;
        if (!readBool(t, "timer", timer, where, error) || !readBool(t, "meteor", meteor, where, error)) {
            return std::nullopt;
        }
        if (timer) {
            // An explicit null cell is accepted, the same form in which the replay prints a timer
            // turn, and so is "meteor": false.
            if (meteor || (t.isMember("cell") && !t["cell"].isNull())) {
                error = where + "a timer turn takes no cell and no meteor";
                return std::nullopt;
            }
            turn.kind = ReplayTurn::Kind::Timer;
        } else {
            v = 0;
            if (!readInt(t, "cell", 0, Board::kCellCount - 1, true, v, where, error)) return std::nullopt;
            turn.cell = static_cast<int>(v);
            turn.kind = meteor ? ReplayTurn::Kind::Meteor : ReplayTurn::Kind::Cell;
        }
        script.turns.push_back(turn);
    }
    return script;
}

// Also returns true when time runs out with turns left over. Those turns are neither played nor
// reported, and the end line follows the last turn that was.
bool runReplay(const ReplayScript& script, const std::function<void(const std::string&)>& emit,
               std::string& error) {
    engine::testing::TestAppOptions options;
    options.startSeconds = 0;
    options.strictResources = false;
    engine::testing::TestApp app(options);
    // Has to come before the record is initialised below, because that step reads the player's
    // game object through this host.
    installFreshGameObject(app.host("ParseManager"));

    // A new player's record, with the script's stock and hints switch.
    UserData* record = UserData::getInstance();
    record->InitDataFromLocalStore();
    record->initDataFromParseUserGameObject();
    // The script's values are set after both loads, so that a load cannot replace them.
    record->setNumTimerPowerUps(script.timerPowerUps);
    record->setNumBombPowerUps(script.bombPowerUps);
    record->setHintsStatus(script.hints);
    // With hints off, frame() dismisses nothing, so these tutorials are marked as shown beforehand
    // to keep them from coming up during the replay.
    if (!script.hints) {
        for (TutorialID id : {kTutorialSmashClump, kTutorialCoins, kTutorialMateria, kTutorialPowerTile,
                              kTutorialMeteorStrike}) {
            TutorialManager::getInstance()->setTutorialAsShown(id);
        }
    }

    // The round scene's build, as far as the board is concerned.
    engine::Scene* scene = engine::Scene::create();
    app.runScene(scene);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The bag is created by frame name, which is looked up in this cache, so the sheets must be
    // loaded first.
    frames->addSpriteFramesWithFile("GameplayTextures/CommonTextures.plist");
    frames->addSpriteFramesWithFile("GameplayTextures/PowerUpAnims.plist");
    engine::Sprite* bag = engine::Sprite::createWithSpriteFrameName("CommonTextures/BagAnim/BagAnim0001.png");
    // Seeding comes right before the board is created, so its draws from this generator start at a
    // known point. Another draw placed in between would change what a given seed produces. srand48
    // uses only the low 32 bits of its argument, so seeds 1 and 4294967297 give the same sequence.
    srand48(static_cast<long>(script.seed));
    Board* board = Board::create();
    scene->addChild(board);
    board->InitBoardWithSizeAndLevel(Board::kRows, Board::kColumns, script.world);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    Scoreboard* score = Scoreboard::create();
    GameTimer* countdown = GameTimer::create();
    MateriaCountDisplay* tray = MateriaCountDisplay::create();
    if (!score || !countdown || !tray || !bag)
        return fail(error, "the round's instruments could not be built");
    score->setPosition(visible.width / 2 + 100, visible.height * 0.88f);
    scene->addChild(score);
    countdown->setPosition(visible.width / 2 - 230, visible.height * 0.88f);
    countdown->InitCountdown(script.roundSeconds);
    scene->addChild(countdown);
    // The position matters even with no display, since the button touches are aimed at world
    // coordinates worked out from it.
    tray->setPosition(visible.width / 2, tray->getContentSize().height / 2);
    scene->addChild(tray);
    board->SetScoreBoardInstance(score, tray, countdown, bag);
    bag->setAnchorPoint(engine::Vec2(0, 0));
    bag->setScale(0.8f);
    scene->addChild(bag);
    board->InitDefaultPowerup();
    countdown->PauseTimer();  // until the end of the "Go"
    board->setActivePowerups(script.activePowerups);
    tray->UpdatePowerUpData();

    auto frame = [&] {
        app.stepFrames(1);
        if (script.hints) dismissTutorials(scene);
    };
    auto timeUp = [&] { return countdown->getTimeRemaining() <= 0; };
    // The score is read after EndGameplay(), so the end line includes any change that call makes
    // to it.
    auto end = [&] {
        board->EndGameplay();
        emit("{\"event\":\"end\",\"score\":" + std::to_string(score->getScore()) + "}");
    };

    int waited = 0;
    while (!board->isInputEnabled()) {
        // Gives up once 3,600 frames have passed with input still disabled, instead of looping
        // forever.
        if (++waited > kMaxFramesToStart) return fail(error, "the board never let the player in");
        frame();
    }
    emit("{\"event\":\"start\"," + boardState(board) + "}");

    // Button positions are relative to the tray, while touches need world coordinates. They are
    // worked out once, so the tray must not move during the round.
    const engine::Vec2 meteorButton = tray->convertToWorldSpace(tray->getMeteorButton()->getPosition());
    const engine::Vec2 timerButton = tray->convertToWorldSpace(tray->getTimerButton()->getPosition());
    for (const ReplayTurn& turn : script.turns) {
        for (int f = 0; f < turn.frames; ++f) {
            frame();
            // Checked after each frame, so if time runs out on the last frame of a wait, the touch
            // that was due is not played.
            if (timeUp()) {
                end();
                return true;
            }
        }
        // Aims at the cell's resting place, not at wherever its tile may be at this moment. A
        // timer turn keeps cell -1, which must not reach the board as an index.
        const engine::Vec2 at = turn.kind == ReplayTurn::Kind::Timer
                                    ? timerButton
                                    : board->convertToWorldSpace(board->GetRestPositionOfTile(turn.cell));
        switch (turn.kind) {
            case ReplayTurn::Kind::Timer:
                app.touchDown(timerButton);
                app.touchUp(timerButton);
                break;
            case ReplayTurn::Kind::Meteor:
                // A meteor is dragged: pressed on its button, moved to the cell and released
                // there.
                app.touchDown(meteorButton);
                app.touchMove(at);
                app.touchUp(at);
                break;
            case ReplayTurn::Kind::Cell:
                app.touchDown(at);
                app.touchUp(at);
                break;
        }
        // No frame is stepped between the touch and this line, so it shows the touch's immediate
        // effect. Changes that need frames to play out first appear in a later line.
        std::ostringstream line;
        line << "{\"event\":\"turn\",\"cell\":"
             << (turn.kind == ReplayTurn::Kind::Timer ? std::string("null") : std::to_string(turn.cell))
             << ",\"score\":" << score->getScore() << ",\"comboStreak\":" << board->getComboStreak()
             << ",\"turnCount\":" << board->getTurnCount()
             << ",\"framesSinceTurn\":" << board->getFramesSinceTurn() << "," << boardState(board)
             << ",\"bombs\":" << record->getNumBombPowerUps()
             << ",\"timeLeft\":" << countdown->getTimeRemaining() << "}";
        emit(line.str());
    }
    // The turns are over; the round still runs out its time.
    for (int64_t f = 0; !timeUp(); ++f) {
        if (f > kMaxFramesToEnd) return fail(error, "the countdown never ran out");
        frame();
    }
    end();
    return true;
}

}  // namespace tools::sim
