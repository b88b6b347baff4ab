#pragma once

#include <string>
#include <vector>

#include "RewardsAndPacks/PackType.h"
#include "RewardsAndPacks/PurchasePack.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

class CustomActivityIndicator;
class HUD;

/// \brief The item store, opened from the main menu: an items tab selling crates for coins (Materia and
/// lives) under two special offers, a rewarded video for coins and the special crate, and a store tab
/// selling the first five coin packs for money through the billing service. The HUD stays on top; its
/// back button returns to the main menu.
///
/// Every pack on sale is this screen's own copy of the catalogue's: a crate's random rare Materia is
/// drawn when its row is built, shown in the row and granted from that same copy, so each visit may
/// offer a different mix. While a money purchase is pending every button (the back button too) is
/// ignored and the activity indicator covers the screen.
class PurchaseScene2 : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "PurchaseScene/PurchaseScene.csb";
    /// \brief The offers above the items: the video and the special crate.
    static constexpr int kSpecialOffersCount = 2;
    /// \brief Store packs sold in the store tab.
    static constexpr int kStoreRows = 5;
    /// \brief Points from one row of a list to the next, and the height of the store's list.
    static constexpr float kRowStep = 170.f;
    static constexpr float kStoreListHeight = 850.f;
    static constexpr const char* kVideoButtonName = "videoButton";
    static constexpr const char* kVideoText = "Watch a video for free coins?";
    static constexpr const char* kVideoTitle = "Watch Video";
    /// \brief Buy buttons are named by their kind and their number from 1 ("buyItem3").
    static constexpr const char* kSpecialButtonPrefix = "buySpecialItem";
    static constexpr const char* kItemButtonPrefix = "buyItem";
    static constexpr const char* kStoreButtonPrefix = "buyStoreItem";
    /// \brief The name of buy button `number` (from 1) of a kind.
    static std::string buyButtonName(const char* prefix, int number);
    /// \brief What a crate's coins are reported as.
    static constexpr const char* kAnalyticsDetail = "Purchase";
    /// \brief Seconds of the fade through black back to the main menu.
    static constexpr float kBackFadeSeconds = 1.f;

    /// \brief A scene holding a new store.
    static engine::Scene* createScene();
    static PurchaseScene2* create();
    bool init() override;
    void onExit() override;

    // ---- building ------------------------------------------------------------------------------

    /// \brief The layout, its tab buttons, the offers, both lists, the share of the screen's height;
    /// the items tab open.
    void initBGElements();
    /// \brief The HUD with its back button, at the top of the screen.
    void initHUD();
    /// \brief The video offer and the special crate (the last coin pack).
    void initSpecialItemsTabs();
    /// \brief One row per coin pack but the last.
    void initItemsTabs();
    /// \brief One row per store pack, the first five.
    void initStoreTabs();
    /// \brief Copies `pack` into the list of `type` (a crate's random rare Materia drawn on the copy)
    /// and returns the copy.
    PurchasePack& initPurchasePack(PackType type, const PurchasePack& pack);

    // ---- tabs and buttons ----------------------------------------------------------------------

    void enableItemsTab();
    void enableStoreTab();
    /// \brief Every button of the store, on the ended touch only, and only while no purchase is pending.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief Asks for a rewarded video; its coins come when the host says it was watched.
    void showVideo();
    /// \brief Crate `index` of the items tab for its coins, or the out-of-coins offer.
    void buyItemAtIndex(int index);
    /// \brief Special crate `index` (from 0) for its coins, or the out-of-coins offer.
    void buySpecialItemAtIndex(int index);
    /// \brief Store pack `index` for money: the activity indicator and the busy lock until the answer.
    void buyStoreItemAtIndex(int index);
    /// \brief A crate paid for: its price taken, its contents granted and shown.
    void purchaseCompleteItemAtIndex(int index);
    void purchaseCompleteSpecialItemAtIndex(int index);
    /// \brief A store pack paid for: its coins granted, the success popup.
    void purchaseCompleteStoreItemAtIndex(int index);
    /// \brief The billing service's answers to `buyStoreItemAtIndex`.
    void purchaseSuccess();
    void purchaseFailed();
    /// \brief The HUD's back button: to the main menu.
    void hudCallbackFunction();

    // ---- what is on screen (tests and the autoplay read these) ---------------------------------

    bool isBusy() const { return busy_; }
    bool isItemsTabOpen() const { return itemsTabOpen_; }
    int getPendingStoreIndex() const { return pendingStoreIndex_; }
    const std::vector<PurchasePack>& getSpecialOffers() const { return specialOffers_; }
    const std::vector<PurchasePack>& getItems() const { return items_; }
    const std::vector<PurchasePack>& getStorePacks() const { return storePacks_; }
    engine::Node* getLayoutRoot() const { return root_; }
    engine::ui::Widget* getItemsBG() const { return itemsBG_; }
    engine::ui::Widget* getStoreBG() const { return storeBG_; }
    engine::ui::Button* getItemsButton() const { return itemsButton_; }
    engine::ui::Button* getStoreButton() const { return storeButton_; }
    engine::ui::ScrollView* getItemScrollView() const { return itemScrollView_; }
    engine::ui::ScrollView* getStoreScrollView() const { return storeScrollView_; }
    engine::ui::Widget* getSpecialOfferHolder(int number) const;
    engine::ui::Button* getVideoButton() const { return videoButton_; }
    /// \brief A buy button by its name ("buyItem3", "buySpecialItem1", "buyStoreItem5"), or null.
    engine::ui::Button* getBuyButton(const std::string& name) const;
    /// \brief The activity indicator while a money purchase is pending, or null.
    CustomActivityIndicator* getActivityIndicator() const;

protected:
    PurchaseScene2() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void lookUpChildren();
    engine::ui::Button* makeBuyButton(const char* normal, const char* pressed, const char* disabled,
                                      const std::string& title, const std::string& name);
    engine::Node* makeRow(engine::ui::ScrollView* list, int row, float innerHeight);
    void buyCrate(const PurchasePack& pack, int crateKind, bool special);
    void offerCoins(int price);
    void stopWaiting();
    void showPopup(engine::Node* popup);
    static void playEffect(const char* sound);

    bool busy_ = false;
    bool itemsTabOpen_ = true;
    bool leaving_ = false;
    int pendingStoreIndex_ = -1;
    std::vector<PurchasePack> specialOffers_;
    std::vector<PurchasePack> items_;
    std::vector<PurchasePack> storePacks_;
    std::vector<engine::ui::Button*> buyButtons_;

    // Children, kept alive by the tree.
    engine::Node* root_ = nullptr;
    engine::ui::Widget* itemsBG_ = nullptr;
    engine::ui::Widget* storeBG_ = nullptr;
    engine::ui::Button* itemsButton_ = nullptr;
    engine::ui::Button* storeButton_ = nullptr;
    engine::ui::ScrollView* itemScrollView_ = nullptr;
    engine::ui::ScrollView* storeScrollView_ = nullptr;
    engine::ui::Widget* specialOfferHolder1_ = nullptr;
    engine::ui::Widget* specialOfferHolder2_ = nullptr;
    engine::ui::Button* videoButton_ = nullptr;
    engine::WeakPtr<CustomActivityIndicator> indicator_;
    engine::RefPtr<HUD> hud_;
};
