#include "PrimaryRound/HUD.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "Shell/EasingLinear.h"
#include "Shell/GlobalUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr const char* kButtonSound = "SFX/buttonPress.wav";

std::mutex _hudMutex;
HUD* _hudInstance = nullptr;  // holds one reference for the life of the process

// The life countdown and the full label may be either kind of text in the layout.
void setWidgetText(engine::ui::Widget* widget, const std::string& text) {
    if (auto* bmFont = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        bmFont->setString(text);
    } else if (auto* plain = dynamic_cast<engine::ui::Text*>(widget)) {
        plain->setString(text);
    }
}

// A named part of the layout, as the type the screen needs (the helper logs a missing one).
template <typename T>
T* seekChild(engine::Node* root, const char* name) {
    return engine::ui::Helper::seekWidgetOfType<T>(root, name, HUD::kLayoutFile);
}

}  // namespace

// ---- the one instance ---------------------------------------------------------------------------

HUD* HUD::getInstance() {
    std::lock_guard<std::mutex> lock(_hudMutex);
    if (!_hudInstance) {
        HUD* hud = engine::createAutoreleased<HUD>([](HUD* h) { return h->initHUD(); });
        if (!hud) {
            ENGINE_LOG_ERROR("HUD: could not be built");
            return nullptr;
        }
        // The singleton's own reference: the HUD outlives every scene it visits.
        hud->retain();
        _hudInstance = hud;
    }
    return _hudInstance;
}

void HUD::destroyInstanceForTests() {
    std::lock_guard<std::mutex> lock(_hudMutex);
    if (!_hudInstance) return;
    HUD* hud = _hudInstance;
    _hudInstance = nullptr;
    hud->removeFromParentAndCleanup(true);
    hud->release();
}

bool HUD::initHUD() {
    if (!Layer::init()) return false;
    showLevelUpOnRoundComplete_ = false;

    root_ = engine::ui::LayoutLoader::createNode(kLayoutFile);
    if (!root_) {
        // Without its layout the strip is empty but every call stays safe; the loader said why.
        ENGINE_LOG_ERROR("HUD: %s could not be loaded; the strip stays empty", kLayoutFile);
        root_ = engine::Node::create();
    }
    addChild(root_);
    // The layer covers exactly the strip, so scenes can place it by its height.
    setContentSize(root_->getContentSize());
    lookUpChildren();

    initHUDType();
    setLivesFillTimer(0);
    registerTouchListener();
    return true;
}

void HUD::lookUpChildren() {
    livesWritten_ = std::numeric_limits<int>::min();
    timerWritten_ = std::numeric_limits<long>::min();
    levelLabel_ = seekChild<engine::ui::TextBMFont>(root_, "levelLabel");
    coinsLabel_ = seekChild<engine::ui::TextBMFont>(root_, "coinLabel");
    livesLabel_ = seekChild<engine::ui::TextBMFont>(root_, "livesRemainingLabel");
    levelBar_ = seekChild<engine::ui::LoadingBar>(root_, "levelProgressBar");
    lifeTimerLabel_ = seekChild<engine::ui::Widget>(root_, "lifeFillTimerLabel");
    lifeFullLabel_ = seekChild<engine::ui::Widget>(root_, "lifeFullLabel");
    mainMenuButton_ = seekChild<engine::ui::Button>(root_, "mainMenuPauseButton");
    pauseButton_ = seekChild<engine::ui::Button>(root_, "pauseButton");
    backButton_ = seekChild<engine::ui::Button>(root_, "backButton");
}

// ---- moving between scenes ----------------------------------------------------------------------

void HUD::moveToParent(engine::Node* parent, int zOrder) {
    if (!parent) {
        ENGINE_LOG_ERROR("HUD: moveToParent with no parent refused");
        return;
    }
    engine::RefPtr<HUD> keep(this);
    if (getParent() == parent) {
        parent->reorderChild(this, zOrder);
        return;
    }
    // No cleanup: the step and the strip's touch handling go on in the new scene.
    removeFromParentAndCleanup(false);
    parent->addChild(this, zOrder);
}

void HUD::detachFrom(engine::Node* parent) {
    if (!parent || getParent() != parent) return;
    engine::RefPtr<HUD> keep(this);
    removeFromParentAndCleanup(false);
}

