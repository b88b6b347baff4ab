#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialID.h"
#include "Player/QuestStage.h"
#include "PrimaryRound/HUD.h"
#include "Quest/EnemiesManager.h"
#include "Quest/Enemy.h"
#include "Quest/EnemyType.h"
#include "Quest/Performance.h"
#include "Weapons/Weapons.h"
#include "engine/actions/Animation.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

class EnemyReward;
class EnemyRewardsManager;
class QuestCharacterView;
class ToolBox;

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Scene;
class Sprite;
class Texture2D;
class Touch;
}  // namespace engine

/// \brief Quest mode on one stage (world): every touch outside the weapon tray strikes the enemy in
/// front with the weapon in hand; after the stage's army of ordinary enemies its general comes and must
/// be beaten before its countdown runs out.
///
/// A beaten general counts towards the stage ("BossKilledStage_%d" in stored settings), may raise the
/// player's stage progress and move the scene to the next stage in place, and drops rewards the player
/// collects by touching them. A general whose countdown runs out escapes and the army starts again.
/// The quest spends no lives.
///
/// File map: QuestScene.cpp (set-up, touches, damage per second, the HUD and the exit),
/// QuestSceneFight.cpp (the enemy cycle, generals' defeats, stage progress, rewards, weapons, tutorials).
class QuestScene : public engine::Layer {
public:
    static constexpr const char* kKillCountKeyFormat = "BossKilledStage_%d";
    static constexpr const char* kBackgroundFormat =
        "GameplayTextures/QuestTextures/stageBGs/stage_%d/bg.jpg";
    static constexpr const char* kFogFormat = "GameplayTextures/QuestTextures/stageBGs/stage_%d/fog.png";
    static constexpr const char* kStageUnlockedImage = "GameplayTextures/QuestTextures/StageUnlocked.png";
    static constexpr const char* kBlastAtlas = "GameplayTextures/QuestTextures/blastAnim.plist";
    static constexpr const char* kTapAtlas = "GameplayTextures/QuestTextures/TapFX/tapFX.plist";
    static constexpr const char* kTitleFont = "Fonts/vecna/vecna_100_white_GOL.fnt";
    static constexpr const char* kValueFont = "Fonts/twcen/twcen_100_blackBorder_nos_GOL.fnt";
    static constexpr const char* kDefeatSound = "Sounds/Quest/roundComplete.wav";
    static constexpr const char* kCoinSound = "Sounds/Quest/coinSFX.wav";
    static constexpr const char* kRewardDetail = "SecondaryGameplayReward";
    /// \brief The design height the stage's layout was made for; heights scale by visible height ÷ it.
    static constexpr float kLayoutHeight = 1024.f;
    static constexpr int kYBase = 100;
    static constexpr int kTapEffects = 5;
    /// \brief Z-orders in the stage background and in the scene.
    static constexpr int kEnemyZ = 1;
    static constexpr int kBlastZ = 2;
    static constexpr int kFogZ = 3;
    static constexpr int kHeroZ = 4;
    static constexpr int kRewardZ = 30;
    static constexpr int kTapZ = 40;
    static constexpr int kTutorialZ = 100;
    /// \brief Points between the labels under the stage and the rewards resting above them.
    static constexpr float kLabelClearance = 4.f;

    /// \brief A scene holding the quest on `stage`; null when the set-up fails.
    static engine::Scene* createScene(QuestStage stage);
    /// \brief The quest layer on `stage`, built; null when the set-up fails.
    static QuestScene* create(QuestStage stage);
    ~QuestScene() override;

    /// \brief The damage-per-second meter's value.
    virtual float getDPSVal() const { return dps_; }
    virtual void setDPSVal(float dps) { dps_ = dps; }

    /// \brief The stage being played (it moves on when the player advances).
    QuestStage getUserStage() const { return stage_; }
    /// \brief Replaces the enemy in front: an ordinary one (0) or the stage's general (1).
    void initEnemy(EnemyType type);
    /// \brief One frame of the fight: a beaten enemy is replaced, a beaten general rewarded, an escaped
    /// one replaced.
    void step(float dt);
    /// \brief Every 0.2 s: the meter from the strikes since the last reading.
    void calculateDPS(float dt);
    /// \brief Every 0.1 s: the meter's label ("%.1f").
    void setDPSLabel(float dt);
    /// \brief The weapon in the player's hand (the record's).
    static Weapons getPlayerCurrWeapon();
    /// \brief The damage of one strike with it; 0 when the hand holds nothing the catalogue knows.
    static int getPlayerWeaponDPS();
    /// \brief The tray's choice: the weapon goes into the record and the hero's hand.
    void toolBoxCallback(engine::Node* trayWeapon);
    /// \brief A reward was touched: its value goes into the record.
    void bossRewardsTouchCallBack(engine::Node* reward);
    /// \brief Sends a general's rewards flying from it to the ground.
    void giveAwayRewards(const std::vector<EnemyReward*>& rewards);
    /// \brief The rating of the general just beaten, by the share of its countdown left.
    Performance getBossKillPerformance() const;
    /// \brief Makes the general just spawned stronger for every earlier defeat on the stage.
    void updateBossHP();
    /// \brief Generals beaten on `stage`, ever (stored settings).
    static int getBossKilledCountInCurrStage(QuestStage stage);
    /// \brief One more general beaten on `stage`; the round info follows.
    void incrementBossKillCount(QuestStage stage);
    /// \brief The line under the stage: the defeats still needed, the level that opens the next stage,
    /// or that every world is open.
    std::string getRoundInfoText() const;
    /// \brief Moves the scene to its (new) stage in place: colour, music, ground, fog, the banner.
    void updateQuestStageOnLevelUp();
    /// \brief The "stage unlocked" banner fades in, stays and fades out.
    void showWorldUnlockedText();
    /// \brief Where a stage's fog lies on its ground.
    static engine::Vec2 getFogPositionForStage(QuestStage stage);
    /// \brief The stage's colour and its music.
    void initStageBGColorAndAmbience();
    /// \brief Shows tutorial 14, 15 or 16 once (whatever the hints setting).
    void checkShowTutorial(TutorialID id);
    /// \brief A tutorial was dismissed: the general's clock goes on after tutorial 15.
    void tutorialDismissCallback(engine::Node* overlay);
    /// \brief The HUD's back button.
    void hudCallbackFunction();
    /// \brief Scales the y of every node laid out for the 1024-point height.
    void applyYOffsetRatio();
    /// \brief Where the rewards come to rest: the hero's ground line, or just above the labels under the
    /// stage where those reach higher (the tallest screens, the lower stages 6 and 7).
    float getRewardLandingY() const;

