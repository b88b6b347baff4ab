/*
 * Builds the pause panel from its layout, fills it with the player's stored switches and
 * statistics, and turns touches on its buttons into actions. Every button reports to one handler,
 * which pairs the start and end of a touch by tag and then picks the action by the button's name.
 * Two flags gate that handler: one while a Facebook link is pending, one from the moment the panel
 * begins to close. Closing slides the layout out, runs the dismiss callback and then takes the
 * popup off its parent, while going home replaces the whole scene and leaves that callback unrun.
 */
#include "Menus/PauseScreen.h"

#include <string>

#include "Menus/MenuScene.h"
#include "Online/FacebookHelper.h"
#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "Shell/GlobalUtils.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kCoinIcon = "Common/coins.png";
// The coin sits just right of the reward label, this much lower.
constexpr float kCoinDrop = 10.f;
constexpr float kCoinGap = 6.f;
// The layout is drawn for a screen 1,136 points tall.
constexpr float kDesignHeight = 1136.f;

}  // namespace

PauseScreen* PauseScreen::create() {
    return engine::createAutoreleased<PauseScreen>([](PauseScreen* p) { return p->init(); });
}

bool PauseScreen::init() {
    if (!ModalPopup::init()) return false;
    initBGElements();
    return true;
}

void PauseScreen::initBGElements() {
    // Centred on the visible area: the layout draws the panel at the middle of its 1,136 points, so this
    // is its place moved with the screen's height.
    loadPanel(kLayoutFile);
    // The lookups need the root that loadPanel sets. Any of them may come back null, so each later
    // use tests its pointer and an incomplete layout still gives a working popup.
    closeButton_ = seek<engine::ui::Button>("closeButton");
    homeButton_ = seek<engine::ui::Button>("homeButton");
    playButton_ = seek<engine::ui::Button>("playButton");
    fbButton_ = seek<engine::ui::Button>("fbButton");
    sfxButton_ = seek<engine::ui::Button>("sfxButton");
    bgmButton_ = seek<engine::ui::Button>("bgmButton");
    hintsButton_ = seek<engine::ui::Button>("hintsButton");
    playerSince_ = seek<engine::ui::Text>("playerSince");
    highScore_ = seek<engine::ui::Text>("highScore");
    totalScore_ = seek<engine::ui::Text>("totalScore");
    for (engine::ui::Button* button :
         {closeButton_, homeButton_, playButton_, fbButton_, sfxButton_, bgmButton_, hintsButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(PauseScreen::touchEvent));
    }
    addFacebookReward();
    initScreenValues();
    setButtonPositions();

    // Shorter screens than the layout's get the panel smaller, so it still fits.
    const float factor = engine::Director::getInstance()->getVisibleSize().height / kDesignHeight;
    // At a visible height of 852 the factor is 0.75 and the panel shrinks to three quarters. At
    // 1,136 or more the scale is left alone, so the panel is never enlarged.
    if (factor < 1.f) {
        if (engine::ui::Widget* panel = getPopupBG()) panel->setScale(factor);
    }
}

void PauseScreen::addFacebookReward() {
    if (!fbButton_) return;
    const std::string text =
        engine::stringFormat(kEarnFormat, FacebookHelper::getInstance()->getFBLoginCoinReward());
    engine::ui::Text* earn = engine::ui::Text::create(text, kEarnFont, kEarnFontSize);
    if (!earn) return;
    earn->setName(kEarnLabelName);
    earn->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    // The position is in the button's own space: y 0 is its lower edge, and the label's anchor is
    // its top middle, so the text hangs centred below the button.
    earn->setPosition(fbButton_->getContentSize().width / 2, 0.f);
    fbButton_->addChild(earn);
    if (engine::Sprite* coin = engine::Sprite::create(kCoinIcon)) {
        coin->setName(kEarnCoinName);
        coin->setAnchorPoint(engine::Vec2(0.f, 1.f));
        const engine::Size label = earn->getContentSize();
        // The label is anchored at its middle, so half its width leads to its right edge. With the
        // label at x 150 and 120 wide, the coin's left edge lands at 150 + 60 + 6 = 216.
        coin->setPosition(earn->getPositionX() + label.width / 2 + kCoinGap, -kCoinDrop);
        fbButton_->addChild(coin);
    }
}

