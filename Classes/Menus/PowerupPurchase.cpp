/*
 * Runs the power-up shop that stands before a round: it prices and labels a buy button for each
 * type, sells for coins and hands the result to the round. Prices are copied first, the layout is
 * filled from them, and from then on touches drive the screen while a per-frame check keeps the
 * counts current. A purchase deducts coins, gives the power-up and writes both to the cloud
 * object. Power-ups bought for one round are also collected in a bit mask, which blocks a second
 * purchase and is passed to the gameplay scene when the player leaves through the skip button.
 */
#include "Menus/PowerupPurchase.h"

#include <string>

#include "Menus/CoinSaleScene.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/PowerUpManager.h"
#include "RewardsAndPacks/RevmobHelper.h"
#include "Shell/GlobalUtils.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"

namespace {

// The layout is drawn for a screen 1,136 points tall.
constexpr float kDesignHeight = 1136.f;
// Used both to find the buttons in the layout and to recognise their touches. The digit after it
// is the type's value plus one.
constexpr const char* kBuyButtonPrefix = "buyButton";
// Over the panel and its page view; the coin offer over everything.
constexpr int kTutorialZ = 10;
constexpr int kOfferZ = 20;

// What buying each power-up is reported as.
constexpr eventType kSourceKind[kPowerupTypeCount] = {
    kEventPowerUpSourceMeteor,      kEventPowerUpSourceTimeExt,     kEventPowerUpSourceCross,
    kEventPowerUpSourceChangeColor, kEventPowerUpSourceRemoveColor, kEventPowerUpSourceBonusGold,
};

// Searches below a given node rather than the whole layout. Names such as "powerupCount" and
// "powerupLock" are looked up once per buy button, so a search from the root could not tell them
// apart.
template <typename T>
T* seekChild(engine::Node* root, const std::string& name) {
    return engine::ui::Helper::seekWidgetOfType<T>(root, name, PowerupPurchase::kLayoutFile);
}

// The tile power-ups are bought for one round; the other two go into the player's stock.
bool isRoundPowerup(PowerupType type) {
    // Relies on the round types being consecutive in the enum. The bits of the bought mask are
    // counted from the same first type.
    return type >= kPowerupNeatFreak && type <= kPowerupGoldRush;
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------------------

PowerupPurchase* PowerupPurchase::create() {
    return engine::createAutoreleased<PowerupPurchase>([](PowerupPurchase* p) { return p->init(); });
}

// The scene comes back even when the shop could not be built; it is then empty. It is a plain
// scene, so leaving a shop shown this way notifies no round.
engine::Scene* PowerupPurchase::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (PowerupPurchase* layer = create()) scene->addChild(layer);
    }
    return scene;
}

bool PowerupPurchase::init() {
    // The shade and the touch swallower come with the popup.
    if (!ModalPopup::init()) return false;
    // Must come before initBGElements, which writes these prices on the buttons.
    initPowerupPrice();
    initBGElements();
    // The one part the shop cannot do without. Other missing parts are tolerated and their
    // pointers tested where they are used.
    if (!skipButton_) {
        // Nothing would ever start the round.
        ENGINE_LOG_ERROR(
            "PowerupPurchase: %s has no way back to the round; the round starts without the shop",
            kLayoutFile);
        return false;
    }
    return true;
}

// The flag keeps a screen that never asked for a video from clearing a callback someone else has
// set.
PowerupPurchase::~PowerupPurchase() {
    // A reward that comes after the screen has gone reaches nobody.
    if (videoRegistered_) RevmobHelper::getInstance()->setRewardCallback(nullptr, nullptr);
}

// Copied once, so the price on a button and the price deducted stay the same for as long as the
// screen lives.
void PowerupPurchase::initPowerupPrice() {
    const PowerUpManager* catalogue = PowerUpManager::getInstance();
    for (int type = 0; type < kPowerupTypeCount; ++type)
        prices_[type] =
            catalogue->getPowerUpDataForType(static_cast<PowerupType>(type)).getPowerUpCoinPrices();
}

// Gives a page view index, counted from 0. The layout's page names count from 1, so callers that
// look up a page by name add one.
int PowerupPurchase::pageOfType(PowerupType type) {
    return (type == kPowerupMeteorStrike || type == kPowerupTimer) ? 0 : 1;
}

