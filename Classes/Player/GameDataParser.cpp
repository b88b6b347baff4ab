/*
 * Turns a delivery of JSON texts into calls on the catalogues' readers, one text for each slot of
 * kSections. dispatchGameData parses a text, checks that it is an object and hands the member
 * named for the slot to that slot's reader; a failure costs that slot and the loop goes on. A
 * reader such as the one in GameUtils calls back into the helpers here, which answer bad values
 * with a fallback and a report instead of an exception. The problem sink is the one piece of state
 * that changes, and it has no lock, so attach it before dispatching.
 */
#include "Player/GameDataParser.h"

#include <json/reader.h>

#include <cfloat>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "Player/GameUtils.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "Quest/EnemiesManager.h"
#include "Quest/EnemyRewardsManager.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Weapons/WeaponManager.h"
#include "engine/core/Log.h"

namespace {

using Reader = void (*)(Json::Value);

// Ties a section's name to its reader. The slot number is not stored: it is the entry's position
// in kSections, so reordering entries changes which text each reader gets.
struct Section {
    // Used as the key in the document, in report paths and as the prefix slotOfPath looks for, so
    // all three change with it.
    const char* member;
    // Null until the catalogue that reads the section is part of the game.
    Reader reader;
};

// Slot order is the host's: the texts arrive in this order.
const Section kSections[GameDataParser::kSectionCount] = {
    {"InApp", &IAPHelper::initInAppDataFromGameData},
    {"Enemy", &EnemiesManager::initDataFromGameData},
    {"BossRewards", &EnemyRewardsManager::initRewardsDataFromGameData},
    {"Weapon", &WeaponManager::initWeaponsDataFromGameData},
    {"World", &WorldUtils::initWorldDataFromGameData},
    {"PowerUps", &PowerUpManager::initPowerUpDataFromGameData},
    {"GameUtils", &GameUtils::initGameUtilDataFromGameData},
};

// A function-local static is built on first use, so the sink exists however early a problem is
// reported. It starts empty, which means problems are just logged.
GameDataParser::ProblemSink& problemSink() {
    static GameDataParser::ProblemSink sink;
    return sink;
}

// The article is part of the phrase so that it fits straight into "expected an object, got an
// array".
const char* typeName(const Json::Value& v) {
    switch (v.type()) {
        case Json::nullValue:
            return "null";
        case Json::intValue:
        case Json::uintValue:
            return "an integer";
        case Json::realValue:
            return "a number";
        case Json::stringValue:
            return "a string";
        case Json::booleanValue:
            return "a boolean";
        case Json::arrayValue:
            return "an array";
        case Json::objectValue:
            return "an object";
    }
    return "something else";
}

// The parser's report ("* Line 1, Column 9\n  Syntax error: ...\n") on one log line.
std::string oneLine(const std::string& error) {
    std::string out;
    size_t start = 0;
    while (start < error.size()) {
        size_t end = error.find('\n', start);
        // A last line without a newline runs to the end of the text; start then passes the size
        // and the loop stops.
        if (end == std::string::npos) end = error.size();
        std::string piece = error.substr(start, end - start);
        start = end + 1;
        size_t first = piece.find_first_not_of(" \t*");
        if (first == std::string::npos) continue;
        // The length is last + 1 − first: in "  ab " first is 2 and last is 3, which gives 2
        // characters.
        piece = piece.substr(first, piece.find_last_not_of(" \t\r") + 1 - first);
        if (!out.empty()) out += ": ";
        out += piece;
    }
    return out;
}

// member and element return references, so their null answer must be an object that outlives the
// call.
const Json::Value& nullValue() {
    static const Json::Value kNull;
    return kNull;
}

}  // namespace

const char* GameDataParser::getSectionName(int slot) {
    return slot >= 0 && slot < kSectionCount ? kSections[slot].member : "";
}

bool GameDataParser::hasReaderForSlot(int slot) {
    return slot >= 0 && slot < kSectionCount && kSections[slot].reader != nullptr;
}

// A false return covers both a syntax error and an exception from the parser; either way the
// caller finds the reason in error.
bool GameDataParser::parseText(const std::string& text, Json::Value& out, std::string& error) {
    out = Json::Value();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Deep nesting in a hostile text must end as a parse error, not a crash.
    builder["stackLimit"] = 200;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &error);
    } catch (const std::exception& e) {
        error = e.what();
        // The parser may have filled part of the tree before it threw, so the caller gets null
        // instead of a fragment.
        out = Json::Value();
        return false;
    }
}