// Null means either an unknown name or a button the layout lacks. The name itself must not be
// null, since a string is built from it.
engine::ui::Button* PauseScreen::getButton(const char* name) const {
    const std::string wanted = name;
    for (engine::ui::Button* button :
         {closeButton_, homeButton_, playButton_, fbButton_, sfxButton_, bgmButton_, hintsButton_}) {
        if (button && button->getName() == wanted) return button;
    }
    return nullptr;
}

// ---- values and switches ----------------------------------------------------------------------------

void PauseScreen::initScreenValues() {
    UserData* user = UserData::getInstance();
    // Read before any setter runs: each one writes all three back to the device.
    const bool sfx = user->getSfxStatus();
    const bool bgm = user->getBgmStatus();
    const bool hints = user->getHintsStatus();
    // Going through the setters rather than showSwitch also brings the audio engine's two volumes
    // in line with the stored switches whenever the panel is built.
    setSFXButtonStatus(sfx);
    setBGMButtonStatus(bgm);
    setHintsButtonStatus(hints);
    if (playerSince_) playerSince_->setString(user->getPlayerSince());
    if (highScore_) highScore_->setString(GlobalUtils::getFormatedNumberText(user->getHighScore()));
    if (totalScore_) totalScore_->setString(GlobalUtils::getFormatedNumberText(user->getGrandTotalScore()));
}

// The two child nodes are set to opposite visibility, so one call keeps them from showing
// together. A child that is missing is skipped.
void PauseScreen::showSwitch(engine::ui::Button* button, bool on) {
    if (!button) return;
    if (engine::Node* shown = button->getChildByName("switchOn")) shown->setVisible(on);
    if (engine::Node* shown = button->getChildByName("switchOff")) shown->setVisible(!on);
}

// Stores the value, writes it to the device, sets the volume and then redraws the switch. The
// image comes last and is optional, so the setting takes effect even when the layout has no such
// button.
void PauseScreen::setSFXButtonStatus(bool on) {
    UserData* user = UserData::getInstance();
    user->setSfxStatus(on);
    user->WriteDataToLocalStore();
    engine::AudioEngine::getInstance()->setEffectsVolume(on ? 1.f : 0.f);
    showSwitch(sfxButton_, on);
}

void PauseScreen::setBGMButtonStatus(bool on) {
    UserData* user = UserData::getInstance();
    user->setBgmStatus(on);
    user->WriteDataToLocalStore();
    engine::AudioEngine::getInstance()->setBackgroundMusicVolume(on ? 1.f : 0.f);
    showSwitch(bgmButton_, on);
}

void PauseScreen::setHintsButtonStatus(bool on) {
    UserData* user = UserData::getInstance();
    user->setHintsStatus(on);
    user->WriteDataToLocalStore();
    showSwitch(hintsButton_, on);
}

// Can be called again without harm: the Facebook button is hidden but not moved, so play takes the
// same place each time. Without a login the layout's own positions stand.
void PauseScreen::setButtonPositions() {
    if (!FacebookHelper::getInstance()->hasLoggedIntoFacebook()) return;
    if (playButton_ && fbButton_) playButton_->setPosition(fbButton_->getPosition());
    if (fbButton_) fbButton_->setVisible(false);
}

// ---- buttons ----------------------------------------------------------------------------------------

