#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Player/QuestStage.h"
#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Scene;
class Sprite;
}  // namespace engine

namespace engine::ui {
class Button;
class CheckBox;
}  // namespace engine::ui

/// \brief What a locked island shows, over the darkened menu: Vezed the dragon explaining what opens its
/// world (the selected stage) — a check list of the level to reach and the general to defeat, each ticked
/// once done — and, for the first five worlds, a coin button that opens the world at once.
///
/// Create it, call `initWithCharacter()` and add it over the menu. Every touch is the popup's while it
/// is up; one that ends outside the message box closes it without buying. A purchase runs the
/// purchase callback, then the popup goes.
class WorldUnlockPopup : public engine::Layer {
public:
    static constexpr const char* kAtlas = "GameplayTextures/TutorialTextures.plist";
    static constexpr const char* kBoxFrame = "Tutorials/VezedBox.png";
    static constexpr const char* kDragonFrames = "Tutorials/VezedFlyAnim/VezedDragonAnim00%02d.png";
    static constexpr const char* kEyeFrames = "Tutorials/VezedEyeAnim/VezedDragonEyeAnim00%02d.png";
    static constexpr const char* kBlastFrames = "Tutorials/BlastAnim/BlastAnim00%02d.png";
    static constexpr const char* kFont = "Fonts/vecna/Vecna.ttf";
    /// \brief What darkens the menu under the popup, and how much.
    static constexpr const char* kShadeImage = "Common/blackBG.png";
    static constexpr int kShadeOpacity = 200;
    static constexpr const char* kShadeName = "popupShade";
    static constexpr const char* kCheckBoxImage = "PauseMenu/checkbox.png";
    static constexpr const char* kCheckMarkImage = "PauseMenu/checkmark.png";
    static constexpr const char* kSeparatorImage = "Common/lineGraphic.png";
    static constexpr const char* kBuyNormal = "PurchaseScene/buyBtnWithCoin_0.png";
    static constexpr const char* kBuyPressed = "PurchaseScene/buyBtnWithCoin_1.png";
    static constexpr const char* kTitleText = "To Unlock this world:";
    static constexpr const char* kLevelFormat = "Reach Level %d";
    static constexpr const char* kGeneralFormat = "Defeat %s";
    static constexpr const char* kUnlockForText = "Unlock For ";
    static constexpr const char* kPriceFormat = "%d";
    /// \brief Worlds below this one can be bought from the popup.
    static constexpr int kFirstWorldNotForSale = 5;
    /// \brief Names of the popup's parts, for tests and the autoplay.
    static constexpr const char* kBoxName = "messageBox";
    static constexpr const char* kTitleName = "title";
    static constexpr const char* kLevelCheckName = "levelCheckBox";
    static constexpr const char* kGeneralCheckName = "generalCheckBox";
    static constexpr const char* kLevelTextName = "levelText";
    static constexpr const char* kGeneralTextName = "generalText";
    static constexpr const char* kSeparatorName = "separator";
    static constexpr const char* kUnlockForName = "unlockForText";
    static constexpr const char* kBuyButtonName = "buyButton";
    static constexpr const char* kDragonName = "dragon";
    static constexpr const char* kEyeName = "dragonEye";
    static constexpr const char* kBlastName = "blast";

    /// \brief A popup with nothing on it yet (`initWithCharacter` builds it).
    static WorldUnlockPopup* create();
    /// \brief A scene holding one popup, built.
    static engine::Scene* createScene();
    bool init() override;
    ~WorldUnlockPopup() override;
    void onEnter() override;
    void onExit() override;

    /// \brief The popup that came on screen last and is still there, or null.
    static WorldUnlockPopup* getShown();

    /// \brief Builds the popup for the selected stage: Vezed, the message box rising into view, its
    /// check list and coin button, and the touch handling.
    void initWithCharacter();
    /// \brief The message box's contents (part of `initWithCharacter`).
    void initMessageBox();
    /// \brief The listener that keeps every touch and closes the popup on one outside the box.
    void addTouchEvents();
    /// \brief Who hears that the world was bought (the target is held weakly).
    void purchaseBtnCallback(engine::Ref* target, engine::SEL_CallFunc selector);
    /// \brief The coin button, on the ended touch.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief Takes the popup away.
    void dismissPopup();

    const std::vector<int>& getUnlockLevel() const { return unlockLevel_; }
    void setUnlockLevel(std::vector<int> levels) { unlockLevel_ = std::move(levels); }
    const std::vector<int>& getUnlockPrice() const { return unlockPrice_; }
    void setUnlockPrice(std::vector<int> prices) { unlockPrice_ = std::move(prices); }

    /// \brief The world the popup is about, and its price and level (from the lists).
    QuestStage getWorld() const { return world_; }
    int getPrice() const;
    int getLevel() const;
    /// \brief True once the world has been bought here.
    bool isPurchased() const { return purchased_; }
    engine::Sprite* getMessageBox() const { return box_; }
    engine::ui::CheckBox* getLevelCheckBox() const { return levelCheck_; }
    engine::ui::CheckBox* getGeneralCheckBox() const { return generalCheck_; }
    engine::Label* getTitle() const { return title_; }
    engine::Label* getLevelText() const { return levelText_; }
    engine::Label* getGeneralText() const { return generalText_; }
    engine::Label* getUnlockForText() const { return unlockForText_; }
    engine::Sprite* getSeparator() const { return separator_; }
    /// \brief The coin button, or null for a world not for sale here.
    engine::ui::Button* getBuyButton() const { return buyButton_; }
    engine::Sprite* getDragon() const { return dragon_; }

protected:
    WorldUnlockPopup() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void addShade();
    void initDragon();
    void buyWorld();
    engine::Label* addLabel(const char* text, float size);
    engine::ui::CheckBox* addCheckRow(float y, bool ticked, const std::string& text, const char* checkName,
                                      const char* textName, engine::Label** label);

    QuestStage world_ = kQuestStageWorld1;
    std::vector<int> unlockPrice_;
    std::vector<int> unlockLevel_;
    engine::CallbackPair<engine::SEL_CallFunc> purchaseCallback_;
    bool purchased_ = false;
    bool dismissed_ = false;
    bool built_ = false;

    // Children, kept alive by the tree.
    engine::Sprite* box_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::ui::CheckBox* levelCheck_ = nullptr;
    engine::ui::CheckBox* generalCheck_ = nullptr;
    engine::Label* levelText_ = nullptr;
    engine::Label* generalText_ = nullptr;
    engine::Sprite* separator_ = nullptr;
    engine::Label* unlockForText_ = nullptr;
    engine::ui::Button* buyButton_ = nullptr;
    engine::Sprite* dragon_ = nullptr;
    engine::Sprite* eye_ = nullptr;
    engine::Sprite* blast_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