// A type outside the range gives 0 rather than reading past the array, so 0 does not prove that a
// power-up is free.
int PowerupPurchase::getPrice(PowerupType type) const {
    return (type >= 0 && type < kPowerupTypeCount) ? prices_[type] : 0;
}

engine::ui::Button* PowerupPurchase::getBuyButton(PowerupType type) const {
    return (type >= 0 && type < kPowerupTypeCount) ? buyButtons_[type] : nullptr;
}

Tutorial* PowerupPurchase::getTutorial() const {
    return tutorial_.get();
}

// ---- building ---------------------------------------------------------------------------------------

void PowerupPurchase::initBGElements() {
    loadPanel(kLayoutFile);
    coinText_ = seek<engine::ui::Text>("coinCount");
    pageView_ = seek<engine::ui::PageView>("pageView");
    skipButton_ = seek<engine::ui::Button>("skipButton");
    leftButton_ = seek<engine::ui::Button>("leftButton");
    rightButton_ = seek<engine::ui::Button>("rightButton");
    videoButton_ = seek<engine::ui::Button>("videoButton");

    if (pageView_) {
        pageView_->setCurrentPageIndex(0);
        pageView_->addEventListener(this, pagevieweventselector(PowerupPurchase::pageViewEvent));
    }
    for (engine::ui::Button* button : {skipButton_, leftButton_, rightButton_, videoButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(PowerupPurchase::touchEvent));
    }
    for (int type = 0; type < kPowerupTypeCount; ++type) initPowerupWindow(static_cast<PowerupType>(type));
    // The arrows are set by hand here, so the first page is right without waiting for a page
    // event.
    updateArrows();

    updateCoinsAndPowerupCount();
    // Asks the engine to call update on every frame.
    scheduleUpdate();
    if (engine::ui::Widget* panel = getPopupBG())
        panel->setScale(engine::Director::getInstance()->getVisibleSize().height / kDesignHeight);
    showTutorial();
}

// Walks down from page to window to button, and a step that finds nothing ends the search with
// null. For a type whose value is 2 the names are "powerupWindow3" and "buyButton3".
void PowerupPurchase::initPowerupWindow(PowerupType type) {
    const int number = static_cast<int>(type) + 1;
    engine::Node* page =
        seek<engine::ui::Widget>(engine::stringFormat("page%d", pageOfType(type) + 1).c_str());
    engine::Node* window =
        page ? seekChild<engine::ui::Widget>(page, engine::stringFormat("powerupWindow%d", number)) : nullptr;
    auto* button =
        window ? seekChild<engine::ui::Button>(window, engine::stringFormat("%s%d", kBuyButtonPrefix, number))
               : nullptr;
    // Stored before the null check, so a button the layout lacks reads as null to buyPowerup and
    // getBuyButton.
    buyButtons_[type] = button;
    if (!button) return;

    button->setTitleText(engine::stringFormat("%d", prices_[type]));
    button->addTouchEventListener(this, toucheventselector(PowerupPurchase::touchEvent));
    countTexts_[type] = seekChild<engine::ui::Text>(button, "powerupCount");
    auto* holder = seekChild<engine::ui::Widget>(button, "powerupCountHolder");
    if (isRoundPowerup(type)) {
        // One per round: there is no stock to count.
        if (countTexts_[type]) countTexts_[type]->setVisible(false);
        if (holder) holder->setVisible(false);
    }
    auto* lock = seekChild<engine::ui::Widget>(button, "powerupLock");
    auto* unlockText = seekChild<engine::ui::Text>(button, "unlockText");
    const int unlockLevel =
        PowerUpManager::getInstance()->getPowerUpDataForType(type).getPowerUpUnlockLevel();
    if (unlockText) unlockText->setString(engine::stringFormat(kUnlockTextFormat, unlockLevel));
    // An unlocked type loses its lock and level text. A locked one keeps both, and its button
    // stops taking touches; buyPowerup checks the lock again for itself.
    if (UserData::getInstance()->getIsPowerupUnlocked(type)) {
        if (lock) lock->setVisible(false);
        if (unlockText) unlockText->setVisible(false);
    } else {
        button->setEnabled(false);
    }
}

