/*
 * Shows what a bought crate or lives pack contained. After create(), initWithContents sets the
 * name, the picture for the crate kind and a view supplied by the pack itself; OK then closes the
 * popup without reporting back to the opener. Kinds start at −1, so the picture table is read with
 * an offset, and its length has to agree with the bounds that crateImageFor and initWithContents
 * check.
 */
#include "Menus/CratePurchaseSuccessPopup.h"

#include "RewardsAndPacks/PurchasePack.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace {
// By crate kind, from the mystery crate (−1) to the third lives pack (6).
const char* const kCrateImages[] = {
    "CratePurchaseSuccess/mysteryCrate.png",  "CratePurchaseSuccess/copperCrate.png",
    "CratePurchaseSuccess/silverCrate.png",   "CratePurchaseSuccess/goldCrate.png",
    "CratePurchaseSuccess/platinumCrate.png", "CratePurchaseSuccess/livesPack1.png",
    "CratePurchaseSuccess/livesPack2.png",    "CratePurchaseSuccess/livesPack3.png"};
// Kinds from this number up are lives packs, for which initWithContents hides the header.
constexpr int kFirstLivesPack = 4;
// Points between the description and the row of what the crate held.
constexpr float kRewardGap = 60.f;
}  // namespace

CratePurchaseSuccessPopup* CratePurchaseSuccessPopup::create() {
    return engine::createAutoreleased<CratePurchaseSuccessPopup>(
        [](CratePurchaseSuccessPopup* p) { return p->init(); });
}

engine::Scene* CratePurchaseSuccessPopup::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (CratePurchaseSuccessPopup* popup = create()) scene->addChild(popup);
    }
    return scene;
}

bool CratePurchaseSuccessPopup::init() {
    if (!ModalPopup::init()) return false;
    loadPanel(kLayoutFile);
    crateName_ = seek<engine::ui::Text>("crateName");
    header_ = seek<engine::ui::Text>("header");
    description_ = seek<engine::ui::Text>("description");
    crateImage_ = seek<engine::ui::ImageView>("crateImage");
    okButton_ = seek<engine::ui::Button>("okButton");
    if (okButton_)
        okButton_->addTouchEventListener(this, toucheventselector(CratePurchaseSuccessPopup::touchEvent));
    return true;
}

const char* CratePurchaseSuccessPopup::crateImageFor(int kind) {
    if (kind < kMysteryCrate || kind > kLastLivesPack) return "";
    // Shifts −1…6 to the indices 0…7: the mystery crate reads entry 0, and the first lives pack,
    // kind 4, reads entry 5.
    return kCrateImages[kind - kMysteryCrate];
}

void CratePurchaseSuccessPopup::initWithContents(const PurchasePack& pack, ItemsPackType packKind) {
    int kind = static_cast<int>(packKind);
    if (kind < kMysteryCrate || kind > kLastLivesPack) {
        ENGINE_LOG_ERROR("CratePurchaseSuccessPopup: no crate kind %d; showing the mystery crate", kind);
        kind = kMysteryCrate;
    }
    kind_ = kind;
    if (crateName_) crateName_->setString(pack.getPackName());
    if (crateImage_) crateImage_->loadTexture(crateImageFor(kind));
    if (header_) header_->setVisible(kind < kFirstLivesPack);

    // A second fill replaces the view of the first, which would otherwise stay on the panel
    // beneath the new one.
    if (rewardView_) rewardView_->removeFromParentAndCleanup(true);
    rewardView_ = pack.getSpriteOfMateriaRewardOnPurchaseComplete();
    engine::ui::Widget* panel = getPopupBG();
    // The view goes 60 points below the description's lower edge, which is taken as half its
    // height under its position: at y 400 and 100 high, that gives 290. Without a description, a
    // third of the panel's height serves instead.
    if (rewardView_ && panel) {
        // Centred under the description.
        const float below = description_ ? description_->getPositionY() -
                                               description_->getContentSize().height / 2 - kRewardGap
                                         : panel->getContentSize().height / 3;
        rewardView_->setPosition(panel->getContentSize().width / 2, below);
        panel->addChild(rewardView_, 2);
    } else {
        // With no panel to own the view its pointer is dropped, and getRewardView() returns null.
        rewardView_ = nullptr;
    }
}

void CratePurchaseSuccessPopup::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget || widget->getName() != "okButton") return;
    playButtonSound();
    closePopup();
}
