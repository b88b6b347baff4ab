/*
 * Fills one panel with either of two offers, a store pack for real money or lives for coins, and
 * carries out the sale. After create(), one of the two init methods sets the terms and livesMode_,
 * and touchEvent reads that flag to choose between purchaseLives and purchaseCoins. A lives sale
 * settles within the call. A coins sale waits for the billing service: busy_ goes up with an
 * indicator, and purchaseSuccess or purchaseFailure later clears both through finishPurchase,
 * shows a result box and closes the offer. goQuesting leaves for another scene instead.
 */
#include "Menus/CoinSaleScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Quest/QuestScene.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/CustomActivityIndicator.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {
// Points from the right edge of the picture to the start of the figure.
constexpr float kCountGap = 12.f;
}  // namespace

CoinSaleScene* CoinSaleScene::create() {
    return engine::createAutoreleased<CoinSaleScene>([](CoinSaleScene* p) { return p->init(); });
}

engine::Scene* CoinSaleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (CoinSaleScene* popup = create()) scene->addChild(popup);
    }
    return scene;
}

bool CoinSaleScene::init() {
    if (!ModalPopup::init()) return false;
    loadPanel(kLayoutFile);
    coinSaleBG_ = seek<engine::ui::Widget>("coinSaleBG");
    lifeSaleBG_ = seek<engine::ui::Widget>("lifeSaleBG");
    coinImage_ = seek<engine::ui::ImageView>("coinImage");
    count_ = seek<engine::ui::Text>("count");
    description2_ = seek<engine::ui::Text>("description2");
    buyButton_ = seek<engine::ui::Button>("buyButton");
    closeButton_ = seek<engine::ui::Button>("closeButton");
    questButton_ = seek<engine::ui::Button>("questButton");
    for (engine::ui::Button* button : {buyButton_, closeButton_, questButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(CoinSaleScene::touchEvent));
    }
    // Without a weapon there is no questing for lives.
    if (questButton_ && static_cast<int>(UserData::getInstance()->getWeaponEquipped()) < 0) {
        questButton_->setEnabled(false);
        questButton_->setBright(false);
    }
    return true;
}

// The size is read after the new picture is loaded. Art of 80 by 60 puts the figure at (92, 30),
// and the left-middle anchor lets a longer number grow to the right, away from the picture.
void CoinSaleScene::showImage(const char* image, int amount) {
    if (coinImage_) coinImage_->loadTexture(image);
    if (!count_) return;
    count_->setString(std::to_string(amount));
    // The figure stands just right of whichever picture is shown.
    if (coinImage_) {
        const engine::Size art = coinImage_->getContentSize();
        count_->setAnchorPoint(engine::Vec2(0, 0.5f));
        count_->setPosition(art.width + kCountGap, art.height / 2);
    }
}

void CoinSaleScene::initOutOfCoins(int needed) {
    livesMode_ = false;
    // The first of the store's first five packs whose coins exceed the need, else the fifth (or the
    // last there is, when the store has fewer).
    IAPHelper* store = IAPHelper::getInstance();
    const int packs =
        std::min<int>(kOfferedPacks, static_cast<int>(store->getIapPurchasePackVector().size()));
    if (packs == 0) {
        ENGINE_LOG_ERROR("CoinSaleScene: the store has no packs; there is nothing to offer");
        if (buyButton_) {
            buyButton_->setEnabled(false);
            buyButton_->setBright(false);
        }
    } else {
        // Starting at the last pack considered covers the case where the loop finds none. With
        // packs of 1000, 2500 and 6000 coins, a need of 2000 picks the second, a need of 2500 the
        // third, because the pack must exceed the need, and a need of 9000 keeps the third.
        int chosen = packs - 1;
        for (int i = 0; i < packs; ++i) {
            if (store->getIAPPurchasePack(static_cast<IAPPacks>(i)).getCoinReward() > needed) {
                chosen = i;
                break;
            }
        }
        // purchaseCoins sends this copy's ID and purchaseSuccess grants its rewards, so the pack
        // sold is the one whose figures are on the panel.
        offeredPack_ = store->getIAPPurchasePack(static_cast<IAPPacks>(chosen));
        coinsOffered_ = offeredPack_.getCoinReward();
        moneyPrice_ = offeredPack_.getPackPrice();
    }
    if (lifeSaleBG_) lifeSaleBG_->setVisible(false);
    if (coinSaleBG_) coinSaleBG_->setVisible(true);
    if (questButton_) questButton_->setVisible(false);
    showImage(kCoinImage, coinsOffered_);
    if (buyButton_) {
        char price[32];
        // Two decimals whatever the value: 4.99 reads "$4.99" and 5 reads "$5.00".
        std::snprintf(price, sizeof price, "$%.02f", static_cast<double>(moneyPrice_));
        buyButton_->setTitleText(price);
    }
    if (description2_) description2_->setString(kCoinsText);
}

void CoinSaleScene::initOutOfLives(int lives, int price) {
    livesMode_ = true;
    // The panel shows the same two values that purchaseLives later charges and grants.
    livesOffered_ = lives;
    livesPrice_ = price;
    if (coinSaleBG_) coinSaleBG_->setVisible(false);
    if (lifeSaleBG_) lifeSaleBG_->setVisible(true);
    if (questButton_) questButton_->setVisible(true);
    showImage(kLifeImage, lives);
    if (buyButton_) buyButton_->setTitleText(std::to_string(price));
    if (description2_) description2_->setString(kLivesText);
}

