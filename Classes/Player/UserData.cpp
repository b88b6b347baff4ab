#include "Player/UserData.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "Online/AnalyticsManager.h"
#include "Online/ParseHelper.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace {
UserData* _userData = nullptr;

constexpr const char* kSfxKey = "sfxStatus";
constexpr const char* kBgmKey = "bgmStatus";
constexpr const char* kHintsKey = "hintsStatus";
constexpr const char* kQuestPlayedKey = "questPlayedStatus";

constexpr long kTier1Floor = 10'000;
constexpr long kTier2Floor = 1'000'000;

long nowSeconds() {
    return static_cast<long>(engine::Clock::now().seconds);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

UserData* UserData::getInstance() {
    // Main thread only, like every caller of the record.
    if (!_userData) {
        _userData = new (std::nothrow) UserData();
        if (_userData) _userData->InitDataFromLocalStore();
    }
    return _userData;
}

// ---- settings switches ----------------------------------------------------------------------------

void UserData::InitDataFromLocalStore() {
    engine::StoredSettings* store = engine::StoredSettings::getInstance();
    sfxStatus_ = store->getBoolForKey(kSfxKey, true);
    bgmStatus_ = store->getBoolForKey(kBgmKey, true);
    hintsStatus_ = store->getBoolForKey(kHintsKey, true);
    isQuestPlayed_ = store->getBoolForKey(kQuestPlayedKey, false);
}

void UserData::WriteDataToLocalStore() {
    engine::StoredSettings* store = engine::StoredSettings::getInstance();
    // One write for the four.
    engine::StoredSettings::Batch batch;
    store->setBoolForKey(kSfxKey, sfxStatus_);
    store->setBoolForKey(kBgmKey, bgmStatus_);
    store->setBoolForKey(kHintsKey, hintsStatus_);
    store->setBoolForKey(kQuestPlayedKey, isQuestPlayed_);
}

// ---- lives ----------------------------------------------------------------------------------------

bool UserData::ConsumeLife() {
    // A count below zero can only come from a caller's mistake; it is no more a life than zero is.
    if (livesCount_ <= 0) return false;
    // The clock starts when the first life goes from a full stock; above 15 (bought lives) it does not,
    // and below 15 the running interval goes on.
    if (livesCount_ == kMaxRegenLives) regenInitTime_ = nowSeconds();
    --livesCount_;
    return true;
}

void UserData::HandleLifeRegen() {
    if (livesCount_ >= kMaxRegenLives) return;
    // Wide arithmetic: a stored clock from the ends of time must not wrap round.
    const __int128 elapsed = static_cast<__int128>(nowSeconds()) - regenInitTime_;
    if (elapsed < kLifeRegenSeconds) return;

    const __int128 intervals = elapsed / kLifeRegenSeconds;
    const int old = livesCount_;
    livesCount_ = static_cast<int>(std::min<__int128>(old + intervals, kMaxRegenLives));
    AnalyticsManager::getInstance()->TrackEvent(kEventLifeSource, "Timer", livesCount_ - old);
    // Only whole intervals are used up: the part already run counts towards the next life. The result
    // lies between the old clock and now, so it fits.
    regenInitTime_ = static_cast<long>(regenInitTime_ + intervals * kLifeRegenSeconds);
}

int UserData::GetTimeToNextLife() const {
    if (livesCount_ >= kMaxRegenLives) return 0;
    const __int128 left = static_cast<__int128>(regenInitTime_) + kLifeRegenSeconds - nowSeconds();
    // Between a life falling due and the next regeneration step the sum goes below zero; the countdown
    // shows the life as due rather than a negative time.
    if (left <= 0) return 0;
    return static_cast<int>(std::min<__int128>(left, INT_MAX));
}

// ---- experience -----------------------------------------------------------------------------------

int UserData::getXpNeededForNextLevel(int level) {
    if (level == INT_MAX) return 0;  // there is no level above the highest
    const WorldUtils* worlds = WorldUtils::getInstance();
    return worlds->getXpForLevel(level + 1) - worlds->getXpForLevel(level);
}

bool UserData::checkLevelUpgrade(int level, int xpOnLevel) {
    const int need = getXpNeededForNextLevel(level);
    return need > 0 && xpOnLevel >= need;
}

void UserData::incrementXpToNextLevel(int xp) {
    // Experience saturates instead of wrapping round to a negative amount.
    if (__builtin_add_overflow(xpOnCurrLevel_, xp, &xpOnCurrLevel_)) xpOnCurrLevel_ = xp > 0 ? INT_MAX : INT_MIN;
    const int need = getXpNeededForNextLevel(currentLevel_);
    if (need <= 0) {
        // A table that does not grow would hand out a level with every gem; keep the experience and
        // wait for data that makes sense.
        ENGINE_LOG_ERROR("UserData: level %d needs %d experience to go up; no level-up", currentLevel_, need);
        return;
    }
    // One level per call at most: a surplus waits for the next call.
    if (xpOnCurrLevel_ >= need) {
        xpOnCurrLevel_ -= need;
        currentLevel_ += 1;
    }
}

// ---- score tiers ----------------------------------------------------------------------------------

scoretiers UserData::tierForGrandTotal(long total) {
    if (total < kTier1Floor) return kScoreTierStarter;
    if (total < kTier2Floor) return kScoreTierRegular;
    return kScoreTierVeteran;
}

void UserData::setGrandTotalScore(long total) {
    const long old = grandTotalScore_;
    grandTotalScore_ = total;
    // Only the band the old total was in counts: one jump from below 10,000 past 1,000,000 makes the
    // first move only, and the next change makes the second.
    if (old < kTier1Floor && total >= kTier1Floor) {
        updateChannelSubscriptions(kScoreTierRegular);
    } else if (old >= kTier1Floor && old < kTier2Floor && total >= kTier2Floor) {
        updateChannelSubscriptions(kScoreTierVeteran);
    }
}

void UserData::InitializeUserTier() {
    updateChannelSubscriptions(tierForGrandTotal(grandTotalScore_));
}

void UserData::updateChannelSubscriptions(scoretiers tier) {
    ParseHelper* parse = ParseHelper::getInstance();
    switch (tier) {
        case kScoreTierStarter:
            parse->subscribeToChannel(kTierChannel1);
            break;
        case kScoreTierRegular:
            parse->unsubscribeToChannel(kTierChannel1);
            parse->subscribeToChannel(kTierChannel2);
            break;
        case kScoreTierVeteran:
            parse->unsubscribeToChannel(kTierChannel2);
            parse->subscribeToChannel(kTierChannel3);
            break;
        default:
            break;
    }
}

// ---- worlds and power-ups -------------------------------------------------------------------------

bool UserData::getIsworldUnlocked(QuestStage world) const {
    if (currentLevel_ >= WorldUtils::getUnlockLevelForWorld(world) && playerStageProgress_ >= world)
        return true;
    return IsWorldPurchased(world);
}

bool UserData::IsWorldPurchased(QuestStage world) const {
    const std::string& list = purchaseUnlockWorlds_;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        size_t a = start, b = end;
        while (a < b && isBlank(list[a])) ++a;
        while (b > a && isBlank(list[b - 1])) --b;
        const std::string piece = list.substr(a, b - a);
        // An empty piece ("0,,3", a trailing comma) names no world; it must not read as world 0. A
        // piece with digits reads by its leading number, as the list always has been read.
        size_t digits = (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) ? 1 : 0;
        if (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9') {
            const long index = std::strtol(piece.c_str(), nullptr, 10);
            if (index == static_cast<long>(world)) return true;
        }
        start = end + 1;
    }
    return false;
}

bool UserData::getIsPowerupUnlocked(PowerupType type) const {
    return currentLevel_ >=
           PowerUpManager::getInstance()->getPowerUpDataForType(type).getPowerUpUnlockLevel();
}