void HUD::showOnMenuScreen(engine::Node* screen, HUDType type, int zOrder, engine::SEL_CallFunc selector) {
    if (!screen) {
        ENGINE_LOG_ERROR("HUD: showOnMenuScreen with no screen refused");
        return;
    }
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    setHUDType(type);
    setAnchorPoint(engine::Vec2(0, 1));
    setPosition(0, visibleHeight - static_cast<float>(getHUDHeight()));
    backPauseBtnCallbackFunc(screen, selector);
    moveToParent(screen, zOrder);
    scheduleUpdates();
    const UserData* user = UserData::getInstance();
    setLivesLeft(user->getLivesCount());
    setCoinsVal(user->getCoinCount());
    setCurrentLevel(user->getCurrentLevel());
}

void HUD::onEnter() {
    // A scene that removed the HUD with cleanup took its touch listener with it; take it back.
    registerTouchListener();
    Layer::onEnter();
}

void HUD::registerTouchListener() {
    if (!touchListener_) {
        touchListener_ = engine::EventListenerTouchOneByOne::create();
        if (!touchListener_) return;
        touchListener_->setSwallowTouches(true);
        touchListener_->onTouchBegan = [this](engine::Touch* touch) { return touchStartsOnStrip(touch); };
        touchListener_->onTouchMoved = [](engine::Touch*) {};
        touchListener_->onTouchEnded = [](engine::Touch*) {};
        touchListener_->onTouchCancelled = [](engine::Touch*) {};
    }
    if (touchListener_->isRegistered()) return;
    if (engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher()) {
        events->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    }
}

bool HUD::touchStartsOnStrip(engine::Touch* touch) const {
    if (!touch || !root_) return false;
    return root_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
}

int HUD::getHUDHeight() const {
    return root_ ? static_cast<int>(root_->getContentSize().height) : 0;
}

// ---- the button ---------------------------------------------------------------------------------

void HUD::setHUDType(HUDType type) {
    type_ = type;
    initHUDType();
}

void HUD::initHUDType() {
    for (engine::ui::Button* button : {mainMenuButton_, pauseButton_, backButton_}) {
        if (button) button->setVisible(false);
    }
    engine::ui::Button* shown = nullptr;
    switch (type_) {
        case kHUDTypeMainMenu:
            shown = mainMenuButton_;
            break;
        case kHUDTypePrimaryRound:
            shown = pauseButton_;
            break;
        case kHUDTypeQuest:
        case kHUDTypeItemStore:
            shown = backButton_;
            break;
        default:
            ENGINE_LOG_ERROR("HUD: unknown type %d; no button shown", static_cast<int>(type_));
            return;
    }
    if (!shown) return;  // the layout lacks it; already logged
    shown->setVisible(true);
    setbuttonListener(shown);
}

void HUD::setbuttonListener(engine::ui::Button* button) {
    for (engine::ui::Button* each : {mainMenuButton_, pauseButton_, backButton_}) {
        if (!each) continue;
        each->addTouchEventListener(engine::ui::Widget::TouchCallback());
        each->addTouchEventListener(nullptr, nullptr);
    }
    if (button) button->addTouchEventListener(this, toucheventselector(HUD::backPauseBtnClicked));
}

