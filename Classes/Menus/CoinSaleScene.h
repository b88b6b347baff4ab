#pragma once

#include "Menus/ModalPopup.h"
#include "RewardsAndPacks/PurchasePack.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

class CustomActivityIndicator;

/// \brief The offer shown when the player lacks coins (a store pack of coins for real money) or lives
/// (lives for coins), with a way to go questing for lives instead.
///
/// The opener creates it, calls `initOutOfCoins` or `initOutOfLives` and adds it on top of its screen.
/// Buying lives without enough coins stacks an out-of-coins offer on top of this one. While a
/// real-money purchase is pending every button is ignored.
class CoinSaleScene : public ModalPopup {
public:
    static constexpr const char* kLayoutFile = "CoinSale/CoinSaleScene.csb";
    static constexpr const char* kCoinImage = "Common/coins.png";
    static constexpr const char* kLifeImage = "HudElements/hrt.png";
    static constexpr const char* kCoinsText = "of coins! Why not get more?";
    static constexpr const char* kLivesText = "of lives! Why not get more?";
    /// \brief How many of the store's packs the out-of-coins offer looks through.
    static constexpr int kOfferedPacks = 5;
    /// \brief Seconds of the fade into the quest.
    static constexpr float kQuestFadeSeconds = 0.5f;

    static CoinSaleScene* create();
    /// \brief A scene holding one offer.
    static engine::Scene* createScene();
    bool init() override;

    /// \brief The coins offer for a player `needed` coins short: the first of the store's first five
    /// packs whose coins exceed `needed`, else the fifth.
    void initOutOfCoins(int needed);
    /// \brief The lives offer: `lives` lives for `price` coins.
    void initOutOfLives(int lives, int price);

    /// \brief The buy button in coins mode: the offered pack through the billing service.
    void purchaseCoins();
    /// \brief The buy button in lives mode.
    void purchaseLives();
    /// \brief The billing service's answers to `purchaseCoins`.
    void purchaseSuccess();
    void purchaseFailure();
    /// \brief The buy, close and quest buttons, on the ended touch, unless a purchase is pending.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    bool isBusy() const { return busy_; }
    /// \brief False in coins mode, true in lives mode.
    bool isLivesMode() const { return livesMode_; }
    int getLivesOffered() const { return livesOffered_; }
    int getLivesPrice() const { return livesPrice_; }
    int getCoinsOffered() const { return coinsOffered_; }
    float getMoneyPrice() const { return moneyPrice_; }
    /// \brief The store pack on offer in coins mode (a copy of the catalogue's).
    const PurchasePack& getOfferedPack() const { return offeredPack_; }
    engine::ui::Button* getBuyButton() const { return buyButton_; }
    engine::ui::Button* getCloseButton() const { return closeButton_; }
    engine::ui::Button* getQuestButton() const { return questButton_; }
    engine::ui::Text* getCount() const { return count_; }
    engine::ui::Text* getDescription() const { return description2_; }
    engine::ui::ImageView* getCoinImage() const { return coinImage_; }
    engine::ui::Widget* getCoinSaleBG() const { return coinSaleBG_; }
    engine::ui::Widget* getLifeSaleBG() const { return lifeSaleBG_; }

protected:
    CoinSaleScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void showImage(const char* image, int amount);
    void goQuesting();
    void finishPurchase();

    bool busy_ = false;
    bool livesMode_ = false;
    int livesOffered_ = 3;
    int livesPrice_ = 2000;
    int coinsOffered_ = 2000;
    float moneyPrice_ = 10.f;
    PurchasePack offeredPack_;

    // Children, kept alive by the tree.
    engine::ui::Widget* coinSaleBG_ = nullptr;
    engine::ui::Widget* lifeSaleBG_ = nullptr;
    engine::ui::ImageView* coinImage_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    engine::ui::Text* description2_ = nullptr;
    engine::ui::Button* buyButton_ = nullptr;
    engine::ui::Button* closeButton_ = nullptr;
    engine::ui::Button* questButton_ = nullptr;
    CustomActivityIndicator* indicator_ = nullptr;
};