int GameDataParser::slotOfPath(const std::string& path) {
    // The size test comes first so that path[5] exists. One digit is read, which is enough while
    // kSectionCount is at most 10.
    if (path.size() > 5 && path.compare(0, 5, "slot ") == 0 && path[5] >= '0' &&
        path[5] < '0' + kSectionCount)
        return path[5] - '0';
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const std::string member = getSectionName(slot);
        // The name must be followed by the end, a dot or a bracket. "Enemy[3].id" gives slot 1,
        // while "Weapons[0]" does not pass for "Weapon".
        if (path.compare(0, member.size(), member) == 0 &&
            (path.size() == member.size() || path[member.size()] == '.' || path[member.size()] == '['))
            return slot;
    }
    return -1;
}

void GameDataParser::dispatchGameData(const std::vector<std::string>& texts) {
    for (int slot = 0; slot < kSectionCount; ++slot) {
        const Section& section = kSections[slot];
        // slotOfPath reads this form back, so the "slot N" beginning must stay as it is.
        const std::string where = engine::stringFormat("slot %d (%s)", slot, section.member);
        if (static_cast<size_t>(slot) >= texts.size()) {
            reportProblem(where, "missing from the delivery; skipped");
            continue;
        }
        Json::Value document;
        std::string error;
        if (!parseText(texts[slot], document, error)) {
            // One broken text costs only its own catalogue.
            reportProblem(where, "not JSON; skipped, its catalogue stays empty: " + oneLine(error));
            continue;
        }
        // Valid JSON need not be an object: a text holding just [] parses but has no members to
        // look up.
        if (!document.isObject()) {
            reportProblem(where, std::string("expected an object, got ") + typeName(document) + "; skipped");
            continue;
        }
        // Tested after parsing, so a broken text is reported even for a slot without a reader.
        if (!section.reader) {
            ENGINE_LOG_DEBUG("tuning data: %s has no reader yet; skipped", where.c_str());
            continue;
        }
        try {
            // A document lacking the section hands the reader null, and the reader decides what
            // that means; the GameUtils one reports it and goes on with its fallbacks.
            section.reader(member(document, section.member));
        } catch (const std::exception& e) {
            // The readers check every member; this only keeps a slip of theirs inside the game.
            reportProblem(section.member, std::string("reading stopped: ") + e.what());
        }
    }
}

void GameDataParser::setProblemSink(ProblemSink sink) {
    problemSink() = std::move(sink);
}

void GameDataParser::reportProblem(const std::string& path, const std::string& problem) {
    ENGINE_LOG_ERROR("tuning data: %s: %s", path.c_str(), problem.c_str());
    // Calling an empty std::function throws, hence the test. The sink runs inside the read that
    // found the problem, so an exception from it would cut that read short.
    if (problemSink()) problemSink()(path, problem);
}

// Because a non-object answers null, lookups can be nested without checks between them. The result
// refers into object, so it must not outlive it.
const Json::Value& GameDataParser::member(const Json::Value& object, const char* key) {
    if (!object.isObject()) return nullValue();
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : nullValue();
}

const Json::Value& GameDataParser::element(const Json::Value& array, unsigned index) {
    if (!array.isArray() || index >= array.size()) return nullValue();
    return array[index];
}

// jsoncpp counts a whole real as an int, so 5.0 reads as 5. 3000000000 is whole but too large and
// is reported as out of range, while 2.5 is reported as the wrong type.
int GameDataParser::readInt(const Json::Value& value, const std::string& path, int fallback) {
    if (value.isInt()) return value.asInt();
    if (value.isNull()) {
        reportProblem(path, engine::stringFormat("missing; read as %d", fallback));
    } else if (value.isNumeric() && value.isIntegral()) {
        reportProblem(path, engine::stringFormat("out of range; read as %d", fallback));
    } else {
        reportProblem(
            path, engine::stringFormat("expected an integer, got %s; read as %d", typeName(value), fallback));
    }
    return fallback;
}

