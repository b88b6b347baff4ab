#pragma once

#include "Menus/ModalPopup.h"
#include "Player/QuestStage.h"
#include "engine/core/Callback.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

namespace engine::ui {
class Button;
class ImageView;
}  // namespace engine::ui

/// \brief What a locked island of the last two worlds shows once the world before it is open: the
/// world's picture and a coin button that opens it at once, over the darkened menu.
///
/// Create it, call `initContentsForWorld` and add it over the menu. The close button leaves without
/// buying; a purchase runs the purchase callback, then the screen goes.
class WorldNewUnlock : public ModalPopup {
public:
    static constexpr const char* kLayoutFile = "WorldNewUnlock/WorldNewUnlock.csb";
    /// \brief The world's picture, numbered from 1.
    static constexpr const char* kWorldImageFormat = "WorldNewUnlock/world%d.png";
    static constexpr const char* kPriceFormat = "%d";
    /// \brief The panel is drawn for a screen this tall and shrinks on a shorter one.
    static constexpr float kDesignHeight = 1136.f;

    static WorldNewUnlock* create();
    /// \brief A scene holding one screen, for world `world`.
    static engine::Scene* createScene(QuestStage world);
    bool init() override;

    /// \brief The shade, the layout and its parts, the buttons wired.
    void initBGElements();
    /// \brief Shows `world`'s picture and its price on the coin button.
    void initContentsForWorld(QuestStage world);
    /// \brief Who hears that the world was bought (the target is held weakly).
    void purchaseBtnCallback(engine::Ref* target, engine::SEL_CallFunc selector);
    /// \brief The close and coin buttons, on the ended touch.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief The world bought (its coins already taken): reported, recorded, saved, then the screen
    /// goes through `dismissPopupOnUnlock`.
    void unlockWorld();
    /// \brief Tells the opener and takes the screen away.
    void dismissPopupOnUnlock();

    QuestStage getWorld() const { return world_; }
    int getPrice() const { return price_; }
    bool isPurchased() const { return purchased_; }
    engine::ui::ImageView* getWorldImage() const { return worldImage_; }
    engine::ui::Button* getCoinButton() const { return coinButton_; }
    engine::ui::Button* getCloseButton() const { return closeButton_; }

protected:
    WorldNewUnlock() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    QuestStage world_ = kQuestStageWorld6;
    int price_ = 0;
    bool hasWorld_ = false;
    bool purchased_ = false;
    bool dismissed_ = false;
    engine::CallbackPair<engine::SEL_CallFunc> purchaseCallback_;

    // Children, kept alive by the tree.
    engine::ui::ImageView* worldImage_ = nullptr;
    engine::ui::Button* coinButton_ = nullptr;
    engine::ui::Button* closeButton_ = nullptr;
};
