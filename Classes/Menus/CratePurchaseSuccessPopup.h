#pragma once

#include <string>

#include "Menus/ModalPopup.h"
#include "RewardsAndPacks/ItemsPackType.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

class PurchasePack;

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

/// \brief What a crate bought in the item store held: the crate's name and picture, and below the
/// description the pack's own view of what it granted. OK takes it away.
///
/// Crate kinds (`ItemsPackType` values, and beyond): −1 the special offer's mystery crate, 0–3 copper,
/// silver, gold and platinum crates, 4–6 the three lives packs (which show no header).
class CratePurchaseSuccessPopup : public ModalPopup {
public:
    static constexpr const char* kLayoutFile = "CratePurchaseSuccess/CratePurchaseSuccess.csb";
    /// \brief The lowest and highest crate kinds.
    static constexpr int kMysteryCrate = -1;
    static constexpr int kLastLivesPack = 6;

    static CratePurchaseSuccessPopup* create();
    static engine::Scene* createScene();
    bool init() override;

    /// \brief The picture of crate `kind`; "" for a kind outside −1…6.
    static const char* crateImageFor(int kind);
    /// \brief Fills the popup for `pack`, bought as crate `kind`: its name, the crate's picture, the
    /// header unless it is a lives pack, and below the description the pack's view of what it granted.
    /// An unknown kind shows the mystery crate.
    void initWithContents(const PurchasePack& pack, ItemsPackType kind);

    /// \brief OK, on the ended touch.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::Text* getCrateName() const { return crateName_; }
    engine::ui::Text* getHeader() const { return header_; }
    engine::ui::Text* getDescription() const { return description_; }
    engine::ui::ImageView* getCrateImage() const { return crateImage_; }
    engine::ui::Button* getOkButton() const { return okButton_; }
    int getCrateKind() const { return kind_; }
    /// \brief The pack's view of what it granted, or null.
    engine::Node* getRewardView() const { return rewardView_; }

protected:
    CratePurchaseSuccessPopup() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    int kind_ = kMysteryCrate;
    engine::Node* rewardView_ = nullptr;
    // Children, kept alive by the tree.
    engine::ui::Text* crateName_ = nullptr;
    engine::ui::Text* header_ = nullptr;
    engine::ui::Text* description_ = nullptr;
    engine::ui::ImageView* crateImage_ = nullptr;
    engine::ui::Button* okButton_ = nullptr;
};
