#pragma once

#include <array>

#include "Menus/ModalPopup.h"
#include "PrimaryRound/PowerupType.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

class Tutorial;

namespace engine {
class Scene;
}  // namespace engine

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

/// \brief The power-up shop laid over a round before it starts: the six power-ups for coins on two
/// pages, a rewarded video for free ones, and the button that starts the round.
///
/// Meteor strikes and extra time go into the player's stock and can be bought while the coins last;
/// the four tile power-ups are for this round only, once each, and reach the round scene as a bit mask
/// when the player leaves (bit type − 2). Like every popup it darkens the round beneath and keeps every
/// touch from it.
class PowerupPurchase : public ModalPopup {
public:
    /// \brief The screen's layout file.
    static constexpr const char* kLayoutFile = "PowerupPurchase/PowerupPurchaseScene.csb";
    /// \brief Pages of the page view, and power-ups a page holds at most.
    static constexpr int kPageCount = 2;
    static constexpr int kMaxPowerupsPerPage = 4;
    /// \brief Text under a locked power-up's button (its unlock level).
    static constexpr const char* kUnlockTextFormat = "Unlocks at level %d";
    /// \brief Analytics detail of every purchase made here.
    static constexpr const char* kAnalyticsDetail = "PowerUpPurchase";

    /// \brief The screen, built for the player's coins, level and stock; null when its layout gives no
    /// way to leave (a broken pack), so that the round goes on without it.
    static PowerupPurchase* create();
    /// \brief A scene holding one purchase screen.
    static engine::Scene* createScene();

    bool init() override;
    ~PowerupPurchase() override;

    /// \brief Reads the six prices from the catalogue.
    void initPowerupPrice();
    /// \brief Backdrop, layout, pages, buttons, locks, counts and the power-up tutorial.
    void initBGElements();
    /// \brief The skip, arrow, video and buy buttons; only a finished touch counts. The video is the
    /// second network's: its meteors show on the screen when they are paid.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief A page turned: the arrows follow.
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
    /// \brief Shows the player's coins and the meteor and extra-time stock.
    void updateCoinsAndPowerupCount();
    /// \brief Per frame: the counts follow the record when something else changed it (coins bought
    /// through the coin shop's offer on top).
    void update(float dt) override;
    /// \brief Hands what was bought to the round and takes the screen away.
    void ResumGame();

    /// \brief A buy button pressed: buys `type` when its page is in view, it is open to the player and
    /// the coins reach; offers coins when they do not. True when it was bought.
    bool buyPowerup(PowerupType type);

    /// \brief The page (0 or 1) that shows `type`.
    static int pageOfType(PowerupType type);

    int getPrice(PowerupType type) const;
    /// \brief Bit type − 2 for each tile power-up bought here.
    int getBoughtMask() const { return boughtMask_; }
    engine::ui::PageView* getPageView() const { return pageView_; }
    engine::ui::Text* getCoinText() const { return coinText_; }
    engine::ui::Button* getBuyButton(PowerupType type) const;
    engine::ui::Button* getSkipButton() const { return skipButton_; }
    engine::ui::Button* getLeftButton() const { return leftButton_; }
    engine::ui::Button* getRightButton() const { return rightButton_; }
    engine::ui::Button* getVideoButton() const { return videoButton_; }
    /// \brief The power-up tutorial shown on this screen, while it is up.
    Tutorial* getTutorial() const;
    /// \brief True once the player has left for the round.
    bool isDismissed() const { return dismissed_; }

protected:
    PowerupPurchase() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void initPowerupWindow(PowerupType type);
    void updateArrows();
    void scrollBy(int pages);
    void showTutorial();
    static void givePowerup(PowerupType type);

    std::array<int, kPowerupTypeCount> prices_{};
    std::array<engine::ui::Button*, kPowerupTypeCount> buyButtons_{};
    std::array<engine::ui::Text*, kPowerupTypeCount> countTexts_{};
    int boughtMask_ = 0;
    // What the counts show, so a change made elsewhere is noticed.
    int shownCoins_ = -1;
    int shownBombs_ = -1;
    int shownTimers_ = -1;
    bool dismissed_ = false;
    bool videoRegistered_ = false;

    // Children, kept alive by the tree.
    engine::ui::PageView* pageView_ = nullptr;
    engine::ui::Text* coinText_ = nullptr;
    engine::ui::Button* skipButton_ = nullptr;
    engine::ui::Button* leftButton_ = nullptr;
    engine::ui::Button* rightButton_ = nullptr;
    engine::ui::Button* videoButton_ = nullptr;
    engine::WeakPtr<Tutorial> tutorial_;
};