void PauseScreen::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Checked before the touch type, so a touch that began before the lock and ends during it does
    // nothing.
    if (touchLocked_ || dismissing_) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    if (type == engine::ui::Widget::TouchEventType::BEGAN) {
        // Buttons are told apart here by tag alone, so the layout must give each its own tag for
        // the check at the end of the touch to mean anything.
        pressedTag_ = widget->getTag();
        return;
    }
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // A touch that began on another button does nothing.
    if (widget->getTag() != pressedTag_) return;
    // Cleared before acting, so one press can cause one action at most.
    pressedTag_ = engine::Node::INVALID_TAG;
    // Leaving may drop the panel's last reference.
    engine::RefPtr<PauseScreen> keep(this);
    UserData* user = UserData::getInstance();

    const std::string& name = widget->getName();
    if (name == "sfxButton") {
        // The sound starts before the switch changes, so it is started at the old effects volume.
        playButtonSound();
        setSFXButtonStatus(!user->getSfxStatus());
    } else if (name == "bgmButton") {
        playButtonSound();
        setBGMButtonStatus(!user->getBgmStatus());
    } else if (name == "hintsButton") {
        playButtonSound();
        setHintsButtonStatus(!user->getHintsStatus());
    } else if (name == "closeButton" || name == "playButton") {
        playButtonSound();
        DismissPopup();
    } else if (name == "homeButton") {
        playButtonSound();
        goHome();
    } else if (name == "fbButton") {
        playButtonSound();
        onFacebookButtonTapped();
    }
}

void PauseScreen::goHome() {
    // A new main menu, from the round or from the menu itself; a round left this way is not booked.
    engine::Scene* menu = MenuScene::createScene();
    if (!menu) {
        ENGINE_LOG_ERROR("PauseScreen: the main menu could not be built; the panel stays");
        return;
    }
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kHomeFadeSeconds, menu, engine::Color3B::BLACK);
    // If the fade cannot be made, the menu replaces the running scene at once, without a
    // transition.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : menu);
}

void PauseScreen::onFacebookButtonTapped() {
    // Locked before the request goes out. If the answer came within the call itself, locking
    // afterwards would undo the release in facebookLoginStatus and leave the buttons dead.
    touchLocked_ = true;
    // The reward waits for the link's answer: a link that fails or is cancelled pays nothing.
    FacebookHelper::getInstance()->linkExistingUserWithFacebook(
        this, callfuncB_selector(PauseScreen::facebookLoginStatus));
}

void PauseScreen::facebookLoginStatus(bool ok) {
    touchLocked_ = false;
    UserData* user = UserData::getInstance();
    if (ok) {
        // The amount is read from the same helper call that fills the "Earn" label. A player with
        // 250 coins and a reward of 100 ends with 350.
        user->setCoinCount(user->getCoinCount() + FacebookHelper::getInstance()->getFBLoginCoinReward());
        // Into the cloud object and saved, or the reward lives only in memory.
        user->writeDataToParseUserGameObject(true);
    }
    // Runs after a failed link as well. On success it follows the coin change, so the reward is
    // already in place when the user is saved.
    ParseHelper::getInstance()->saveUserEventually();
    if (ok) setButtonPositions();
}

// ---- closing ----------------------------------------------------------------------------------------

void PauseScreen::setOnDismissCallback(engine::Ref* target, engine::SEL_CallFunc selector) {
    // Holds one pair only: a second call replaces the first callback.
    dismissed_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

void PauseScreen::DismissPopup() {
    // A second call during the slide would queue another removal and run the dismiss callback
    // twice.
    if (dismissing_) return;
    dismissing_ = true;
    engine::Node* root = getLayoutRoot();
    // With no layout there is nothing to slide, so the callback and the removal happen at once and
    // the caller is still told.
    if (!root) {
        removeAndCleanup();
        return;
    }
    const float width = engine::Director::getInstance()->getWinSize().width;
    // The root rests at x 0, so a move to minus the screen width carries it fully off to the left.
    // The ease first draws it back a little to the right.
    root->runAction(engine::Sequence::create(
        engine::EaseBackIn::create(engine::MoveTo::create(kSlideOutSeconds, engine::Vec2(-width, 0.f))),
        engine::CallFunc::create(this, callfunc_selector(PauseScreen::removeAndCleanup)), nullptr));
}

void PauseScreen::removeAndCleanup() {
    // The callback may let go of the panel, and closePopup still has to run on it afterwards.
    // During the callback the panel is still in the tree, so getShown can still return it.
    engine::RefPtr<PauseScreen> keep(this);
    dismissed_.run();
    closePopup();
}
