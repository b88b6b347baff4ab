/*
 * Runs the end of a round: books the score, plays the time's-up banner, shows a level-up screen if
 * one is due, then slides in the panel and counts the score up. One stage starts the next through
 * a callback at the end of its actions. The layer is created first, which loads the layout and
 * registers with the leaderboards, and is then given its score. Saving the player's data leads to
 * the leaderboard fetch, whose answers refill the two lists. Button touches meet in one handler,
 * which can start another round, go home, switch lists or link Facebook.
 */
#include "PrimaryRound/RoundComplete.h"

#include <cstdio>
#include <string>

#include "Menus/CoinSaleScene.h"
#include "Menus/MenuScene.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Online/FacebookHelper.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseHelper.h"
#include "Player/LevelupScene.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "Shell/GlobalUtils.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace {

constexpr const char* kButtonSound = "SFX/buttonPress.wav";
constexpr const char* kTimeUpSound = "SFX/timeUp.wav";
constexpr const char* kRoundCompleteSound = "SFX/roundComplete.wav";
constexpr const char* kCoinSound = "SFX/coinSFX.wav";
constexpr const char* kBlackBG = "Common/blackBG.png";
constexpr const char* kLifeImage = "RoundComplete/Life.png";

constexpr float kTimeUpFrameSeconds = 0.04f;
constexpr float kTimeUpHoldSeconds = 2.f;
constexpr float kTimeUpFadeSeconds = 0.3f;
// With the slide below, counting is set up 0.85 seconds after the banner or the level-up screen is
// done: 0.35 of waiting plus 0.5 of movement.
constexpr float kPanelWaitSeconds = 0.35f;
constexpr float kPanelSlideSeconds = 0.5f;
constexpr float kRetryFadeSeconds = 1.3f;
constexpr float kHomeFadeSeconds = 1.f;
// The offer when there is no life left to play again: lives, for coins.
constexpr int kOfferedLives = 5;
constexpr int kOfferedLivesPrice = 3000;
// Out of 255, so about 22 percent of what lies behind the shade still shows through.
constexpr uint8_t kShadeOpacity = 200;
// Over the banner and the tutorials.
constexpr int kLevelUpZ = 20;

void setLabel(engine::ui::TextBMFont* label, long value) {
    // A part missing from the layout leaves its pointer null; skipping it here lets the rest of
    // the screen carry on without that label.
    if (label) label->setString(GlobalUtils::getFormatedNumberText(value));
}

void playEffect(const char* name) {
    engine::AudioEngine::getInstance()->playEffect(name);
}

// A named part of the layout, as the type the screen needs (the helper logs a missing one).
template <typename T>
T* seekChild(engine::Node* root, const char* name) {
    return engine::ui::Helper::seekWidgetOfType<T>(root, name, RoundComplete::kLayoutFile);
}

}  // namespace

// ---- creation and layout --------------------------------------------------------------------------

RoundComplete::~RoundComplete() {
    // A layer dropped without leaving through its buttons still lets go of the boards.
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // The check matters when another screen has registered in the meantime: this layer may be
    // destroyed late, and must not cut off its successor's callbacks.
    if (boards->getRegisteredScreen() == this) boards->removeCallbackPointers();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

RoundComplete* RoundComplete::create() {
    return engine::createAutoreleased<RoundComplete>([](RoundComplete* l) { return l->init(); });
}

engine::Scene* RoundComplete::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (RoundComplete* layer = create()) scene->addChild(layer);
    }
    return scene;
}

bool RoundComplete::init() {
    if (!engine::Layer::init()) return false;
    // The manager keeps this layer as its registered screen and reports arriving boards through
    // these two callbacks. The destructor and removeAllDependencies undo the registration, so no
    // callback is left pointing at a layer that is gone.
    LeaderBoardManager::getInstance()->setCallbackPointers(
        this, callfunc_selector(RoundComplete::fbLeaderboardLoaded),
        callfunc_selector(RoundComplete::globalLeaderboardLoaded));
    // A video watched from here pays coins the panel shows at once. Held weakly by the centre.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this](engine::Ref*) { setLabel(coinsLabel_, UserData::getInstance()->getCoinCount()); },
        ChartboostHelper::kVideoRewardNotification);
    initBGElements();
    return true;
}