void CoinSaleScene::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // While busy_ is set even the close button is dead, so the popup stays up for the billing
    // answer that calls back into it.
    if (busy_ || type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Closing the popup or replacing the scene can drop its last reference in the middle of this
    // call; keep holds it until the method returns.
    engine::RefPtr<CoinSaleScene> keep(this);
    const std::string& name = widget->getName();
    if (name == "buyButton") {
        playButtonSound();
        if (livesMode_) {
            purchaseLives();
        } else {
            purchaseCoins();
        }
    } else if (name == "closeButton") {
        playButtonSound();
        closePopup();
    } else if (name == "questButton") {
        playButtonSound();
        goQuesting();
    }
}

void CoinSaleScene::purchaseLives() {
    UserData* user = UserData::getInstance();
    // Exactly the price is enough and leaves the player with zero coins.
    if (user->getCoinCount() < livesPrice_) {
        // Nothing is taken; the coins offer stacks on top of this one.
        CoinSaleScene* more = create();
        if (!more) return;
        more->initOutOfCoins(livesPrice_);
        // The new offer goes one level above this one under the same parent, so it covers this
        // popup, which stays open underneath for another try. Without a parent it becomes a child
        // of this popup.
        engine::Node* parent = getParent() ? getParent() : this;
        parent->addChild(more, getParent() ? getLocalZOrder() + 1 : 10);
        return;
    }
    // Both counts change before the local store is written, so the save holds the whole trade.
    // With 5000 coins, a price of 2000 and 3 lives on offer, it records 3000 coins and 3 more
    // lives.
    user->setCoinCount(user->getCoinCount() - livesPrice_);
    user->setLivesCount(user->getLivesCount() + livesOffered_);
    user->WriteDataToLocalStore();
    AnalyticsManager* analytics = AnalyticsManager::getInstance();
    analytics->TrackEvent(kEventCoinSink, "LivesPurchase", livesPrice_);
    analytics->TrackEvent(kEventLifeSource, "LivesPurchase", livesOffered_);
    user->writeDataToParseUserGameObject(true);
    closePopup();
}

void CoinSaleScene::purchaseCoins() {
    // Returning before busy_ is set matters: with no request sent, no answer would come to clear
    // it.
    if (offeredPack_.getPackID().empty()) return;
    // Raised before buyProduct, so an answer that arrives within that call still finds the state
    // it has to undo.
    busy_ = true;
    indicator_ = CustomActivityIndicator::create();
    if (indicator_) addChild(indicator_, 20);
    IAPHelper::getInstance()->buyProduct(offeredPack_.getPackID(), this,
                                         callfunc_selector(CoinSaleScene::purchaseSuccess),
                                         callfunc_selector(CoinSaleScene::purchaseFailure));
}

void CoinSaleScene::finishPurchase() {
    busy_ = false;
    if (indicator_) {
        indicator_->removeFromParentAndCleanup(true);
        // Removal from the tree may free the indicator, so the pointer must not outlive it.
        indicator_ = nullptr;
    }
}

void CoinSaleScene::purchaseSuccess() {
    engine::RefPtr<CoinSaleScene> keep(this);
    finishPurchase();
    // The pack's coins go on the record, are reported ("Purchase") and saved to the cloud at once; the
    // billing layer finishes the purchase only once that save carries it.
    offeredPack_.addRewardsOnPurchase();
    UserData::getInstance()->WriteDataToLocalStore();
    // The result box hangs from the parent and not from this popup, because closePopup takes this
    // popup away.
    if (engine::Node* parent = getParent()) {
        if (CommonPopup* done = CommonPopup::create()) {
            done->initPopupContentFor(CommonPopup::kPurchaseSuccess, "");
            parent->addChild(done, getLocalZOrder() + 1);
        }
    }
    closePopup();
}

// Nothing is granted or stored here. The offer closes as well, so another try starts from a newly
// opened one.
void CoinSaleScene::purchaseFailure() {
    engine::RefPtr<CoinSaleScene> keep(this);
    finishPurchase();
    if (engine::Node* parent = getParent()) {
        if (CommonPopup* failed = CommonPopup::create()) {
            failed->initPopupContentFor(CommonPopup::kPurchaseFailed, "");
            parent->addChild(failed, getLocalZOrder() + 1);
        }
    }
    closePopup();
}

void CoinSaleScene::goQuesting() {
    UserData* user = UserData::getInstance();
    // init checked the weapon when the popup was built; this checks it at the moment of leaving.
    if (static_cast<int>(user->getWeaponEquipped()) < 0) return;
    const int world = MenuScene::getQuestWorld();
    // A negative world means that none is unlocked, and it must not reach the cast to QuestStage.
    if (world < 0) return;
    engine::Scene* quest = QuestScene::createScene(static_cast<QuestStage>(world));
    if (!quest) {
        ENGINE_LOG_ERROR("CoinSaleScene: the quest (world %d) could not be built", world + 1);
        return;
    }
    // Marked only once the quest scene exists, so a failed build leaves the record as it was.
    // MenuScene reads this flag as the condition for kTutorialKeepSearching.
    user->setIsQuestPlayed(true);
    user->writeDataToParseUserGameObject(true);
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kQuestFadeSeconds, quest, engine::Color3B(0, 255, 255));
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : quest);
}
