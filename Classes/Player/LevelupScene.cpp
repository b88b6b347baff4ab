#include "Player/LevelupScene.h"

#include <string>

#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/CoinCollect.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {

// The layout is drawn for a screen 1,136 points tall.
constexpr float kDesignHeight = 1136.f;

}  // namespace

LevelupScene* LevelupScene::create() {
    return engine::createAutoreleased<LevelupScene>([](LevelupScene* l) { return l->init(); });
}

engine::Scene* LevelupScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (LevelupScene* layer = create()) scene->addChild(layer);
    }
    return scene;
}

bool LevelupScene::init() {
    // The shade and the touch swallower come with the popup.
    if (!ModalPopup::init()) return false;
    initBGElements();
    return true;
}

QuestStage LevelupScene::worldOpenedAtLevel(int level) {
    const UserData* user = UserData::getInstance();
    for (int i = 0; i < kQuestStageCount; ++i) {
        const auto world = static_cast<QuestStage>(i);
        // A world bought with coins was celebrated when it was bought.
        if (WorldUtils::getUnlockLevelForWorld(world) == level && user->getIsworldUnlocked(world) &&
            !user->IsWorldPurchased(world))
            return world;
    }
    return kNoWorld;
}

void LevelupScene::initBGElements() {
    // The panel is centred on the visible area; without it COLLECT is out of reach, so the reward is
    // paid without the screen (initWithLevelReward below) rather than holding the round's results.
    loadPanel(kLayoutFile);
    rewardBox1_ = seek<engine::ui::Widget>("rewardBox1");
    rewardBox2_ = seek<engine::ui::Widget>("rewardBox2");
    coinText_ = seek<engine::ui::Text>("coinCount");
    worldImage_ = seek<engine::ui::ImageView>("worldImage");
    levelText_ = seek<engine::ui::Text>("currentLevel");
    collectButton_ = seek<engine::ui::Button>("goNowButton");
    shareButton_ = seek<engine::ui::Button>("shareButton");
    if (collectButton_)
        collectButton_->addTouchEventListener(this, toucheventselector(LevelupScene::touchEvent));
    if (shareButton_) {
        shareButton_->addTouchEventListener(this, toucheventselector(LevelupScene::touchEvent));
        shareButton_->setTouchEnabled(false);
        shareButton_->setBright(false);
    }

    const int level = UserData::getInstance()->getCurrentLevel();
    if (levelText_) levelText_->setString(engine::stringFormat("%d", level));
    if (engine::ui::Widget* panel = getPopupBG())
        panel->setScale(engine::Director::getInstance()->getVisibleSize().height / kDesignHeight);
    initWithLevelReward(WorldUtils::getLevelUpRewardForLevel(level), worldOpenedAtLevel(level));
}

void LevelupScene::initWithLevelReward(int reward, QuestStage world) {
    reward_ = reward;
    world_ = (world >= 0 && world < kQuestStageCount) ? world : kNoWorld;
    if (coinText_) coinText_->setString(engine::stringFormat("%d", reward));
    if (collectButton_) collectButton_->setTitleText(kCollectTitle);
    if (world_ == kNoWorld) {
        if (rewardBox2_) rewardBox2_->setVisible(false);
        if (rewardBox1_ && getPopupBG()) rewardBox1_->setPositionX(getPopupBG()->getContentSize().width / 2);
    } else {
        if (rewardBox2_) rewardBox2_->setVisible(true);
        if (worldImage_) worldImage_->loadTexture(engine::stringFormat(kWorldImageFormat, world_ + 1));
    }
    if (!collectButton_ && !collected_) {
        // Without its button the screen could never close; pay and let the opener go on.
        collect();
    }
}

void LevelupScene::closeBtnCallback(engine::Ref* target, engine::SEL_CallFunc selector) {
    closed_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

void LevelupScene::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "goNowButton") {
        playButtonSound();
        collect();
    } else if (name == "shareButton") {
        playButtonSound();
    }
}

void LevelupScene::collect() {
    // One reward per level: a second tap while the coins fly pays nothing more.
    if (collected_) return;
    collected_ = true;
    if (collectButton_) collectButton_->setTouchEnabled(false);
    UserData* user = UserData::getInstance();
    user->setCoinCount(user->getCoinCount() + reward_);
    // A level pays once: its coins go to the cloud record now, not whenever something is saved next (the
    // round's results were saved before this screen came).
    user->writeDataToParseUserGameObject(true);
    CoinCollect* coins = CoinCollect::create();
    if (!coins) {
        dismissPopup();
        return;
    }
    coins->setAnimationFinishCallback(this, callfunc_selector(LevelupScene::dismissPopup));
    addChild(coins, 10);
}

void LevelupScene::dismissPopup() {
    if (dismissed_) return;
    dismissed_ = true;
    // The callback or the removal may drop the last reference; stay alive to the end of this call.
    engine::RefPtr<LevelupScene> keep(this);
    closed_.run();
    closePopup();
}