    /// \brief A one-pixel texture of `colour` (opaque).
    static engine::Texture2D* textureWithSizeAndColor(const engine::Rect& rect,
                                                      const engine::Color3B& colour);
    /// \brief A sprite of that texture stretched to `rect`'s size.
    static engine::Sprite* rectangleSpriteWithSize(const engine::Rect& rect, const engine::Color3B& colour);

    /// \brief A general's hit points after `kills` earlier defeats: raised by `percent` (compounding,
    /// each raise truncated, single precision) min(kills, unlockKills − 1) times, or `kills` times when
    /// `unlockKills` is 0 or less.
    static int repeatFightHitPoints(int hitPoints, int kills, int unlockKills, int percent);
    /// \brief A stage's colour, music (null for none), enemy and hero positions.
    static engine::Color3B stageColour(int stage);
    static const char* stageMusic(int stage);
    static engine::Vec2 enemyPositionForStage(int stage);
    static engine::Vec2 heroPositionForStage(int stage);

    // ---- what the quest is made of (the desktop's autoplay and tests read these) ---------------------

    Enemy* getCurrentEnemy() const { return enemy_.get(); }
    EnemiesManager* getEnemiesManager() const { return enemies_.get(); }
    EnemyRewardsManager* getRewardsManager() const { return rewards_; }
    QuestCharacterView* getHero() const { return hero_; }
    ToolBox* getToolBox() const { return toolBox_; }
    engine::Sprite* getStageBackground() const { return background_; }
    engine::Sprite* getFog() const { return fog_; }
    engine::Sprite* getStageColourRect() const { return colourRect_; }
    engine::Sprite* getStageUnlockedBanner() const { return unlockedBanner_; }
    engine::Label* getRoundInfoLabel() const { return roundInfo_; }
    engine::Label* getDPSTitleLabel() const { return dpsTitle_; }
    engine::Label* getStrikeDamageTitleLabel() const { return strikeTitle_; }
    engine::Label* getDPSValueLabel() const { return dpsValue_; }
    engine::Label* getStrikeDamageLabel() const { return strikeValue_; }
    engine::Sprite* getTapEffect(int i) const;
    const engine::Color3B& getStageColour() const { return colour_; }
    float getYOffsetRatio() const { return yRatio_; }
    /// \brief The tutorial overlay showing, or null.
    Tutorial* getTutorialShowing() const;
    /// \brief The rewards on the ground (or in the air) not yet collected.
    std::vector<EnemyReward*> getRewardsWaiting() const;

protected:
    QuestScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initWithStage(QuestStage stage);
    void initQuestWorld();
    void initCharacter();
    void initBlastAnim();
    void initLabels();
    void initToolBox();
    void initTapFX();
    void initHUD();
    void initTutorialConditions();
    void installTouchListener();
    bool onTouchBegan(engine::Touch* touch);
    void showTapEffect(const engine::Vec2& at);
    void generalDefeated();
    void refreshRoundInfo();
    void clearCurrentEnemy();
    void keepLabelsOffTheStage();
    float labelsTop() const;

    QuestStage stage_ = kQuestStageWorld1;
    engine::RefPtr<Enemy> enemy_;
    engine::RefPtr<EnemiesManager> enemies_;
    EnemyRewardsManager* rewards_ = nullptr;  // owned
    engine::RefPtr<HUD> hud_;
    // Children, kept alive by the tree.
    QuestCharacterView* hero_ = nullptr;
    ToolBox* toolBox_ = nullptr;
    engine::Label* dpsTitle_ = nullptr;
    engine::Label* strikeTitle_ = nullptr;
    engine::Label* dpsValue_ = nullptr;
    engine::Label* strikeValue_ = nullptr;
    engine::Label* roundInfo_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* fog_ = nullptr;
    engine::Sprite* colourRect_ = nullptr;
    engine::Sprite* unlockedBanner_ = nullptr;
    engine::Sprite* blast_ = nullptr;
    std::array<engine::Sprite*, kTapEffects> tapSprites_{};
    std::array<engine::RefPtr<engine::Animation>, kTapEffects> tapAnimations_;
    engine::RefPtr<engine::Animation> blastAnimation_;
    engine::Color3B colour_{0, 0, 0};
    float yRatio_ = 1.f;
    int yBase_ = kYBase;
    std::vector<engine::Node*> yScaled_;
    // The titles, their bars and the values under the stage, with the y the offset ratio gave them.
    std::vector<std::pair<engine::Node*, float>> labelBlock_;
    float dps_ = 0.f;
    std::array<bool, 3> tutorialShown_{};  // 14, 15, 16
    std::array<engine::WeakPtr<Tutorial>, 3> tutorialOverlay_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    bool built_ = false;
};