void RoundComplete::initBGElements() {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();

    if (engine::Sprite* shade = engine::Sprite::create(kBlackBG)) {
        shade->setAnchorPoint(engine::Vec2(0, 0));
        shade->setPosition(0, 0);
        shade->setColor(engine::Color3B::BLACK);
        // Scaled by the art's own size, so the shade covers the screen whatever the image measures.
        const engine::Size art = shade->getContentSize();
        // The fallback of 100 avoids a division by zero when the image reports no size. With art
        // 100 wide and a screen 640 wide the horizontal scale is 6.4.
        shade->setScale(visible.width / (art.width > 0 ? art.width : 100.f),
                        visible.height / (art.height > 0 ? art.height : 100.f));
        shade->setOpacity(0);
        shade->runAction(engine::FadeTo::create(2.f, kShadeOpacity));
        addChild(shade);
    }

    panelRoot_ = engine::ui::LayoutLoader::createNode(kLayoutFile);
    if (!panelRoot_) {
        // The screen still books the round and offers nothing to press; the loader said why.
        ENGINE_LOG_ERROR("RoundComplete: %s could not be loaded; the panel stays empty", kLayoutFile);
        // The empty node is still needed: its slide-in carries the callback that starts the
        // counting, so without it the sequence would stop at levelUpPopupCallBack.
        panelRoot_ = engine::Node::create();
    }
    addChild(panelRoot_);
    lookUpChildren();

    for (const char* name : {"retryButton", "homeButton", "watchVideoButton"}) {
        if (auto* button = seekChild<engine::ui::Button>(panelRoot_, name))
            button->addTouchEventListener(this, toucheventselector(RoundComplete::touchEvent));
    }
    for (engine::ui::Button* tab : {fbTabButton_, globalTabButton_}) {
        if (tab) tab->addTouchEventListener(this, toucheventselector(RoundComplete::touchEvent));
    }

    // These calls need lookUpChildren to have run: they fill the lists it found, and the connect
    // button is placed inside popupBG_. The tab is chosen after setButtonStatus because both set
    // the friends tab's brightness and the last call wins.
    initFBLeaderboard();
    initGlobalLeaderboard();
    setButtonStatus();
    if (isConnectedToFacebook()) {
        showFBLeaderboard();
    } else {
        showGlobalLeaderboard();
    }

    if (popupBG_) {
        popupBG_->setScale(0.95f);
        popupBG_->setPosition(visible.width / 2, visible.height / 2 + 40.f);
    }
    addTouchEvents();
}

void RoundComplete::lookUpChildren() {
    popupBG_ = seekChild<engine::ui::Widget>(panelRoot_, "popupBG");
    scoreLabel_ = seekChild<engine::ui::TextBMFont>(panelRoot_, "score");
    grandTotalLabel_ = seekChild<engine::ui::TextBMFont>(panelRoot_, "grandTotal");
    coinsLabel_ = seekChild<engine::ui::TextBMFont>(panelRoot_, "totalCoins");
    shareButton_ = seekChild<engine::ui::Button>(panelRoot_, "shareButton");
    fbTabButton_ = seekChild<engine::ui::Button>(panelRoot_, "fbButton");
    globalTabButton_ = seekChild<engine::ui::Button>(panelRoot_, "globalButton");
    friendsList_ = seekChild<engine::ui::ScrollView>(panelRoot_, "fbScrollView");
    globalList_ = seekChild<engine::ui::ScrollView>(panelRoot_, "globalScrollView");
    for (engine::ui::ScrollView* list : {friendsList_, globalList_}) {
        if (!list) continue;
        list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        list->setBounceEnabled(false);
    }
}

void RoundComplete::addTouchEvents() {
    // A repeated call reuses the listener and stops below if it is still registered, so one touch
    // is not delivered twice. Swallowing the touches keeps those that miss the panel's buttons
    // from reaching listeners behind this layer.
    if (!touchListener_) {
        touchListener_ = engine::EventListenerTouchOneByOne::create();
        if (!touchListener_) return;
        touchListener_->setSwallowTouches(true);
        // Every finger is ours while the layer is up; the panel's own buttons hear theirs first.
        touchListener_->onTouchBegan = [](engine::Touch*) { return true; };
        touchListener_->onTouchMoved = [](engine::Touch*) {};
        touchListener_->onTouchEnded = [](engine::Touch*) {};
        touchListener_->onTouchCancelled = [](engine::Touch*) {};
    }
    if (touchListener_->isRegistered()) return;
    if (engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher()) {
        events->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    }
}

