#pragma once

#include <string>
#include <utility>

#include "Player/QuestStage.h"
#include "Player/scoretiers.h"
#include "PrimaryRound/PowerupType.h"

// Weapon ids belong to the weapon catalogue; the record only keeps the one in the hero's hand.
enum Weapons : int;

/// \brief The player record: currencies, Materia, power-up stock, lives and their regeneration clock,
/// experience and level, scores, settings switches, world progress and weapon state.
///
/// One per process, reached through `getInstance()` and never destroyed. The four settings switches
/// live in the device's stored settings; every other field is mirrored into the player's cloud game
/// object (`writeDataToParseUserGameObject`) and filled from it at start-up
/// (`initDataFromParseUserGameObject`). Setters store the value and do nothing else.
class UserData {
public:
    /// \brief Regeneration fills lives up to this many; purchases may go beyond.
    static constexpr int kMaxRegenLives = 15;
    /// \brief Seconds per regenerated life.
    static constexpr long kLifeRegenSeconds = 900;
    /// \brief The push channels of the three score tiers.
    static constexpr const char* kTierChannel1 = "SCORE_TIER_1";
    static constexpr const char* kTierChannel2 = "SCORE_TIER_2";
    static constexpr const char* kTierChannel3 = "SCORE_TIER_3";
    /// \brief Posted (no object) each time the record has been filled from the cloud game object.
    static constexpr const char* kRecordLoadedNotification = "UserDataRecordLoaded";

    /// \brief The record, made on first use with empty values and the settings switches read.
    static UserData* getInstance();