void PowerupPurchase::showTutorial() {
    UserData* user = UserData::getInstance();
    TutorialManager* tutorials = TutorialManager::getInstance();
    // Only for a player who has earned something on this level, and only once: marked even with hints
    // off, so it is never offered later.
    if (user->getXPOnCurrLevel() == 0 || user->getCurrentLevel() == 0 ||
        tutorials->CheckIfTutorialHasBeenShown(kTutorialPowerUps))
        return;
    tutorials->setTutorialAsShown(kTutorialPowerUps);
    if (!user->getHintsStatus()) return;
    Tutorial* overlay = tutorials->getTutorialForID(kTutorialPowerUps);
    if (!overlay) return;
    // Kept as well as added to the tree, so getTutorial can hand the overlay out.
    tutorial_ = overlay;
    addChild(overlay, kTutorialZ);
}

// ---- counts and pages -------------------------------------------------------------------------------

void PowerupPurchase::update(float) {
    // Polling catches changes made outside this screen, and comparing with the values last shown
    // spares rebuilding the texts on frames where nothing moved.
    const UserData* user = UserData::getInstance();
    if (user->getCoinCount() != shownCoins_ || user->getNumBombPowerUps() != shownBombs_ ||
        user->getNumTimerPowerUps() != shownTimers_)
        updateCoinsAndPowerupCount();
}

// Records what is being shown as it shows it; if the recorded values were left stale, update would
// call this on every frame. It also serves as the video reward's callback. Only the two stocked
// types have a count to refresh.
void PowerupPurchase::updateCoinsAndPowerupCount() {
    UserData* user = UserData::getInstance();
    shownCoins_ = user->getCoinCount();
    shownBombs_ = user->getNumBombPowerUps();
    shownTimers_ = user->getNumTimerPowerUps();
    if (coinText_) coinText_->setString(GlobalUtils::getFormatedNumberText(user->getCoinCount()));
    if (engine::ui::Text* bombs = countTexts_[kPowerupMeteorStrike])
        bombs->setString(GlobalUtils::getFormatedNumberText(user->getNumBombPowerUps()));
    if (engine::ui::Text* timers = countTexts_[kPowerupTimer])
        timers->setString(GlobalUtils::getFormatedNumberText(user->getNumTimerPowerUps()));
}

void PowerupPurchase::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {
    updateArrows();
}

void PowerupPurchase::updateArrows() {
    if (!pageView_) return;
    const auto page = pageView_->getCurrentPageIndex();
    // The left arrow is hidden on page 0 and the right one on the last page, kPageCount - 1, so
    // neither offers a step that scrollBy would refuse.
    if (leftButton_) leftButton_->setVisible(page > 0);
    if (rightButton_) rightButton_->setVisible(page < kPageCount - 1);
}

void PowerupPurchase::scrollBy(int pages) {
    if (!pageView_) return;
    // A step past either end is dropped, not wrapped: from page 0, a step of -1 does nothing.
    const auto target = pageView_->getCurrentPageIndex() + pages;
    if (target < 0 || target >= kPageCount) return;
    pageView_->scrollToPage(target);
}

// ---- buttons ----------------------------------------------------------------------------------------

void PowerupPurchase::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Acts on the end of a touch only. Once the screen has been dismissed, later touches are
    // ignored, so nothing can be bought after the mask has been handed over.
    if (type != engine::ui::Widget::TouchEventType::ENDED || dismissed_) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Leaving may drop the screen's last reference.
    engine::RefPtr<PowerupPurchase> keep(this);

    const std::string& name = widget->getName();
    if (name == "skipButton") {
        UserData::getInstance()->writeDataToParseUserGameObject(true);
        playButtonSound();
        ResumGame();
    } else if (name == "leftButton") {
        playButtonSound();
        scrollBy(-1);
    } else if (name == "rightButton") {
        playButtonSound();
        scrollBy(1);
    } else if (name == "videoButton") {
        playButtonSound();
        // Registered first, so a reward answered at once is shown too.
        RevmobHelper* video = RevmobHelper::getInstance();
        video->setRewardCallback(this, callfunc_selector(PowerupPurchase::updateCoinsAndPowerupCount));
        // Tells the destructor that the callback is this screen's to clear.
        videoRegistered_ = true;
        video->PlayRewardedVideo();
    } else if (name.rfind(kBuyButtonPrefix, 0) == 0) {
        // "buyButton3" leaves "3", which becomes the type with value 2. An empty or longer suffix
        // gives 0 and is ignored.
        const std::string digits = name.substr(std::string(kBuyButtonPrefix).size());
        const int number = digits.size() == 1 ? digits[0] - '0' : 0;
        if (number >= 1 && number <= kPowerupTypeCount) buyPowerup(static_cast<PowerupType>(number - 1));
    }
}