// ---- booking and the sequence -----------------------------------------------------------------------

void RoundComplete::initWithScoreAndScene(int score, int roundSetting) {
    roundScore_ = score;
    roundSetting_ = roundSetting;

    UserData* user = UserData::getInstance();
    if (user->getHighScore() < score) user->setHighScore(score);
    shownScore_ = 0;
    // Copied before saveScoreData adds the round, so the label can climb from the old total. With
    // 1000 on record and a score of 200, the label starts at 1000 while the record already holds
    // 1200.
    shownGrandTotal_ = user->getGrandTotalScore();
    saveScoreData();

    AnalyticsManager::getInstance()->TrackEvent(kEventRoundCompleted, "RoundCompleted", roundScore_);
    playTimesUpAnimation();
    fillLabels();
    if (panelRoot_) {
        // Parks the panel above the visible area: on a screen 800 high it sits at 1000. This also
        // holds when the banner could not be made and the slide is already queued, because that
        // sequence begins with a delay and the panel is in place before it moves.
        panelRoot_->setPosition(0, 1.25f * engine::Director::getInstance()->getVisibleSize().height);
    }
}

void RoundComplete::saveScoreData() {
    UserData* user = UserData::getInstance();
    // Adds the score on each call, so a second call for the same round would count it twice. The
    // cloud object is filled from the record before the save is sent, and the answer to the save
    // is what triggers the fetch of the boards.
    user->setGrandTotalScore(user->getGrandTotalScore() + roundScore_);
    user->writeDataToParseUserGameObject(false);
    ParseHelper::getInstance()->saveUserObject(this, callfunc_selector(RoundComplete::saveUserObjectCallback),
                                               nullptr);
}

void RoundComplete::playTimesUpAnimation() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(kTimeUpAtlas);
    std::vector<engine::SpriteFrame*> sequence;
    for (int i = 1; i <= kTimeUpFrameCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, kTimeUpFrameFormat, i);
        // A frame missing from the atlas is left out, which shortens the animation instead of
        // stopping it.
        if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(name)) sequence.push_back(frame);
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // With no frames at all, an empty sprite still runs the timed sequence below, so the panel
    // comes in at its usual moment.
    engine::Sprite* banner =
        sequence.empty() ? engine::Sprite::create() : engine::Sprite::createWithSpriteFrame(sequence.front());
    if (!banner) {
        // Without a sprite to carry the timing the panel still has to come in.
        ENGINE_LOG_ERROR("RoundComplete: no time's-up sprite; the panel comes in at once");
        timesUPAnimCompleted();
        return;
    }
    banner->setName(kTimeUpSpriteName);
    banner->setPosition(visible.width / 2, visible.height / 2);
    if (!sequence.empty()) {
        if (engine::Animation* animation =
                engine::Animation::createWithSpriteFrames(sequence, kTimeUpFrameSeconds, 1)) {
            // Runs beside the sequence below and does not set its length: the next stage is called
            // after 2 + 0.3 seconds, however many frames were found.
            banner->runAction(engine::Animate::create(animation));
        }
    }
    // Actions started before the layer is on the scene wait for it (the round scene adds it after this).
    banner->runAction(engine::Sequence::create(
        engine::DelayTime::create(kTimeUpHoldSeconds), engine::FadeOut::create(kTimeUpFadeSeconds),
        engine::CallFunc::create(this, callfunc_selector(RoundComplete::timesUPAnimCompleted)),
        engine::RemoveSelf::create(), nullptr));
    addChild(banner, 1);
    playEffect(kTimeUpSound);
}

void RoundComplete::fillLabels() {
    if (scoreLabel_) scoreLabel_->setString(GlobalUtils::getFormatedNumberText(0));
    setLabel(grandTotalLabel_, shownGrandTotal_);
    setLabel(coinsLabel_, UserData::getInstance()->getCoinCount());
}

