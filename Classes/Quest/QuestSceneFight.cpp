// The quest's fight: the enemy cycle, a general's defeat with its stage progress and rewards, the
// weapon switch and the quest's three tutorials.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "Quest/Boss.h"
#include "Quest/EnemyReward.h"
#include "Quest/EnemyRewardsManager.h"
#include "Quest/NormalEnemy.h"
#include "Quest/QuestCharacterView.h"
#include "Quest/QuestScene.h"
#include "Quest/ToolBox.h"
#include "Quest/TrayWeapon.h"
#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/StoredSettings.h"
#include "engine/text/Label.h"

namespace {

// A defeat on stage value 5 can still raise progress, to 6; a defeat on a higher one leaves
// progress as it is.
constexpr int kLastStageToAdvanceFrom = 5;
constexpr float kBannerLift = 150.f;
constexpr float kBannerFadeSeconds = 1.f;
constexpr float kBannerStaySeconds = 2.f;

// Record arithmetic that cannot wrap, whatever a reward is worth.
int addCapped(int have, int more) {
    // The sum is made in 64 bits and then clamped, so INT_MAX plus 1 stays INT_MAX. A negative
    // amount lowers the record and stops at INT_MIN.
    const long long sum = static_cast<long long>(have) + more;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// The result indexes both tutorialShown_ and tutorialOverlay_, so the two arrays have to keep this
// order. An id without a slot gives -1, which callers test before indexing.
int tutorialSlot(TutorialID id) {
    switch (id) {
        case kTutorialQuestTap:
            return 0;
        case kTutorialQuestGeneralClock:
            return 1;
        case kTutorialQuestGenerals:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// ---- the enemy cycle ------------------------------------------------------------------------------

void QuestScene::clearCurrentEnemy() {
    // The data display was added to the scene and not to the enemy, so removing the enemy would
    // leave it on screen. It has to be fetched while enemy_ is still set.
    if (!enemy_) return;
    if (EnemyDataDisplay* display = enemy_->getMetaDisplayLayer()) display->removeFromParentAndCleanup(true);
    enemy_->removeFromParentAndCleanup(true);
    enemy_ = nullptr;
}

// Replaces the current enemy with one for stage_. A general that cannot be made turns the request
// into one for an ordinary enemy, so callers have to look at the type of enemy_ afterwards instead
// of relying on what they asked for. If nothing can be made, enemy_ stays null.
void QuestScene::initEnemy(EnemyType type) {
    clearCurrentEnemy();
    Enemy* next = nullptr;
    if (type == kEnemyTypeBoss) {
        next = enemies_->getBossForStage(stage_);
        if (!next) {
            // Without its general the stage goes on with its ordinary enemies.
            ENGINE_LOG_ERROR("QuestScene: the general of stage %d could not be made",
                             static_cast<int>(stage_));
            type = kEnemyTypeNormal;
        }
    }
    if (type == kEnemyTypeNormal) next = enemies_->getEnemyForStage(stage_);
    if (!next) return;

    background_->addChild(next, kEnemyZ);
    if (blast_ && blastAnimation_) {
        blast_->stopAllActions();
        blast_->runAction(engine::Animate::create(blastAnimation_.get()));
    }
    enemy_ = next;
    next->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    next->setPosition(enemyPositionForStage(stage_));
    if (EnemyDataDisplay* display = next->getMetaDisplayLayer()) addChild(display);
    // This comes after enemy_ is set because the tutorial pauses the timer of the general it finds
    // there.
    if (type == kEnemyTypeBoss) checkShowTutorial(kTutorialQuestGeneralClock);
}

// Polls the current enemy and swaps it when its fight is over. An ordinary enemy with hit points
// left ends the call early; a beaten one is followed by another, or by the general once the count
// equals the stage's army.
void QuestScene::step(float) {
    if (!enemy_) return;
    if (enemy_->getEnemyType() == kEnemyTypeNormal) {
        if (enemy_->getcurrentHP() > 0.f) return;
        if (enemies_->getEnemyCountForStage() == enemies_->getArmyCountForStage(stage_)) {
            // Cleared before the general appears, so the army starts from zero again whether the
            // general falls or escapes.
            enemies_->setEnemyCountForStage(0);
            initEnemy(kEnemyTypeBoss);
            // The type is checked again because initEnemy() may have put an ordinary enemy in the
            // general's place, and that one must not get the repeat raise.
            if (enemy_ && enemy_->getEnemyType() == kEnemyTypeBoss) updateBossHP();
        } else {
            initEnemy(kEnemyTypeNormal);
        }
        return;
    }
    // Hit points are tested before time, so a general brought to zero in the same step as the
    // clock runs out counts as defeated.
    if (enemy_->getcurrentHP() <= 0.f) {
        // The defeat is settled while the general is still in enemy_, since its rating and the
        // rewards' starting point are read from it. It may also advance stage_, and the next enemy
        // is then made for the new stage.
        generalDefeated();
        initEnemy(kEnemyTypeNormal);
    } else if (enemy_->getLifeTimeRemaining() <= 0.f) {
        // Escaped: nothing is stored or given, and the army has to be beaten again.
        initEnemy(kEnemyTypeNormal);
    }
}

// Compounds the raise once per earlier defeat, dropping fractions each time. With 100 hit points,
// 25 percent, 3 kills and 5 needed, the value goes 100, 125, 156, 195.
int QuestScene::repeatFightHitPoints(int hitPoints, int kills, int unlockKills, int percent) {
    // Raises stop at one less than the kills needed to unlock: with 5 needed, 9 kills still give 4
    // raises. A requirement of zero or less removes that limit, and a requirement of 1 means no
    // raise at all.
    long long raises = unlockKills <= 0 ? kills : std::min(kills, unlockKills - 1);
    int hp = hitPoints;
    const float share = static_cast<float>(percent) / 100.f;
    for (long long i = 0; i < raises; ++i) {
        const float growth = static_cast<float>(hp) * share;
        // Past the integer range the general is as strong as it can get; a raise that adds nothing
        // (or takes away) ends the loop as well, however many defeats there were.
        if (growth >= static_cast<float>(INT_MAX - hp)) return INT_MAX;
        // The cast truncates, so a small value can stand still: 3 hit points at 25 percent grow by
        // 0.75, which adds 0 and ends the loop.
        const int next = hp + static_cast<int>(growth);
        if (next <= hp) break;
        hp = next;
    }
    return hp;
}

// Reads the general's hit points and writes the raised value back, so a second call on the same
// general would compound the raise. step() calls it once, right after the general is made.
void QuestScene::updateBossHP() {
    if (!enemy_) return;
    const int kills = getBossKilledCountInCurrStage(stage_);
    enemy_->setHP(repeatFightHitPoints(enemy_->getHP(), kills, WorldUtils::getUnlockBossKillsForWorld(stage_),
                                       WorldUtils::getBossRepeatXPIncPercent(stage_)));
}

// ---- a general's defeat -------------------------------------------------------------------------------

int QuestScene::getBossKilledCountInCurrStage(QuestStage stage) {
    // Each stage has its own stored key, and a stage without an entry counts as 0 kills.
    return engine::StoredSettings::getInstance()->getIntegerForKey(
        engine::stringFormat(kKillCountKeyFormat, static_cast<int>(stage)), 0);
}

// The count is stored before the label is refreshed, because the label's text reads it back from
// the settings.
void QuestScene::incrementBossKillCount(QuestStage stage) {
    engine::StoredSettings::getInstance()->setIntegerForKey(
        engine::stringFormat(kKillCountKeyFormat, static_cast<int>(stage)),
        addCapped(getBossKilledCountInCurrStage(stage), 1));
    refreshRoundInfo();
}

// Counts the defeat, raises progress if this was the deciding one, then hands out the rewards. The
// count has to go up first because the unlock test reads it: with 3 kills needed and 2 stored,
// this defeat makes it 3 and passes.
void QuestScene::generalDefeated() {
    incrementBossKillCount(stage_);
    UserData* user = UserData::getInstance();
    // Progress moves only when the fight is on the player's furthest stage, so beating an earlier
    // stage's general again does not change it.
    if (stage_ == user->getPlayerStageProgress() &&
        getBossKilledCountInCurrStage(stage_) >= WorldUtils::getUnlockBossKillsForWorld(stage_) &&
        stage_ <= kLastStageToAdvanceFrom) {
        user->setPlayerStageProgress(static_cast<QuestStage>(user->getPlayerStageProgress() + 1));
        // Progress is what the whole quest is for: it goes to the cloud at once rather than at the end of
        // the scene, so a closed game does not make the player beat the general again.
        user->writeDataToParseUserGameObject(true);
        // Raised progress alone does not move the scene. If the next world is not unlocked, the
        // fight goes on in the current stage.
        if (user->getIsworldUnlocked(static_cast<QuestStage>(stage_ + 1))) {
            stage_ = static_cast<QuestStage>(stage_ + 1);
            updateQuestStageOnLevelUp();
        }
    }
    engine::AudioEngine::getInstance()->playEffect(kDefeatSound);
    const Performance rating = getBossKillPerformance();
    giveAwayRewards(rewards_->getEnemyRewards(stage_, rating));
}

// Without an enemy the rating is made from a timer value of 0.
Performance QuestScene::getBossKillPerformance() const {
    return EnemyRewardsManager::ratePerformance(stage_, enemy_ ? enemy_->getTimerBarPercent() : 0);
}

// ---- moving on to the next stage in place -------------------------------------------------------------

void QuestScene::updateQuestStageOnLevelUp() {
    // Expects stage_ to hold the new stage already, as every picture, position and text below is
    // chosen from it.
    initStageBGColorAndAmbience();
    // A new picture shows whole: the stages' fogs are not all of one size.
    auto showPicture = [](engine::Sprite* sprite, const std::string& file) {
        if (!sprite) return;
        sprite->setTexture(file);
        if (const engine::Texture2D* texture = sprite->getTexture())
            sprite->setTextureRect(engine::Rect(engine::Vec2::ZERO, texture->getContentSize()));
    };
    // Picture numbers run one ahead of the stage value, so stage value 1 loads picture 2.
    showPicture(background_, engine::stringFormat(kBackgroundFormat, stage_ + 1));
    showPicture(fog_, engine::stringFormat(kFogFormat, stage_ + 1));
    if (fog_) fog_->setPosition(getFogPositionForStage(stage_));
    if (colourRect_) colourRect_->setTexture(textureWithSizeAndColor(engine::Rect(), colour_));
    // The new stage's enemy may stand lower.
    keepLabelsOffTheStage();
    showWorldUnlockedText();
    refreshRoundInfo();
}

void QuestScene::showWorldUnlockedText() {
    if (!unlockedBanner_) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Stopping the old run first lets a second unlock restart the banner from transparent instead
    // of having two fades work on the same opacity. A full run takes 1 + 2 + 1 = 4 seconds.
    unlockedBanner_->stopAllActions();
    unlockedBanner_->setPosition(384.f,
                                 static_cast<float>(static_cast<int>(visible.height * 0.5f)) + kBannerLift);
    unlockedBanner_->setOpacity(0);
    unlockedBanner_->setVisible(true);
    unlockedBanner_->runAction(engine::Sequence::create(
        engine::FadeIn::create(kBannerFadeSeconds), engine::DelayTime::create(kBannerStaySeconds),
        engine::FadeOut::create(kBannerFadeSeconds), nullptr));
}

// Missing kills are reported first: 2 of 5 gives "(2/5)". Once they are met, the text names the
// level for the next stage. The last stage has no next one to ask about and gets the closing text.
std::string QuestScene::getRoundInfoText() const {
    const int kills = getBossKilledCountInCurrStage(stage_);
    const int needed = WorldUtils::getUnlockBossKillsForWorld(stage_);
    if (kills < needed) return engine::stringFormat("Boss Defeated : (%d/%d) times", kills, needed);
    if (stage_ < kQuestStageCount - 1)
        return engine::stringFormat("Reach Level %d to unlock the next Stage!",
                                    WorldUtils::getUnlockLevelForWorld(static_cast<QuestStage>(stage_ + 1)));
    return "Congratz! All Worlds Unlocked!";
}

void QuestScene::refreshRoundInfo() {
    if (roundInfo_) roundInfo_->setString(getRoundInfoText());
}

// ---- rewards ------------------------------------------------------------------------------------------

void QuestScene::giveAwayRewards(const std::vector<EnemyReward*>& rewards) {
    // Starts each reward at the enemy and sends it to a random landing spot. Null entries are
    // skipped, and an empty list still leads to the tutorial check.
    bool coins = false;
    // The enemy stands on its bottom edge, so half its height is added to reach its middle. It is
    // a child of the background while rewards belong to the scene, hence the scaling of y: (200 +
    // 150) at a ratio of 1.2 gives 420.
    const engine::Vec2 from =
        enemy_ ? engine::Vec2(enemy_->getPositionX(),
                              (enemy_->getPositionY() + enemy_->getContentSize().height / 2.f) * yRatio_)
               : engine::Vec2(384.f, 600.f);
    const float landing = getRewardLandingY();
    for (EnemyReward* reward : rewards) {
        if (!reward) continue;
        reward->setPosition(from);
        // The remainder is 0 to 699, so landing places lie between x = 35 and x = 734.
        reward->setLandingPosition(engine::Vec2(static_cast<float>(lrand48() % 700 + 35), landing));
        reward->setTouchCallbackFunc(this, callfuncN_selector(QuestScene::bossRewardsTouchCallBack));
        addChild(reward, kRewardZ);
        coins = coins || reward->getRewardType() == kRewardCoins;
    }
    // One sound for the whole batch, however many coin rewards it holds.
    if (coins) engine::AudioEngine::getInstance()->playEffect(kCoinSound);
    checkShowTutorial(kTutorialQuestGenerals);
}

// Credits the touched reward to the matching count, then writes the user's data once. Counts stop
// at INT_MAX, while analytics gets the reward's full value even if part of it was cut off.
void QuestScene::bossRewardsTouchCallBack(engine::Node* node) {
    auto* reward = dynamic_cast<EnemyReward*>(node);
    if (!reward) return;
    const int value = reward->getValue();
    UserData* user = UserData::getInstance();
    AnalyticsManager* analytics = AnalyticsManager::getInstance();
    switch (reward->getRewardType()) {
        case kRewardCoins:
            user->setCoinCount(addCapped(user->getCoinCount(), value));
            analytics->TrackEvent(kEventCoinSource, kRewardDetail, value);
            break;
        case kRewardLife:
            user->setLivesCount(addCapped(user->getLivesCount(), value));
            analytics->TrackEvent(kEventLifeSource, kRewardDetail, value);
            break;
        case kRewardEarthStone:
            user->setNumEarthMateria(addCapped(user->getNumEarthMateria(), value));
            analytics->TrackEvent(kEventMateriaSourceEarth, kRewardDetail, value);
            break;
        case kRewardFireStone:
            user->setNumFireMateria(addCapped(user->getNumFireMateria(), value));
            analytics->TrackEvent(kEventMateriaSourceFire, kRewardDetail, value);
            break;
        case kRewardWaterStone:
            user->setNumWaterMateria(addCapped(user->getNumWaterMateria(), value));
            analytics->TrackEvent(kEventMateriaSourceWater, kRewardDetail, value);
            break;
        // Wind stones are kept in the user's air count.
        case kRewardWindStone:
            user->setNumAirMateria(addCapped(user->getNumAirMateria(), value));
            analytics->TrackEvent(kEventMateriaSourceWind, kRewardDetail, value);
            break;
    }
    user->writeDataToParseUserGameObject(false);
}

// Found by walking the scene's children, so there is no separate list to keep in step. The
// pointers are borrowed and hold only while the rewards stay in the scene.
std::vector<EnemyReward*> QuestScene::getRewardsWaiting() const {
    std::vector<EnemyReward*> out;
    for (engine::Node* child : getChildren())
        if (auto* reward = dynamic_cast<EnemyReward*>(child); reward && !reward->isCollected())
            out.push_back(reward);
    return out;
}

// ---- the weapon tray -------------------------------------------------------------------------------------

void QuestScene::toolBoxCallback(engine::Node* node) {
    // The cast filters out null and other node types. The choice is recorded for the user even if
    // the hero or the strike label does not exist.
    auto* tray = dynamic_cast<TrayWeapon*>(node);
    if (!tray) return;
    const Weapons weapon = tray->getWeaponType();
    UserData* user = UserData::getInstance();
    user->setWeaponEquipped(weapon);
    user->writeDataToParseUserGameObject(false);
    if (hero_) hero_->setCurrentWeapon(weapon);
    if (strikeValue_) strikeValue_->setString(engine::stringFormat("%d", getPlayerWeaponDPS()));
}

// ---- tutorials ------------------------------------------------------------------------------------------

void QuestScene::checkShowTutorial(TutorialID id) {
    const int slot = tutorialSlot(id);
    if (slot < 0 || tutorialShown_[static_cast<size_t>(slot)]) return;
    // Marked before the overlay is fetched, so a tutorial without an overlay is not tried again by
    // this scene.
    tutorialShown_[static_cast<size_t>(slot)] = true;
    TutorialManager* tutorials = TutorialManager::getInstance();
    tutorials->setTutorialAsShown(id);
    Tutorial* overlay = tutorials->getTutorialForID(id);
    if (!overlay) return;
    overlay->tutorialCallbackFunc(this, callfuncN_selector(QuestScene::tutorialDismissCallback));
    tutorialOverlay_[static_cast<size_t>(slot)] = overlay;
    addChild(overlay, kTutorialZ);
    // The general's clock stands still while its tutorial is up; tutorialDismissCallback() starts
    // it again.
    if (id == kTutorialQuestGeneralClock)
        if (auto* boss = dynamic_cast<Boss*>(enemy_.get())) boss->pauseTimer();
}

void QuestScene::tutorialDismissCallback(engine::Node* node) {
    auto* overlay = dynamic_cast<Tutorial*>(node);
    if (!overlay) return;
    // The enemy may no longer be a general by now. The cast then gives null and there is no timer
    // to resume.
    if (overlay->getTutorialID() == kTutorialQuestGeneralClock)
        if (auto* boss = dynamic_cast<Boss*>(enemy_.get())) boss->unPauseTimer();
    const int slot = tutorialSlot(overlay->getTutorialID());
    if (slot >= 0) tutorialOverlay_[static_cast<size_t>(slot)] = nullptr;
}

// With several overlays up, the lowest slot wins: tap, then general clock, then generals. Null
// means none is showing.
Tutorial* QuestScene::getTutorialShowing() const {
    for (const auto& overlay : tutorialOverlay_)
        if (overlay.get()) return overlay.get();
    return nullptr;
}
