#include "Player/LevelupScene.h"

#include <string>

#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/CoinCollect.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kButtonSound = "SFX/buttonPress.wav";
constexpr const char* kBlackBG = "Common/blackBG.png";
constexpr uint8_t kShadeOpacity = 200;
// The layouts are drawn for a screen 1,136 points tall.
constexpr float kDesignHeight = 1136.f;

template <typename T>
T* seekChild(engine::Node* root, const char* name) {
    return engine::ui::Helper::seekWidgetOfType<T>(root, name, LevelupScene::kLayoutFile);
}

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
    if (!engine::Layer::init()) return false;
    initBGElements();
    addTouchEvents();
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
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    if (engine::Sprite* shade = engine::Sprite::create(kBlackBG)) {
        shade->setAnchorPoint(engine::Vec2(0, 0));
        shade->setPosition(0, 0);
        shade->setColor(engine::Color3B::BLACK);
        // Scaled by the art's own size, so the shade covers the screen whatever the image measures.
        const engine::Size art = shade->getContentSize();
        shade->setScale(visible.width / (art.width > 0 ? art.width : 100.f),
                        visible.height / (art.height > 0 ? art.height : 100.f));
        shade->setOpacity(kShadeOpacity);
        addChild(shade);
    }

    root_ = engine::ui::LayoutLoader::createNode(kLayoutFile);
    if (!root_) {
        // COLLECT is then out of reach, so the screen must not stay up and hold the round's results.
        ENGINE_LOG_ERROR("LevelupScene: %s could not be loaded; the reward is paid without the screen",
                         kLayoutFile);
        root_ = engine::Node::create();
    }
    addChild(root_);
    lookUpChildren();
    if (collectButton_)
        collectButton_->addTouchEventListener(this, toucheventselector(LevelupScene::touchEvent));
    if (shareButton_) {
        shareButton_->addTouchEventListener(this, toucheventselector(LevelupScene::touchEvent));
        shareButton_->setTouchEnabled(false);
        shareButton_->setBright(false);
    }

    const int level = UserData::getInstance()->getCurrentLevel();
    if (levelText_) levelText_->setString(engine::stringFormat("%d", level));

    if (popupBG_) {
        popupBG_->setScale(visible.height / kDesignHeight);
        popupBG_->setPosition(visible.width / 2, visible.height / 2);
    }
    initWithLevelReward(WorldUtils::getLevelUpRewardForLevel(level), worldOpenedAtLevel(level));
}

void LevelupScene::lookUpChildren() {
    popupBG_ = seekChild<engine::ui::Widget>(root_, "popupBG");
    rewardBox1_ = seekChild<engine::ui::Widget>(root_, "rewardBox1");
    rewardBox2_ = seekChild<engine::ui::Widget>(root_, "rewardBox2");
    coinText_ = seekChild<engine::ui::Text>(root_, "coinCount");
    worldImage_ = seekChild<engine::ui::ImageView>(root_, "worldImage");
    levelText_ = seekChild<engine::ui::Text>(root_, "currentLevel");
    collectButton_ = seekChild<engine::ui::Button>(root_, "goNowButton");
    shareButton_ = seekChild<engine::ui::Button>(root_, "shareButton");
}

void LevelupScene::addTouchEvents() {
    if (!touchListener_) {
        touchListener_ = engine::EventListenerTouchOneByOne::create();
        if (!touchListener_) return;
        touchListener_->setSwallowTouches(true);
        // Every finger is ours while the screen is up; its own buttons hear theirs first.
        touchListener_->onTouchBegan = [](engine::Touch*) { return true; };
        touchListener_->onTouchMoved = [](engine::Touch*) {};
        touchListener_->onTouchEnded = [](engine::Touch*) {};
        touchListener_->onTouchCancelled = [](engine::Touch*) {};
    }
    if (touchListener_->isRegistered()) return;
    if (engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher())
        events->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void LevelupScene::initWithLevelReward(int reward, QuestStage world) {
    reward_ = reward;
    world_ = (world >= 0 && world < kQuestStageCount) ? world : kNoWorld;
    if (coinText_) coinText_->setString(engine::stringFormat("%d", reward));
    if (collectButton_) collectButton_->setTitleText(kCollectTitle);
    if (world_ == kNoWorld) {
        if (rewardBox2_) rewardBox2_->setVisible(false);
        if (rewardBox1_ && popupBG_) rewardBox1_->setPositionX(popupBG_->getContentSize().width / 2);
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
        engine::AudioEngine::getInstance()->playEffect(kButtonSound);
        collect();
    } else if (name == "shareButton") {
        engine::AudioEngine::getInstance()->playEffect(kButtonSound);
    }
}

void LevelupScene::collect() {
    // One reward per level: a second tap while the coins fly pays nothing more.
    if (collected_) return;
    collected_ = true;
    if (collectButton_) collectButton_->setTouchEnabled(false);
    UserData* user = UserData::getInstance();
    user->setCoinCount(user->getCoinCount() + reward_);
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
    removeFromParent();
}