void HUD::backPauseBtnCallbackFunc(engine::Ref* target, engine::SEL_CallFunc selector) {
    buttonCallback_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

void HUD::backPauseBtnClicked(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    engine::AudioEngine::getInstance()->playEffect(kButtonSound);
    // A copy: the callback may register another one, or take the HUD to the next scene.
    engine::CallbackPair<engine::SEL_CallFunc> callback = buttonCallback_;
    callback.run();
}

void HUD::scheduleUpdates() {
    scheduleUpdate();
}

// ---- the figures --------------------------------------------------------------------------------

std::string HUD::getCoinDisplayText(long value) {
    return GlobalUtils::getFormatedNumberText(value);
}

void HUD::setCurrentLevel(int level) {
    if (levelLabel_) levelLabel_->setString(getCoinDisplayText(level));
    shownLevel_ = level;
}

void HUD::setLivesLeft(int lives) {
    if (livesLabel_ && lives != livesWritten_) {
        livesWritten_ = lives;
        livesLabel_->setString(getCoinDisplayText(lives));
    }
    shownLives_ = lives;
}

void HUD::setCoinsText(int coins) {
    if (coinsLabel_) coinsLabel_->setString(getCoinDisplayText(coins));
    displayedCoins_ = coins;
}

void HUD::setCoinsVal(int coins) {
    if (coinStart_ == -1.f) {
        // The very first figure is shown as it is; only later changes roll.
        coinStart_ = static_cast<float>(coins);
        setCoinsText(coins);
    } else {
        coinStart_ = static_cast<float>(targetCoins_);
        coinElapsed_ = 0.0;
    }
    targetCoins_ = coins;
}

void HUD::setLevelBarProgress(int percent) {
    if (levelBar_) levelBar_->setPercent(static_cast<float>(percent));
}

void HUD::setLivesFillTimer(long seconds) {
    if (lifeFullLabel_) lifeFullLabel_->setVisible(false);
    if (!lifeTimerLabel_) return;
    lifeTimerLabel_->setVisible(true);
    if (seconds == timerWritten_) return;
    timerWritten_ = seconds;
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
    setWidgetText(lifeTimerLabel_, text);
}

void HUD::setLivesFullText() {
    if (lifeFullLabel_) lifeFullLabel_->setVisible(true);
    if (lifeTimerLabel_) lifeTimerLabel_->setVisible(false);
}

void HUD::updateLevelAndXpBar() {
    UserData* user = UserData::getInstance();
    const int level = user->getCurrentLevel();
    if (shownLevel_ != level) {
        // The first level the strip learns (nothing shown yet) is the player's level, not a level
        // gained; announcing it would greet the first round of every session with a level-up.
        const bool hadLevel = shownLevel_ > 0;
        // Only a rise is a level gained: a record replaced by an older one must not pay a level-up.
        const bool rose = level > shownLevel_;
        setCurrentLevel(level);
        if (hadLevel && rose) showLevelUpOnRoundComplete_ = true;
    }

    int percent = 0;
    if (shownLevel_ >= 1) {
        const WorldUtils* worlds = WorldUtils::getInstance();
        const long need =
            static_cast<long>(worlds->getXpForLevel(shownLevel_ + 1)) - worlds->getXpForLevel(shownLevel_);
        if (need > 0) {
            const float share =
                static_cast<float>(user->getXPOnCurrLevel()) / static_cast<float>(need) * 100.f;
            // Clamped before the cast: a surplus waiting for the next level-up fills the bar, no more.
            percent = static_cast<int>(std::floor(std::fmin(std::fmax(share, 0.f), 100.f)));
        }
    }
    setLevelBarProgress(percent);
}

void HUD::stepCoinRoll(float dt) {
    if (targetCoins_ == displayedCoins_) {
        coinStart_ = static_cast<float>(targetCoins_);
        return;
    }
    coinElapsed_ += dt;
    const float change = std::floor(static_cast<float>(targetCoins_) - coinStart_);
    float value =
        std::floor(Linear::easeOut(static_cast<float>(coinElapsed_), coinStart_, change, kCoinRollSeconds));
    // Linear motion keeps going past its end; the counter rests on the target.
    const float target = static_cast<float>(targetCoins_);
    if ((change >= 0.f && value > target) || (change < 0.f && value < target)) value = target;
    // Exact for the target itself, which is where every roll ends.
    setCoinsText(value == target ? targetCoins_ : static_cast<int>(value));
}

void HUD::step(float dt) {
    UserData* user = UserData::getInstance();
    updateLevelAndXpBar();
    if (targetCoins_ != user->getCoinCount()) setCoinsVal(user->getCoinCount());
    if (shownLives_ != user->getLivesCount()) setLivesLeft(user->getLivesCount());
    stepCoinRoll(dt);

    const int toNextLife = user->GetTimeToNextLife();
    if (toNextLife != 0) {
        setLivesFillTimer(toNextLife);
    } else {
        setLivesFullText();
    }

    user->HandleLifeRegen();
    setLivesLeft(user->getLivesCount());
}