    virtual int getNumCopperMateria() const { return numCopperMateria_; }
    virtual void setNumCopperMateria(int value) { numCopperMateria_ = value; }
    virtual int getNumSilverMateria() const { return numSilverMateria_; }
    virtual void setNumSilverMateria(int value) { numSilverMateria_ = value; }
    virtual int getNumGoldMateria() const { return numGoldMateria_; }
    virtual void setNumGoldMateria(int value) { numGoldMateria_ = value; }
    virtual int getNumPlatinumMateria() const { return numPlatinumMateria_; }
    virtual void setNumPlatinumMateria(int value) { numPlatinumMateria_ = value; }
    virtual int getNumTimerPowerUps() const { return numTimerPowerUps_; }
    virtual void setNumTimerPowerUps(int value) { numTimerPowerUps_ = value; }
    virtual int getNumBombPowerUps() const { return numBombPowerUps_; }
    virtual void setNumBombPowerUps(int value) { numBombPowerUps_ = value; }
    // The four flags below are only kept so that game objects round-trip; no screen reads them.
    virtual bool getNumNeatFreakPowerUps() const { return numNeatFreakPowerUps_; }
    virtual void setNumNeatFreakPowerUps(bool value) { numNeatFreakPowerUps_ = value; }
    virtual bool getNumPaintBallPowerUps() const { return numPaintBallPowerUps_; }
    virtual void setNumPaintBallPowerUps(bool value) { numPaintBallPowerUps_ = value; }
    virtual bool getNumPickyEaterPowerUps() const { return numPickyEaterPowerUps_; }
    virtual void setNumPickyEaterPowerUps(bool value) { numPickyEaterPowerUps_ = value; }
    virtual bool getNumGoldRushPowerUps() const { return numGoldRushPowerUps_; }
    virtual void setNumGoldRushPowerUps(bool value) { numGoldRushPowerUps_ = value; }
    virtual int getNumEarthMateria() const { return numEarthMateria_; }
    virtual void setNumEarthMateria(int value) { numEarthMateria_ = value; }
    virtual int getNumFireMateria() const { return numFireMateria_; }
    virtual void setNumFireMateria(int value) { numFireMateria_ = value; }
    virtual int getNumAirMateria() const { return numAirMateria_; }
    virtual void setNumAirMateria(int value) { numAirMateria_ = value; }
    virtual int getNumWaterMateria() const { return numWaterMateria_; }
    virtual void setNumWaterMateria(int value) { numWaterMateria_ = value; }
    /// \brief Start of the running regeneration interval, seconds since the epoch.
    virtual long getRegenInitTime() const { return regenInitTime_; }
    virtual void setRegenInitTime(long value) { regenInitTime_ = value; }
    virtual int getLivesCount() const { return livesCount_; }
    virtual void setLivesCount(int value) { livesCount_ = value; }
    virtual int getCoinCount() const { return coinCount_; }
    virtual void setCoinCount(int value) { coinCount_ = value; }
    virtual int getCurrentLevel() const { return currentLevel_; }
    virtual void setCurrentLevel(int value) { currentLevel_ = value; }
    /// \brief Experience gathered since the current level was reached.
    virtual int getXPOnCurrLevel() const { return xpOnCurrLevel_; }
    virtual void setXPOnCurrLevel(int value) { xpOnCurrLevel_ = value; }
    virtual int getHighScore() const { return highScore_; }
    virtual void setHighScore(int value) { highScore_ = value; }
    virtual bool getSfxStatus() const { return sfxStatus_; }
    virtual void setSfxStatus(bool value) { sfxStatus_ = value; }
    virtual bool getBgmStatus() const { return bgmStatus_; }
    virtual void setBgmStatus(bool value) { bgmStatus_ = value; }
    /// \brief Tutorials on.
    virtual bool getHintsStatus() const { return hintsStatus_; }
    virtual void setHintsStatus(bool value) { hintsStatus_ = value; }
    virtual bool getIsQuestPlayed() const { return isQuestPlayed_; }
    virtual void setIsQuestPlayed(bool value) { isQuestPlayed_ = value; }
    /// \brief The score-tier channel has been set up once for this player.
    virtual bool getUserTierSet() const { return userTierSet_; }
    virtual void setUserTierSet(bool value) { userTierSet_ = value; }
    /// \brief The day the player started, "day/month/year".
    virtual std::string getPlayerSince() const { return playerSince_; }
    virtual void setPlayerSince(std::string value) { playerSince_ = std::move(value); }
    /// \brief The world shown on the main menu's island pages.
    virtual QuestStage getSelectedStage() const { return selectedStage_; }
    virtual void setSelectedStage(QuestStage value) { selectedStage_ = value; }
    /// \brief How many worlds, counted from the first, have had their general beaten often enough.
    virtual QuestStage getPlayerStageProgress() const { return playerStageProgress_; }
    virtual void setPlayerStageProgress(QuestStage value) { playerStageProgress_ = value; }
    /// \brief Comma-separated indices of the worlds bought with coins.
    virtual std::string getPurchaseUnlockWorlds() const { return purchaseUnlockWorlds_; }
    virtual void setPurchaseUnlockWorlds(std::string value) { purchaseUnlockWorlds_ = std::move(value); }
    /// \brief The weapon in the hero's hand; −1 for none.
    virtual Weapons getWeaponEquipped() const { return weaponEquipped_; }
    virtual void setWeaponEquipped(Weapons value) { weaponEquipped_ = value; }
    /// \brief The weapon states as JSON text (laid out by the weapon catalogue).
    virtual std::string getWeaponsData() const { return weaponsData_; }
    virtual void setWeaponsData(std::string value) { weaponsData_ = std::move(value); }
    virtual long getLastCollectionTime() const { return lastCollectionTime_; }
    virtual void setLastCollectionTime(long value) { lastCollectionTime_ = value; }
    virtual int getDailyBonusStreak() const { return dailyBonusStreak_; }
    virtual void setDailyBonusStreak(int value) { dailyBonusStreak_ = value; }

    /// \brief Reads the four settings switches from stored settings (all on but "questPlayedStatus").
    void InitDataFromLocalStore();
    /// \brief Writes the four settings switches to stored settings.
    void WriteDataToLocalStore();