// Just the negative case is handled here; the rest goes to readInt, so a value is reported once.
// The fallback is not checked, so a negative one is returned as given.
int GameDataParser::readNonNegativeInt(const Json::Value& value, const std::string& path, int fallback) {
    if (value.isInt() && value.asInt() < 0) {
        reportProblem(path, engine::stringFormat("negative (%d); read as %d", value.asInt(), fallback));
        return fallback;
    }
    return readInt(value, path, fallback);
}

// Whole numbers are accepted too. 1e39 is a finite double but lies above FLT_MAX, so it gives the
// fallback.
float GameDataParser::readFloat(const Json::Value& value, const std::string& path, float fallback) {
    if (value.isNumeric()) {
        // Checked as a double first: narrowing a value beyond the float range is undefined.
        double d = value.asDouble();
        if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return static_cast<float>(d);
        reportProblem(path, engine::stringFormat("out of range; read as %g", fallback));
        return fallback;
    }
    reportProblem(path, value.isNull() ? engine::stringFormat("missing; read as %g", fallback)
                                       : engine::stringFormat("expected a number, got %s; read as %g",
                                                              typeName(value), fallback));
    return fallback;
}

std::string GameDataParser::readString(const Json::Value& value, const std::string& path) {
    // The type is tested first because asString would quietly turn a number such as 12 into "12".
    if (value.isString()) return value.asString();
    reportProblem(path, value.isNull()
                            ? std::string("missing; read as \"\"")
                            : std::string("expected a string, got ") + typeName(value) + "; read as \"\"");
    return "";
}

// False means the problem has already been reported, so the caller can simply return.
bool GameDataParser::expectArray(const Json::Value& value, const std::string& path) {
    if (value.isArray()) return true;
    reportProblem(path, value.isNull() ? std::string("missing; read as an empty list")
                                       : std::string("expected an array, got ") + typeName(value) +
                                             "; read as an empty list");
    return false;
}

bool GameDataParser::expectObject(const Json::Value& value, const std::string& path) {
    if (value.isObject()) return true;
    reportProblem(path, value.isNull() ? std::string("missing")
                                       : std::string("expected an object, got ") + typeName(value));
    return false;
}

// Ids 0, 2, 1 are all read, with two order reports: 2 comes where 1 belongs, then 1 where 2
// belongs. If read throws, the rest of the list is left unread.
void GameDataParser::forEachRecordById(
    const Json::Value& section, const char* sectionName, const char* idKey, int idCount, unsigned maxEntries,
    const char* noun,
    const std::function<void(int id, const Json::Value& record, const std::string& path)>& read) {
    if (!expectArray(section, sectionName)) return;
    unsigned count = section.size();
    if (count > maxEntries) {
        reportProblem(sectionName,
                      engine::stringFormat("%u entries; only the first %u are read", count, maxEntries));
        count = maxEntries;
    }
    // A negative idCount cast to size_t would ask for a huge vector, so it counts as 0.
    std::vector<bool> seen(static_cast<size_t>(idCount > 0 ? idCount : 0), false);
    int expected = 0;  // the id due next in a list in order
    for (unsigned i = 0; i < count; ++i) {
        const std::string at = engine::stringFormat("%s[%u]", sectionName, i);
        const Json::Value& entry = section[i];
        if (!expectObject(entry, at)) continue;
        const std::string idPath = at + "." + idKey;
        const Json::Value& idValue = member(entry, idKey);
        // −1 marks an unreadable id; it can never be valid, so the range test below catches it.
        const int id = readInt(idValue, idPath, -1);
        if (id < 0 || id >= idCount) {
            // readInt has already reported an id that is missing or no int, so just real ints
            // outside the range are reported here.
            if (idValue.isInt())
                reportProblem(
                    idPath, engine::stringFormat("%d is no %s id (0 to %d); skipped", id, noun, idCount - 1));
            continue;
        }
        // Skipping leaves expected alone: ids 0, 0, 1 give one report for the repeat and none for
        // the order.
        if (seen[static_cast<size_t>(id)]) {
            reportProblem(idPath, engine::stringFormat("%s %d is given twice; the first is kept", noun, id));
            continue;
        }
        if (id != expected) {
            reportProblem(idPath, engine::stringFormat("%s %d comes where %s %d belongs; the list is out of "
                                                       "order (read by its id)",
                                                       noun, id, noun, expected));
        }
        // Counts accepted records, not list positions, so a skipped entry does not shift the id
        // due next.
        ++expected;
        seen[static_cast<size_t>(id)] = true;
        read(id, entry, at);
    }
}