// True only when coins were taken and the power-up given. The tests run in a fixed order: locked,
// already bought this round, affordable, and last the coin offer. The first two must precede the
// price test, or a player short of coins would be offered a pack for something that cannot be
// bought.
bool PowerupPurchase::buyPowerup(PowerupType type) {
    if (type < 0 || type >= kPowerupTypeCount) return false;
    playButtonSound();
    // A button of the page sliding away does not buy.
    if (!pageView_ || pageView_->getCurrentPageIndex() != pageOfType(type)) return false;

    UserData* user = UserData::getInstance();
    const int price = prices_[type];
    bool bought = false;
    if (!user->getIsPowerupUnlocked(type)) {
        // Its button is disabled; a locked power-up is never sold, and no coins are offered for it.
    } else if (isRoundPowerup(type) && (boughtMask_ & (1 << (type - kPowerupNeatFreak))) != 0) {
        // Once a round.
    } else if (static_cast<long>(user->getCoinCount()) - price >= 0) {
        // Having exactly the price is enough: 300 coins at a price of 300 leave 0. With 299 the
        // difference is -1 and the coin offer opens instead.
        user->setCoinCount(user->getCoinCount() - price);
        AnalyticsManager* analytics = AnalyticsManager::getInstance();
        // This event carries the coins spent; the one sent after the power-up is given names its
        // kind with a count of 1.
        analytics->TrackEvent(kEventCoinSink, kAnalyticsDetail, price);
        if (isRoundPowerup(type)) {
            if (engine::ui::Button* button = buyButtons_[type]) {
                button->setEnabled(false);
                button->setBright(false);
            }
            // The bit is the distance from kPowerupNeatFreak: that type sets 1, and the type two
            // values above it sets 4. Buying both gives a mask of 5.
            boughtMask_ |= 1 << (type - kPowerupNeatFreak);
        }
        // Comes before the write to the cloud object, so the deducted coins and the new power-up
        // go into it together.
        givePowerup(type);
        analytics->TrackEvent(kSourceKind[type], kAnalyticsDetail, 1);
        // In the cloud object now; the skip button saves it.
        user->writeDataToParseUserGameObject(false);
        bought = true;
    } else if (CoinSaleScene* offer = CoinSaleScene::create()) {
        // Nothing is deducted; the coin shop offers a pack on top.
        offer->initOutOfCoins(price);
        addChild(offer, kOfferZ);
    }
    // Reached after refusals too, so the texts are current whatever the outcome.
    updateCoinsAndPowerupCount();
    return bought;
}

// The two stocked types go up by one per purchase. The round types are switched on with true
// despite their setters' names, so buying one adds to no count.
void PowerupPurchase::givePowerup(PowerupType type) {
    UserData* user = UserData::getInstance();
    switch (type) {
        case kPowerupMeteorStrike:
            user->setNumBombPowerUps(user->getNumBombPowerUps() + 1);
            break;
        case kPowerupTimer:
            user->setNumTimerPowerUps(user->getNumTimerPowerUps() + 1);
            break;
        case kPowerupNeatFreak:
            user->setNumNeatFreakPowerUps(true);
            break;
        case kPowerupPaintBall:
            user->setNumPaintBallPowerUps(true);
            break;
        case kPowerupPickyEater:
            user->setNumPickyEaterPowerUps(true);
            break;
        case kPowerupGoldRush:
            user->setNumGoldRushPowerUps(true);
            break;
    }
}

void PowerupPurchase::ResumGame() {
    if (dismissed_) return;
    // Set before the round is told, so a call back into this method from there returns at once.
    dismissed_ = true;
    engine::RefPtr<PowerupPurchase> keep(this);
    // The round must be told before the screen is removed, because getScene finds it through the
    // tree. In any other kind of scene the cast gives null and the screen just goes away.
    if (auto* round = dynamic_cast<GameplayScene*>(getScene()))
        round->OnPowerUpPurchaseScreenDismissed(boughtMask_);
    removeFromParent();
}
