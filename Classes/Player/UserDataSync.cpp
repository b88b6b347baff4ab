// The player record's copy in the cloud game object: keys, types, defaults, reading and writing.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "Shell/MiscAdapter.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"

namespace {
constexpr const char* kCopperKey = "NumCopperMateria";
constexpr const char* kSilverKey = "NumSilverMateria";
constexpr const char* kGoldKey = "NumGoldMateria";
constexpr const char* kPlatinumKey = "NumPlatinumMateria";
constexpr const char* kEarthKey = "NumEarthMateria";
constexpr const char* kFireKey = "NumFireMateria";
constexpr const char* kAirKey = "NumAirMateria";
constexpr const char* kWaterKey = "NumWaterMateria";
constexpr const char* kXpKey = "XpOnCurrLevel";
constexpr const char* kLevelKey = "CurrentLevel";
constexpr const char* kLivesKey = "LivesCount";
constexpr const char* kCoinsKey = "CoinCount";
constexpr const char* kHighScoreKey = "HighScore";
constexpr const char* kGrandTotalKey = "grandTotalScore";
constexpr const char* kDailyStreakKey = "dailyBonusStreak";
constexpr const char* kStageProgressKey = "PlayerStageProgress";
constexpr const char* kRegenKey = "RegenInitTime";
constexpr const char* kLastCollectionKey = "lastCollectionTime";
constexpr const char* kTimerKey = "NumTimerPowerUps";
constexpr const char* kBombKey = "NumBombPowerUps";
constexpr const char* kNeatFreakKey = "NumNeatFreakPowerUps";
constexpr const char* kPaintBallKey = "NumPaintBallPowerUps";
constexpr const char* kPickyEaterKey = "NumPickyEaterPowerUps";
constexpr const char* kGoldRushKey = "NumGoldRushPowerUps";
constexpr const char* kTierStatusKey = "userTierStatus";
constexpr const char* kWeaponKey = "WeaponEquipped";
constexpr const char* kSelectedStageKey = "selectedStage";
constexpr const char* kWeaponsDataKey = "weaponsData";
constexpr const char* kPurchasedWorldsKey = "PurchaseUnlockWorlds";
constexpr const char* kPlayerSinceKey = "PlayerSince";
constexpr const char* kPlatformKey = "Platform";
constexpr const char* kVersionKey = "Version";

constexpr int kNewPlayerLives = 15;
constexpr int kNewPlayerLevel = 1;
constexpr int kNewPlayerBombs = 20;
constexpr int kNoWeapon = -1;

// A count the object holds below zero (a bad edit, a host without the key's method) reads as none: a
// negative stock would let a life or a Materia be spent that the player never had.
int readCount(ParseHelper* parse, const char* key, int defaultValue) {
    const int value = parse->getIntValueInUserGameObject(key, defaultValue);
    if (value < 0) {
        ENGINE_LOG_ERROR("UserData: \"%s\" holds %d in the game object; read as 0", key, value);
        return 0;
    }
    return value;
}

// A clock text that is not a decimal number reads as 0, the "long ago" start: with fewer than 15
// lives the next regeneration step then fills them up, so a broken text never holds lives back.
long readSeconds(ParseHelper* parse, const char* key) {
    const std::string text = parse->getStringValueInUserGameObject(key, "0");
    long seconds = 0;
    if (!UserData::parseSecondsText(text, &seconds)) {
        ENGINE_LOG_ERROR("UserData: \"%s\" holds \"%s\" in the game object, not seconds; read as 0", key,
                         text.c_str());
        return 0;
    }
    return seconds;
}

// A stage index outside the seven worlds is pulled back inside (progress never passes the last
// world; the selected page falls back to the first world).
QuestStage readStage(ParseHelper* parse, const char* key, QuestStage outOfRange) {
    const int value = parse->getIntValueInUserGameObject(key, 0);
    if (value < 0 || value >= kQuestStageCount) {
        const QuestStage fixed = value < 0 ? kQuestStageWorld1 : outOfRange;
        ENGINE_LOG_ERROR("UserData: \"%s\" holds %d in the game object; read as %d", key, value,
                         static_cast<int>(fixed));
        return fixed;
    }
    return static_cast<QuestStage>(value);
}

int clampToInt(long value, const char* key) {
    if (value > INT_MAX || value < INT_MIN) {
        ENGINE_LOG_ERROR("UserData: \"%s\" is %ld, more than the game object holds; stored as the limit", key,
                         value);
        return value > INT_MAX ? INT_MAX : INT_MIN;
    }
    return static_cast<int>(value);
}

// Pieces of the purchased-worlds list that name no world are reported once, when the list comes in;
// the list itself is kept as it is, so nothing bought is lost.
void checkPurchasedWorlds(const std::string& list) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string piece = list.substr(start, end - start);
        if (piece.find_first_of("0123456789") == std::string::npos) {
            ENGINE_LOG_WARN("UserData: \"%s\" is \"%s\"; the empty or unreadable piece \"%s\" names no world",
                            kPurchasedWorldsKey, list.c_str(), piece.c_str());
        }
        start = end + 1;
    }
}
}  // namespace