void RoundComplete::timesUPAnimCompleted() {
    HUD* hud = HUD::getInstance();
    // The HUD belongs to the round and may be gone by now, in which case the level-up step is
    // skipped.
    if (hud && hud->getShowLevelUpOnRoundComplete()) {
        // Cleared first: however many levels the round gave, the screen shows once, for the last.
        hud->setShowLevelUpOnRoundComplete(false);
        if (LevelupScene* levelUp = LevelupScene::create()) {
            // The panel comes in once the level's coins have flown.
            levelUp->closeBtnCallback(this, callfunc_selector(RoundComplete::levelUpPopupCallBack));
            levelUp_ = levelUp;
            addChild(levelUp, kLevelUpZ);
            // From here the level-up screen drives the sequence: the panel stays out of sight
            // until that screen calls levelUpPopupCallBack.
            return;
        }
        ENGINE_LOG_ERROR("RoundComplete: the level-up screen could not be built; the panel comes in");
    }
    // Reached when no level-up is due or its screen could not be built. It is the same method the
    // level-up screen calls when it is done, so the panel comes in the same way on both paths.
    levelUpPopupCallBack();
}

LevelupScene* RoundComplete::getLevelupScene() const {
    return levelUp_.get();
}

void RoundComplete::levelUpPopupCallBack() {
    if (!panelRoot_) return;
    // The order is wait, slide, count. The ease carries the panel slightly past its place and
    // back, and the callback comes after it, so the numbers start to move once the panel is at
    // rest.
    panelRoot_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kPanelWaitSeconds),
        engine::EaseBackOut::create(engine::MoveTo::create(kPanelSlideSeconds, engine::Vec2(0, 0))),
        engine::CallFunc::create(this, callfunc_selector(RoundComplete::startScoreCounting)), nullptr));
}

void RoundComplete::startScoreCounting() {
    playEffect(kRoundCompleteSound);
    if (scoreLabel_) scoreLabel_->setString(GlobalUtils::getFormatedNumberText(0));

    UserData* user = UserData::getInstance();
    TutorialManager* tutorials = TutorialManager::getInstance();
    // Needs at least one coin, so a player with none gets the tutorial after a later round. It is
    // not marked as shown in that case.
    if (user->getCoinCount() >= 1 && !tutorials->CheckIfTutorialHasBeenShown(kTutorialGrandTotal)) {
        // Marked even with hints off: the player is not offered it again later.
        tutorials->setTutorialAsShown(kTutorialGrandTotal);
        Tutorial* overlay = tutorials->getTutorialForID(kTutorialGrandTotal);
        if (overlay && user->getHintsStatus()) addChild(overlay, 10);
    }
    // Booked whether or not the tutorial was added, so the score counts up underneath the overlay.
    scheduleCountStep();
}

void RoundComplete::scheduleCountStep() {
    // A one-shot step. updateScoreLabel books the next one itself and ends the count by not doing
    // so, which keeps a single step pending at a time.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kCountStepSeconds),
        engine::CallFunc::create(this, callfunc_selector(RoundComplete::updateScoreLabel)), nullptr));
}

void RoundComplete::updateScoreLabel() {
    // Closes half of the remaining gap, rounded down, so the count slows towards the end. A score
    // of 10 shows 5, 7, 8, 9 and then 10: at 9 the half of 1 rounds to 0, and the branch below
    // jumps to the exact score. A score of 0 gives a step of 0 and ends on the first call.
    const int step = (roundScore_ - shownScore_) / 2;
    shownScore_ += step;
    shownGrandTotal_ += step;
    if (step == 0 || shownScore_ >= roundScore_) {
        shownScore_ = roundScore_;
        // The final total is read from the record, not summed, so it matches what was saved even
        // though the last jump was never added to the shown total.
        shownGrandTotal_ = UserData::getInstance()->getGrandTotalScore();
    } else {
        scheduleCountStep();
    }
    setLabel(scoreLabel_, shownScore_);
    setLabel(grandTotalLabel_, shownGrandTotal_);
}

// ---- buttons ------------------------------------------------------------------------------------------

void RoundComplete::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Set while a Facebook link is under way. Ignoring touches until the answer comes keeps the
    // player from leaving this screen or starting a second link in between.
    if (busy_) return;
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Keep the layer alive: leaving for another scene may drop its last reference.
    engine::RefPtr<RoundComplete> keep(this);

    const std::string& name = widget->getName();
    if (name == "shareButton") {
        playEffect(kButtonSound);
    } else if (name == "retryButton") {
        playAgain(widget);
    } else if (name == "homeButton") {
        goHome();
    } else if (name == "fbButton") {
        showFBLeaderboard();
    } else if (name == "globalButton") {
        showGlobalLeaderboard();
    } else if (name == kConnectButtonName) {
        connectFacebook();
    } else if (name == "watchVideoButton") {
        playEffect(kButtonSound);
        // The coins come when the host reports the video watched (the coins label follows them).
        ChartboostHelper::getInstance()->PlayVideoInterstetial();
    }
}