    /// \brief Spends a life to start a round: false with none left. Spending from a full stock of 15
    /// starts the regeneration clock.
    bool ConsumeLife();
    /// \brief Credits the lives earned since the clock started, up to 15, and moves the clock on by the
    /// whole intervals used. Called every frame by the heads-up display.
    void HandleLifeRegen();
    /// \brief Seconds until the next regenerated life; 0 when regeneration is not running or the life
    /// is already due.
    int GetTimeToNextLife() const;

    /// \brief Adds experience and takes at most one level up.
    void incrementXpToNextLevel(int xp);
    /// \brief True when `xpOnLevel` is enough to leave `level` for the next one.
    static bool checkLevelUpgrade(int level, int xpOnLevel);
    /// \brief Experience needed to go from `level` to the next.
    static int getXpNeededForNextLevel(int level);

    /// \brief Sum of all round scores.
    long getGrandTotalScore() const { return grandTotalScore_; }
    /// \brief Stores the grand total and moves the push subscription when it crosses into a higher tier.
    void setGrandTotalScore(long total);
    /// \brief Subscribes to the channel of the current grand total's tier.
    void InitializeUserTier();
    /// \brief Subscribes to the channel of `tier`, leaving the one below it.
    void updateChannelSubscriptions(scoretiers tier);
    /// \brief The tier of a grand total.
    static scoretiers tierForGrandTotal(long total);

    /// \brief True when the player's level and stage progress reach `world`, or it was bought.
    bool getIsworldUnlocked(QuestStage world) const;
    /// \brief True when `world`'s index is in the purchased-worlds list.
    bool IsWorldPurchased(QuestStage world) const;
    /// \brief True when the player's level reaches the power-up's unlock level.
    bool getIsPowerupUnlocked(PowerupType type) const;

    /// \brief Copies the record into the cloud game object; with `saveNow`, asks the host to save it.
    void writeDataToParseUserGameObject(bool saveNow);
    /// \brief Fills every persisted field from the cloud game object (defaults for missing keys).
    void initDataFromParseUserGameObject();
    /// \brief The same as `initDataFromParseUserGameObject`, for the host's "replace the record" notice.
    void syncWithParseData();
    /// \brief Writes the platform and version into the game object (no save requested).
    static void saveVersionAndPlatform();

    /// \brief Today's local date as "day/month/year" without leading zeros (5 March 2016: "5/3/2016").
    static std::string todaysDateText();
    /// \brief Reads a decimal seconds text; false for anything but an optional sign and digits that fit.
    static bool parseSecondsText(const std::string& text, long* seconds);

protected:
    // Protected so that tests can build a record of their own; the game uses getInstance().
    UserData() = default;

private:
    int numCopperMateria_ = 0;
    int numSilverMateria_ = 0;
    int numGoldMateria_ = 0;
    int numPlatinumMateria_ = 0;
    int numTimerPowerUps_ = 0;
    int numBombPowerUps_ = 0;
    bool numNeatFreakPowerUps_ = false;
    bool numPaintBallPowerUps_ = false;
    bool numPickyEaterPowerUps_ = false;
    bool numGoldRushPowerUps_ = false;
    int numEarthMateria_ = 0;
    int numFireMateria_ = 0;
    int numAirMateria_ = 0;
    int numWaterMateria_ = 0;
    long regenInitTime_ = 0;
    int livesCount_ = 0;
    int coinCount_ = 0;
    int currentLevel_ = 0;
    int xpOnCurrLevel_ = 0;
    int highScore_ = 0;
    bool sfxStatus_ = true;
    bool bgmStatus_ = true;
    bool hintsStatus_ = true;
    bool isQuestPlayed_ = false;
    bool userTierSet_ = false;
    std::string playerSince_;
    QuestStage selectedStage_ = kQuestStageWorld1;
    QuestStage playerStageProgress_ = kQuestStageWorld1;
    std::string purchaseUnlockWorlds_;
    Weapons weaponEquipped_ = static_cast<Weapons>(0);
    std::string weaponsData_;
    long lastCollectionTime_ = 0;
    int dailyBonusStreak_ = 0;
    long grandTotalScore_ = 0;
};