bool UserData::parseSecondsText(const std::string& text, long* seconds) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    if (a == b) return false;
    const std::string trimmed = text.substr(a, b - a);
    size_t first = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    if (first == trimmed.size()) return false;
    for (size_t i = first; i < trimmed.size(); ++i) {
        if (trimmed[i] < '0' || trimmed[i] > '9') return false;
    }
    errno = 0;
    const long value = std::strtol(trimmed.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    if (seconds) *seconds = value;
    return true;
}

std::string UserData::todaysDateText() {
    const std::time_t now = static_cast<std::time_t>(engine::Clock::now().seconds);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "1/1/1970";
    return engine::stringFormat("%d/%d/%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

void UserData::writeDataToParseUserGameObject(bool saveNow) {
    ParseHelper* parse = ParseHelper::getInstance();
    parse->saveIntValueInUserGameObject(kCopperKey, numCopperMateria_);
    parse->saveIntValueInUserGameObject(kSilverKey, numSilverMateria_);
    parse->saveIntValueInUserGameObject(kGoldKey, numGoldMateria_);
    parse->saveIntValueInUserGameObject(kPlatinumKey, numPlatinumMateria_);
    parse->saveIntValueInUserGameObject(kEarthKey, numEarthMateria_);
    parse->saveIntValueInUserGameObject(kFireKey, numFireMateria_);
    parse->saveIntValueInUserGameObject(kAirKey, numAirMateria_);
    parse->saveIntValueInUserGameObject(kWaterKey, numWaterMateria_);
    parse->saveIntValueInUserGameObject(kXpKey, xpOnCurrLevel_);
    parse->saveIntValueInUserGameObject(kLevelKey, currentLevel_);
    parse->saveIntValueInUserGameObject(kLivesKey, livesCount_);
    parse->saveIntValueInUserGameObject(kCoinsKey, coinCount_);
    parse->saveIntValueInUserGameObject(kHighScoreKey, highScore_);
    // The object keeps integers; a total beyond them is stored as the largest one rather than wrapping
    // round to a negative number.
    parse->saveIntValueInUserGameObject(kGrandTotalKey, clampToInt(grandTotalScore_, kGrandTotalKey));
    parse->saveIntValueInUserGameObject(kDailyStreakKey, dailyBonusStreak_);
    parse->saveIntValueInUserGameObject(kStageProgressKey, static_cast<int>(playerStageProgress_));
    parse->saveStringValueInUserGameObject(kRegenKey, engine::stringFormat("%ld", regenInitTime_));
    parse->saveStringValueInUserGameObject(kLastCollectionKey,
                                           engine::stringFormat("%ld", lastCollectionTime_));
    parse->saveIntValueInUserGameObject(kTimerKey, numTimerPowerUps_);
    parse->saveIntValueInUserGameObject(kBombKey, numBombPowerUps_);
    parse->saveBoolValueInUserGameObject(kNeatFreakKey, numNeatFreakPowerUps_);
    parse->saveBoolValueInUserGameObject(kPaintBallKey, numPaintBallPowerUps_);
    parse->saveBoolValueInUserGameObject(kPickyEaterKey, numPickyEaterPowerUps_);
    parse->saveBoolValueInUserGameObject(kGoldRushKey, numGoldRushPowerUps_);
    parse->saveBoolValueInUserGameObject(kTierStatusKey, userTierSet_);
    parse->saveIntValueInUserGameObject(kWeaponKey, static_cast<int>(weaponEquipped_));
    parse->saveIntValueInUserGameObject(kSelectedStageKey, static_cast<int>(selectedStage_));
    parse->saveStringValueInUserGameObject(kWeaponsDataKey, weaponsData_);
    parse->saveStringValueInUserGameObject(kPurchasedWorldsKey, purchaseUnlockWorlds_);
    if (saveNow) parse->saveUserGameObjectEventually();
}

void UserData::initDataFromParseUserGameObject() {
    ParseHelper* parse = ParseHelper::getInstance();
    const std::string today = todaysDateText();

    numCopperMateria_ = readCount(parse, kCopperKey, 0);
    numSilverMateria_ = readCount(parse, kSilverKey, 0);
    numGoldMateria_ = readCount(parse, kGoldKey, 0);
    numPlatinumMateria_ = readCount(parse, kPlatinumKey, 0);
    numEarthMateria_ = readCount(parse, kEarthKey, 0);
    numFireMateria_ = readCount(parse, kFireKey, 0);
    numAirMateria_ = readCount(parse, kAirKey, 0);
    numWaterMateria_ = readCount(parse, kWaterKey, 0);
    numTimerPowerUps_ = readCount(parse, kTimerKey, 0);
    numBombPowerUps_ = readCount(parse, kBombKey, kNewPlayerBombs);

    // Written as booleans, read as integers: anything but 0 is set.
    numNeatFreakPowerUps_ = parse->getIntValueInUserGameObject(kNeatFreakKey, 0) != 0;
    numPaintBallPowerUps_ = parse->getIntValueInUserGameObject(kPaintBallKey, 0) != 0;
    numPickyEaterPowerUps_ = parse->getIntValueInUserGameObject(kPickyEaterKey, 0) != 0;
    numGoldRushPowerUps_ = parse->getIntValueInUserGameObject(kGoldRushKey, 0) != 0;

    coinCount_ = readCount(parse, kCoinsKey, 0);
    livesCount_ = readCount(parse, kLivesKey, kNewPlayerLives);
    currentLevel_ = parse->getIntValueInUserGameObject(kLevelKey, kNewPlayerLevel);
    if (currentLevel_ < kNewPlayerLevel) {
        // Levels start at 1; the experience table has nothing below it. The experience is kept.
        ENGINE_LOG_ERROR("UserData: \"%s\" holds %d in the game object; read as 1", kLevelKey, currentLevel_);
        currentLevel_ = kNewPlayerLevel;
    }

    regenInitTime_ = readSeconds(parse, kRegenKey);
    lastCollectionTime_ = readSeconds(parse, kLastCollectionKey);

    xpOnCurrLevel_ = readCount(parse, kXpKey, 0);
    highScore_ = readCount(parse, kHighScoreKey, 0);
    // Straight into the field: reading is not a change of tier, the channels are set up below.
    grandTotalScore_ = readCount(parse, kGrandTotalKey, 0);
    dailyBonusStreak_ = readCount(parse, kDailyStreakKey, 0);
    weaponEquipped_ = static_cast<Weapons>(parse->getIntValueInUserGameObject(kWeaponKey, kNoWeapon));
    selectedStage_ = readStage(parse, kSelectedStageKey, kQuestStageWorld1);

    weaponsData_ = parse->getStringValueInUserGameObject(kWeaponsDataKey, "");
    playerStageProgress_ = readStage(parse, kStageProgressKey, kQuestStageWorld7);
    playerSince_ = parse->getStringValueInUserGameObject(kPlayerSinceKey, today);

    userTierSet_ = parse->getBoolValueInUserGameObject(kTierStatusKey, false);
    if (!userTierSet_) {
        // Once per player: join the channel of the tier the total is in. The flag reaches the object
        // with the next write.
        userTierSet_ = true;
        InitializeUserTier();
    }

    purchaseUnlockWorlds_ = parse->getStringValueInUserGameObject(kPurchasedWorldsKey, "0");
    checkPurchasedWorlds(purchaseUnlockWorlds_);
    // Whatever waited for the record (purchases paid before a kill, say) may go ahead now.
    engine::NotificationCenter::getInstance()->postNotification(kRecordLoadedNotification);
}

void UserData::syncWithParseData() {
    initDataFromParseUserGameObject();
}

void UserData::saveVersionAndPlatform() {
    ParseHelper* parse = ParseHelper::getInstance();
    parse->saveStringValueInUserGameObject(kPlatformKey, "Android");
    parse->saveStringValueInUserGameObject(kVersionKey, MiscAdapter::getInstance()->getSystemVersion());
}