void RoundComplete::playAgain(engine::ui::Widget* button) {
    // This call both tests for a life and spends it, so it must run once per press. When it fails,
    // the method returns before anything is released, and the leaderboard callbacks and list rows
    // are still in place under the offer.
    if (!UserData::getInstance()->ConsumeLife()) {
        // The player stays on this screen, with the coin shop's offer of lives on top.
        if (CoinSaleScene* offer = CoinSaleScene::create()) {
            offer->initOutOfLives(kOfferedLives, kOfferedLivesPrice);
            addChild(offer, 20);
        }
        return;
    }
    // Stored the moment it is spent: a player who quits during the next round does not get it back.
    UserData::getInstance()->writeDataToParseUserGameObject(true);
    playEffect(kButtonSound);

    if (popupBG_) {
        if (engine::Sprite* life = engine::Sprite::create(kLifeImage)) {
            life->setPosition(button->getPosition());
            // The icon rises for 1 second and fades over 1.3, the same length as the scene fade,
            // so it is still on its way out while the screen changes.
            life->runAction(engine::Spawn::create(engine::MoveBy::create(1.f, engine::Vec2(0, 300)),
                                                  engine::FadeOut::create(1.3f), nullptr));
            popupBG_->addChild(life, 5);
        }
    }
    // Comes before the next scene is built, so a board answer arriving during the change no longer
    // calls into this layer.
    removeAllDependencies();

    GameplayScene* next = GameplayScene::create();
    if (!next) {
        ENGINE_LOG_ERROR("RoundComplete: the next round could not be built");
        return;
    }
    AnalyticsManager::getInstance()->TrackEvent(kEventRoundStart, "RestartRound", 0);
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kRetryFadeSeconds, next, engine::Color3B(0, 255, 255));
    // If the fade could not be made, the scene is swapped in directly, so the player still moves
    // on.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : next);
    // roundSetting_ is read after the scene change, which may have dropped the last other
    // reference to this layer. The reference held in touchEvent keeps the member readable, so a
    // new caller of playAgain would have to hold the layer as well.
    next->InitSceneComponents(roundSetting_);
}

void RoundComplete::goHome() {
    playEffect(kButtonSound);
    // As in playAgain, the boards are let go before the change of scene, so a late answer does not
    // refill lists on a screen that is being left.
    removeAllDependencies();
    engine::Scene* menu = MenuScene::createScene();
    if (!menu) {
        ENGINE_LOG_ERROR("RoundComplete: the main menu could not be built");
        return;
    }
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kHomeFadeSeconds, menu, engine::Color3B::BLACK);
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : menu);
}

void RoundComplete::connectFacebook() {
    // Set before the request goes out, so that an answer given during the call itself still finds
    // the flag to clear. The other way round, the buttons would stay dead.
    busy_ = true;
    FacebookHelper::getInstance()->linkExistingUserWithFacebook(
        this, callfuncB_selector(RoundComplete::facebookLoginStatus));
}

// ---- backend answers --------------------------------------------------------------------------------

void RoundComplete::facebookLoginStatus(bool success) {
    // Cleared on success and failure alike, so a failed or cancelled link gives the buttons back,
    // with the connect button still in place for another try.
    busy_ = false;
    if (!success) return;
    // The reward is paid once: the button goes now rather than when the friends board arrives, which
    // may never happen (a failed fetch would leave it up to pay again).
    if (connectButton_) connectButton_->setVisible(false);
    UserData* user = UserData::getInstance();
    user->setCoinCount(user->getCoinCount() + FacebookHelper::getInstance()->getFBLoginCoinReward());
    setLabel(coinsLabel_, user->getCoinCount());
    playEffect(kCoinSound);
    // The reward has to be in the cloud object before it is saved, or the save sends the old coins.
    user->writeDataToParseUserGameObject(false);
    ParseHelper* parse = ParseHelper::getInstance();
    parse->saveUserEventually();
    parse->saveUserObject(this, callfunc_selector(RoundComplete::saveUserObjectCallback), nullptr);
    // Switches tabs at once, though the rows may come later: the save above is answered by
    // saveUserObjectCallback, which asks for the friends board, and fbLeaderboardLoaded then fills
    // the list.
    showFBLeaderboard();
}

void RoundComplete::saveUserObjectCallback() {
    // The saved grand total is what the boards are sorted by: ask for them now.
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // Serves both the save at the end of the round and the one after linking. The friends board
    // needs a linked account, so an unlinked player gets the global board alone.
    if (isConnectedToFacebook()) boards->getFBFriendsLB();
    boards->getFBGlobalLB();
}

// ---- tabs and lists -----------------------------------------------------------------------------------

bool RoundComplete::isConnectedToFacebook() {
    return FacebookHelper::getInstance()->hasLoggedIntoFacebook();
}

void RoundComplete::setButtonStatus() {
    // The share button is switched off in both respects: it takes no touches and is drawn dimmed.
    if (shareButton_) {
        shareButton_->setTouchEnabled(false);
        shareButton_->setBright(false);
    }
    if (fbTabButton_) {
        const bool connected = isConnectedToFacebook();
        // Without a linked account there is no friends board to switch to, so the tab takes no
        // touches and is drawn dimmed.
        fbTabButton_->setTouchEnabled(connected);
        fbTabButton_->setBright(connected);
    }
}

void RoundComplete::showFBLeaderboard() {
    // Swaps visibility and tab brightness without touching the rows, so changing tabs costs no
    // fetch or new layout. showGlobalLeaderboard is the mirror image; a change to one needs the
    // same in the other, or both lists could show at once.
    if (friendsList_) friendsList_->setVisible(true);
    if (globalList_) globalList_->setVisible(false);
    if (fbTabButton_) fbTabButton_->setBright(true);
    if (globalTabButton_) globalTabButton_->setBright(false);
}

void RoundComplete::showGlobalLeaderboard() {
    if (friendsList_) friendsList_->setVisible(false);
    if (globalList_) globalList_->setVisible(true);
    if (fbTabButton_) fbTabButton_->setBright(false);
    if (globalTabButton_) globalTabButton_->setBright(true);
}

void RoundComplete::initFBLeaderboard() {
    // An unlinked player gets the connect button where the friends rows would be. Once linked, the
    // same method lays out the rows, which is why fbLeaderboardLoaded can simply call it again.
    if (!isConnectedToFacebook()) {
        createFBConnectBtn();
        return;
    }
    FBLeaderBoardItem::layOutRows(friendsList_,
                                  LeaderBoardManager::getInstance()->getFBFriendsLBElementsVector());
}

void RoundComplete::initGlobalLeaderboard() {
    // Draws whatever the manager holds at the moment. It runs once while the panel is built,
    // perhaps with earlier rows or none, and again through globalLeaderboardLoaded when an answer
    // arrives.
    FBLeaderBoardItem::layOutRows(globalList_,
                                  LeaderBoardManager::getInstance()->getFBGlobalLBElementsVector());
}

void RoundComplete::fbLeaderboardLoaded() {
    // Hidden, not removed: connectButton_ stays set, which stops createFBConnectBtn from adding a
    // second button.
    if (connectButton_) connectButton_->setVisible(false);
    initFBLeaderboard();
}

void RoundComplete::globalLeaderboardLoaded() {
    initGlobalLeaderboard();
}

void RoundComplete::createFBConnectBtn() {
    // The button lives inside the popup, so without one there is nowhere to put it. An existing
    // button ends the call too, which makes repeated calls harmless.
    if (!popupBG_ || connectButton_) return;
    engine::ui::Button* button = FBConnectButton::create(this, toucheventselector(RoundComplete::touchEvent));
    if (!button) return;
    button->setPosition(popupBG_->getContentSize().width / 2, 10.f);
    popupBG_->addChild(button, 4);
    connectButton_ = button;
}

// ---- leaving ------------------------------------------------------------------------------------------

void RoundComplete::removeAllDependencies() {
    // After this the manager no longer reports to this layer, so the rows removed below are not
    // laid out again by a late answer. The release comes first for that reason.
    LeaderBoardManager::getInstance()->releaseScreen(this);
    for (engine::ui::ScrollView* list : {friendsList_, globalList_}) {
        if (list) list->removeAllChildren();
    }
    // Only the pointer is dropped here; the button itself stays a child of the popup. Code that
    // runs later sees null and leaves the button alone.
    connectButton_ = nullptr;
}
