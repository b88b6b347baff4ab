// The item store. Sections: creation · building (layout, offers, items, store rows) · HUD · tabs and
// buttons · buying crates · buying store packs · leaving.

#include "Menus/PurchaseScene2.h"

#include <cmath>
#include <cstdio>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/CratePurchaseSuccessPopup.h"
#include "Menus/MenuScene.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "PrimaryRound/HUD.h"
#include "RewardsAndPacks/ChartboostHelper.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/CustomActivityIndicator.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr const char* kButtonSound = "SFX/buttonPress.wav";
constexpr const char* kPurchaseSound = "SFX/purchaseSFX.wav";
constexpr const char* kTitleFont = "Fonts/vecna/Vecna.ttf";
constexpr const char* kTextFont = "Fonts/TC_Regular.TTF";
constexpr const char* kVideoNormal = "PowerupPurchase/videoBtnNormal.png";
constexpr const char* kVideoPressed = "PowerupPurchase/videoBtnSelected.png";
constexpr const char* kVideoDisabled = "PowerupPurchase/videoBtnDisabled.png";
constexpr const char* kGreenNormal = "Buttons/greenButton_0.png";
constexpr const char* kGreenPressed = "Buttons/greenButton_1.png";
constexpr const char* kGreenDisabled = "Buttons/greenButton_2.png";
constexpr const char* kCoinNormal = "PurchaseScene/buyBtnWithCoin_0.png";
constexpr const char* kCoinPressed = "PurchaseScene/buyBtnWithCoin_1.png";
constexpr const char* kCoinDisabled = "PurchaseScene/buyBtnWithCoin_2.png";
constexpr const char* kSpecialImage = "PurchaseScene/special1.png";
constexpr const char* kRowImage = "PurchaseScene/scrollBox.png";
constexpr const char* kItemImage = "PurchaseScene/item%d.png";
constexpr const char* kPackIcon = "PurchaseScene/packIcon%d.png";
constexpr const char* kCoinsText = "%d Coins";
// Two decimals are kept whatever the price, so 4.99 reads "$4.99" and 5 reads "$5.00". Crate
// prices do not use this; they are shown as whole coins.
constexpr const char* kPriceFormat = "$%0.2f";

// The layout is drawn for a screen 1,136 points tall.
constexpr float kDesignHeight = 1136.f;
constexpr float kVideoTextSize = 38.f;
constexpr float kVideoTitleSize = 30.f;
constexpr float kBuyTitleSize = 42.f;
constexpr float kSpecialNameSize = 38.f;
constexpr float kSpecialNameWidth = 400.f;
constexpr float kRowNameSize = 34.f;
constexpr float kRowCoinsSize = 34.f;
const engine::Color3B kNameColour(255, 214, 102);

// Where things sit in a row (728 × 160) and in the two offer boxes, in their own points.
constexpr float kRowPictureX = 85.f;
// Labels start here and run to the right. In a 160-point row the picture is at most 160 − 2 × 16 =
// 128 points wide, so centred at x 85 it reaches to 149 and leaves 16 points before the text.
constexpr float kRowTextX = 165.f;
constexpr float kRowButtonX = 598.f;
constexpr float kSpecialPictureX = 75.f;
constexpr float kSpecialTextX = 150.f;
constexpr float kSpecialButtonX = 635.f;
// Margin between a part and the edge of its box. Pictures subtract it twice from the box height,
// once for the top and once for the bottom.
constexpr float kEdgeGap = 16.f;
constexpr float kRowTextGap = 8.f;
constexpr float kStoreTitleSize = 36.f;
// Names of the parts of a row or an offer, beside its buy button's.
constexpr const char* kPictureName = "picture";
constexpr const char* kNameName = "name";
constexpr const char* kPreviewName = "preview";
constexpr const char* kCoinsName = "coins";
constexpr const char* kQuestionName = "question";

// Over the lists: the HUD, then the activity indicator, then popups.
constexpr int kHudZ = 30;
constexpr int kIndicatorZ = 40;
constexpr int kPopupZ = 50;

// Looks a part of the layout up by its name and type. Users of the result test it for null before
// touching it.
template <typename T>
T* seekChild(engine::Node* root, const char* name) {
    return engine::ui::Helper::seekWidgetOfType<T>(root, name, PurchaseScene2::kLayoutFile);
}

// The anchor decides which point of the text sits at `at`: (0, 1) pins the top left corner, so a
// longer name extends right and down, while (0.5, 0.5) centres the text there. Returns null when
// the label cannot be made, and callers then leave that text out.
engine::Label* makeLabel(const std::string& text, const char* font, float size, engine::Vec2 anchor,
                         engine::Vec2 at, const engine::Color3B& colour = engine::Color3B::WHITE) {
    engine::Label* label = engine::Label::createWithTTF(text, font, size);
    if (!label) return nullptr;
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setColor(colour);
    return label;
}

// A picture `file` fitted into a square of `side` points, centred at `at`.
engine::Sprite* makePicture(const std::string& file, float side, engine::Vec2 at) {
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) return nullptr;
    const engine::Size art = picture->getContentSize();
    // Only shrinks, and by the longer side so that the proportions hold: 256 × 128 in a square of
    // 128 gets scale 0.5 and shows as 128 × 64. Art that already fits keeps its own size.
    if (art.width > side || art.height > side) picture->setScale(side / std::fmax(art.width, art.height));
    picture->setPosition(at);
    return picture;
}

// Which number a button name carries after `prefix` ("buyItem12" → 12); 0 when it carries none.
int numberAfter(const std::string& name, const char* prefix) {
    const std::string head(prefix);
    // A name that is just the prefix has no digits to read and counts as carrying no number.
    if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) return 0;
    int number = 0;
    for (size_t i = head.size(); i < name.size(); ++i) {
        // One character that is not a digit rejects the whole name, so a "12x" ending gives 0, not
        // 12. The size test comes before the multiplication: from at most 100000 the next step
        // reaches at most 1000009, which keeps `number` well within an int.
        if (name[i] < '0' || name[i] > '9' || number > 100000) return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// A crate's coin price as the player pays it.
int coinPrice(const PurchasePack& pack) {
    // The button title, the check against the player's coins and the amount taken all go through
    // this rounding, so they cannot disagree. A price of 499.6 becomes 500 in all three places.
    return static_cast<int>(std::lround(pack.getPackPrice()));
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------------------

engine::Scene* PurchaseScene2::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        // If the store cannot be created the scene is still returned, just empty, so a non-null
        // scene is no proof that the store is in it.
        if (PurchaseScene2* store = create()) scene->addChild(store);
    }
    return scene;
}

PurchaseScene2* PurchaseScene2::create() {
    return engine::createAutoreleased<PurchaseScene2>([](PurchaseScene2* s) { return s->init(); });
}

// Only the base layer can make this fail. A layout that does not load still ends in true, because
// the HUD, with its way back to the menu, is set up after it regardless.
bool PurchaseScene2::init() {
    if (!engine::Layer::init()) return false;
    initBGElements();
    initHUD();
    return true;
}

void PurchaseScene2::onExit() {
    // The HUD is shared and was handed this layer together with a callback into it, so the link is
    // dropped while the layer still exists, before the base class finishes the exit.
    if (hud_) hud_->detachFrom(this);
    engine::Layer::onExit();
}

engine::ui::Widget* PurchaseScene2::getSpecialOfferHolder(int number) const {
    // Holders are numbered from 1, as in the layout's names; any other number gives null.
    return number == 1 ? specialOfferHolder1_ : number == 2 ? specialOfferHolder2_ : nullptr;
}

// The counterpart of numberAfter(): the number put behind the prefix here is what touchEvent()
// reads back. Numbers start at 1 because 0 means "no number" there, so the pack at index 0 gets
// the button numbered 1.
std::string PurchaseScene2::buyButtonName(const char* prefix, int number) {
    return engine::stringFormat("%s%d", prefix, number);
}

CustomActivityIndicator* PurchaseScene2::getActivityIndicator() const {
    // Empty again once stopWaiting() has run, so outside a store purchase there is nothing to
    // return.
    return indicator_.get();
}

engine::ui::Button* PurchaseScene2::getBuyButton(const std::string& name) const {
    // Searches the buttons that makeBuyButton() registered. The video button is built separately
    // and is not among them; it is kept in its own pointer.
    for (engine::ui::Button* button : buyButtons_)
        if (button->getName() == name) return button;
    return nullptr;
}

// ---- building -----------------------------------------------------------------------------------------

void PurchaseScene2::initBGElements() {
    root_ = engine::ui::LayoutLoader::createNode(kLayoutFile);
    if (!root_) {
        ENGINE_LOG_ERROR("PurchaseScene2: %s could not be loaded; the store shows only its HUD", kLayoutFile);
        // An empty node stands in for the layout, so the lookups and the loop over the root's
        // children below still have something to work on.
        root_ = engine::Node::create();
    }
    addChild(root_);
    // Must come before the listeners, the resizing and the three tab builders, which all work
    // through the pointers filled in here.
    lookUpChildren();
    for (engine::ui::Button* tab : {itemsButton_, storeButton_}) {
        if (tab) tab->addTouchEventListener(this, toucheventselector(PurchaseScene2::touchEvent));
    }

    // The layout was drawn for a 1136-point screen: every part keeps its share of the height, the lists
    // grow with it (before their rows are laid in) and the backgrounds stretch to fill it.
    const float factor = engine::Director::getInstance()->getVisibleSize().height / kDesignHeight;
    for (engine::ui::ScrollView* list : {itemScrollView_, storeScrollView_}) {
        if (!list) continue;
        const engine::Size size = list->getContentSize();
        // Only the height changes. On a screen 1280 points tall the factor is about 1.127, so a
        // list 600 points high becomes 676 after rounding down to whole points.
        list->setContentSize(engine::Size(size.width, std::floor(size.height * factor)));
    }
    // The builders fill the pack lists as well as the screen. This one has to run before
    // enableItemsTab(), which looks at whether a special offer was stored to decide if its box is
    // shown.
    initSpecialItemsTabs();
    initItemsTabs();
    initStoreTabs();
    // Moves the root's direct children only. Rows and offer parts are children of the lists and
    // holders, so they travel with their parent and are not shifted a second time.
    for (engine::Node* child : root_->getChildren()) child->setPositionY(child->getPositionY() * factor);
    for (engine::ui::Widget* background : {itemsBG_, storeBG_}) {
        // The layout's own vertical scale is multiplied, not replaced, so a background that was
        // already stretched keeps its proportion to the screen.
        if (background) background->setScaleY(background->getScaleY() * factor);
    }
    // Comes last because it switches visibility on the finished parts; the store opens on the
    // crates.
    enableItemsTab();
}

void PurchaseScene2::lookUpChildren() {
    itemsBG_ = seekChild<engine::ui::Widget>(root_, "itemsBG");
    storeBG_ = seekChild<engine::ui::Widget>(root_, "storeBG");
    itemsButton_ = seekChild<engine::ui::Button>(root_, "itemsButton");
    storeButton_ = seekChild<engine::ui::Button>(root_, "storeButton");
    itemScrollView_ = seekChild<engine::ui::ScrollView>(root_, "itemScrollView");
    storeScrollView_ = seekChild<engine::ui::ScrollView>(root_, "storeScrollView");
    specialOfferHolder1_ = seekChild<engine::ui::Widget>(root_, "specialOfferHolder1");
    specialOfferHolder2_ = seekChild<engine::ui::Widget>(root_, "specialOfferHolder2");
}

// Stores a copy of the pack in the list for its type and returns a reference to that copy. The
// reference lasts only until the next pack is added to the same list, since the vector may then
// move its elements. Crates have their stones drawn here, so this must happen before their preview
// picture is made.
PurchasePack& PurchaseScene2::initPurchasePack(PackType type, const PurchasePack& pack) {
    std::vector<PurchasePack>& list = type == kPackTypeSpecialOffer ? specialOffers_
                                      : type == kPackTypeItem       ? items_
                                                                    : storePacks_;
    // The position in the list is what buy buttons refer to, as their number minus one, so packs
    // have to be added in the order their buttons are numbered.
    list.push_back(pack);
    PurchasePack& copy = list.back();
    // A crate's stones are drawn now, once for this visit; the row shows and grants exactly these.
    if (type != kPackTypeStore) copy.addRandomMateria(copy.getRandomRareMateriaCount());
    return copy;
}

// Builds a buy button and registers it for getBuyButton(), but does not place it: the caller sets
// its position and adds it to a row or holder. All of these buttons share one touch handler, which
// tells them apart by `name` alone, so the name must come from buyButtonName() with a prefix that
// handler knows.
engine::ui::Button* PurchaseScene2::makeBuyButton(const char* normal, const char* pressed,
                                                  const char* disabled, const std::string& title,
                                                  const std::string& name) {
    engine::ui::Button* button = engine::ui::Button::create(normal, pressed, disabled);
    if (!button) return nullptr;
    button->setName(name);
    button->setTitleFontName(kTitleFont);
    button->setTitleFontSize(kBuyTitleSize);
    button->setTitleText(title);
    button->setPressedActionEnabled(true);
    button->addTouchEventListener(this, toucheventselector(PurchaseScene2::touchEvent));
    buyButtons_.push_back(button);
    return button;
}

void PurchaseScene2::initSpecialItemsTabs() {
    if (engine::ui::Widget* holder = specialOfferHolder1_) {
        const engine::Size box = holder->getContentSize();
        engine::ui::Button* video = engine::ui::Button::create(kVideoNormal, kVideoPressed, kVideoDisabled);
        if (video) {
            video->setName(kVideoButtonName);
            video->setTitleFontName(kTitleFont);
            video->setTitleFontSize(kVideoTitleSize);
            video->setTitleColor(engine::Color3B::BLACK);
            video->setTitleText(kVideoTitle);
            video->setPressedActionEnabled(true);
            video->addTouchEventListener(this, toucheventselector(PurchaseScene2::touchEvent));
            // Half the button's height is added to the gap so that its lower edge, not its centre,
            // stays 16 points above the bottom of the box.
            video->setPosition(box.width / 2, kEdgeGap + video->getContentSize().height / 2);
            holder->addChild(video);
            videoButton_ = video;
        }
        // The question stands above its button.
        const float buttonTop = video ? video->getPositionY() + video->getContentSize().height / 2 : 0.f;
        // The question is centred between the button's top and the top of the box. In a box 200
        // high with a button 80 high, the button is centred at 56 and ends at 96, so the text sits
        // at (96 + 200) / 2 = 148. Without a button the lower bound is 0 and the text is centred
        // in the whole box.
        if (engine::Label* question =
                makeLabel(kVideoText, kTitleFont, kVideoTextSize, engine::Vec2(0.5f, 0.5f),
                          engine::Vec2(box.width / 2, (buttonTop + box.height) / 2))) {
            question->setName(kQuestionName);
            holder->addChild(question);
        }
    }

    std::vector<PurchasePack>& crates = IAPHelper::getInstance()->getCoinPurchasePackVector();
    engine::ui::Widget* holder = specialOfferHolder2_;
    if (crates.empty()) {
        ENGINE_LOG_ERROR("PurchaseScene2: the tuning data sells no crates; there is no special crate");
        // Hiding it here is not enough for later: enableItemsTab() turns both holders on each
        // time, and hides this one again because the special offer list stayed empty.
        if (holder) holder->setVisible(false);
        return;
    }
    // The last crate in the catalogue is the special one; initItemsTabs() leaves it out of the
    // ordinary rows. It is stored before the holder is tested, so the offer list is filled even if
    // the layout has no box for it.
    const PurchasePack& special = initPurchasePack(kPackTypeSpecialOffer, crates.back());
    if (!holder) return;
    const engine::Size box = holder->getContentSize();
    const float middle = box.height / 2;
    // The number 1 leads back to index 0 of the special offers, the one entry that list holds.
    if (engine::ui::Button* buy =
            makeBuyButton(kGreenNormal, kGreenPressed, kGreenDisabled, std::to_string(coinPrice(special)),
                          buyButtonName(kSpecialButtonPrefix, 1))) {
        buy->setPosition(kSpecialButtonX, middle);
        holder->addChild(buy);
    }
    if (engine::Sprite* picture =
            makePicture(kSpecialImage, box.height - 2 * kEdgeGap, engine::Vec2(kSpecialPictureX, middle))) {
        picture->setName(kPictureName);
        holder->addChild(picture);
    }
    if (engine::Label* name =
            makeLabel(special.getPackName(), kTitleFont, kSpecialNameSize, engine::Vec2(0.f, 1.f),
                      engine::Vec2(kSpecialTextX, box.height - kEdgeGap), kNameColour)) {
        // Limits the name to 400 points, so from its start at 150 it ends by 550, left of the buy
        // button's centre at 635.
        name->setDimensions(kSpecialNameWidth, 0.f);
        name->setName(kNameName);
        holder->addChild(name);
    }
    // Made from the stored copy, whose stones were drawn when it was added, so the picture shows
    // the same stones the purchase grants.
    if (engine::Node* preview = special.getSpriteOfMateriaReward()) {
        preview->setPosition(kSpecialTextX, kEdgeGap + preview->getContentSize().height / 2);
        preview->setName(kPreviewName);
        holder->addChild(preview);
    }
}

engine::Node* PurchaseScene2::makeRow(engine::ui::ScrollView* list, int row, float innerHeight) {
    engine::Sprite* box = engine::Sprite::create(kRowImage);
    if (!box) return nullptr;
    // Rows are laid from the top down while y grows upwards, and the extra half step puts the
    // centre in the middle of the row's slot. With a step of 100 and an inner height of 500, row 0
    // is centred at 450 and row 1 at 350.
    box->setPosition(list->getContentSize().width / 2, innerHeight - kRowStep * (row + 0.5f));
    // The row is already in the list when it is returned; callers only add parts to it.
    list->addChild(box);
    return box;
}

void PurchaseScene2::initItemsTabs() {
    const std::vector<PurchasePack>& crates = IAPHelper::getInstance()->getCoinPurchasePackVector();
    // The last crate is the special one.
    const int rows = crates.empty() ? 0 : static_cast<int>(crates.size()) - 1;
    // The packs are stored before the list is looked at, so they exist even when the layout has no
    // scroll view. With six crates, indexes 0 to 4 become rows and the sixth is left to the
    // special offer; with none, the row count is 0 rather than −1.
    for (int k = 0; k < rows; ++k) initPurchasePack(kPackTypeItem, crates[k]);
    engine::ui::ScrollView* list = itemScrollView_;
    if (!list) return;
    list->setInnerContainerSize(engine::Size(list->getContentSize().width, kRowStep * rows));
    // Read back instead of reusing the height just asked for, because rows hang from the real top
    // of the container, and a scroll view may keep its content at least as tall as its window.
    const float inner = list->getInnerContainerSize().height;
    for (int k = 0; k < rows; ++k) {
        // Holding a reference is fine in this second loop, as the first one has finished adding to
        // the list and its elements no longer move.
        const PurchasePack& crate = items_[k];
        engine::Node* row = makeRow(list, k, inner);
        // A row whose picture fails is skipped, but the others keep their places and numbers,
        // since both come from `k` and not from a count of rows made.
        if (!row) continue;
        const float middle = row->getContentSize().height / 2;
        // Picture files and button numbers both start at 1, so the crate at index 0 gets item
        // picture 1 and button number 1.
        if (engine::ui::Button* buy =
                makeBuyButton(kCoinNormal, kCoinPressed, kCoinDisabled, std::to_string(coinPrice(crate)),
                              buyButtonName(kItemButtonPrefix, k + 1))) {
            buy->setPosition(kRowButtonX, middle);
            row->addChild(buy);
        }
        if (engine::Sprite* picture = makePicture(engine::stringFormat(kItemImage, k + 1),
                                                  row->getContentSize().height - 2 * kEdgeGap,
                                                  engine::Vec2(kRowPictureX, middle))) {
            picture->setName(kPictureName);
            row->addChild(picture);
        }
        if (engine::Label* name =
                makeLabel(crate.getPackName(), kTitleFont, kRowNameSize, engine::Vec2(0.f, 1.f),
                          engine::Vec2(kRowTextX, row->getContentSize().height - kRowTextGap), kNameColour)) {
            name->setName(kNameName);
            row->addChild(name);
        }
        if (engine::Node* preview = crate.getSpriteOfMateriaReward()) {
            // The preview's lower edge is kept half a text gap, 4 points, above the row's bottom,
            // to leave room for the name that hangs from the top.
            preview->setPosition(kRowTextX, kRowTextGap / 2 + preview->getContentSize().height / 2);
            preview->setName(kPreviewName);
            row->addChild(preview);
        }
    }
}

void PurchaseScene2::initStoreTabs() {
    IAPHelper* catalogue = IAPHelper::getInstance();
    const int available = static_cast<int>(catalogue->getIapPurchasePackVector().size());
    if (available < kStoreRows)
        ENGINE_LOG_ERROR(
            "PurchaseScene2: the tuning data sells %d store packs, the store shows %d; "
            "showing what there is",
            available, kStoreRows);
    // Never asks the catalogue for a pack beyond what it has: with two packs available, two rows
    // are built and the rest of the list stays empty.
    const int rows = available < kStoreRows ? available : kStoreRows;
    // The loop counter doubles as the pack's enum value, so rows appear in the order of that enum.
    // That same order ties each row to its icon file and button number.
    for (int i = 0; i < rows; ++i)
        initPurchasePack(kPackTypeStore, catalogue->getIAPPurchasePack(static_cast<IAPPacks>(i)));
    engine::ui::ScrollView* list = storeScrollView_;
    if (!list) return;
    // The height is fixed and does not depend on how many packs there are. Rows are counted from
    // the top, so missing ones leave space at the bottom.
    list->setInnerContainerSize(engine::Size(list->getContentSize().width, kStoreListHeight));
    const float inner = list->getInnerContainerSize().height;
    for (int i = 0; i < rows; ++i) {
        const PurchasePack& pack = storePacks_[i];
        engine::Node* row = makeRow(list, i, inner);
        if (!row) continue;
        const engine::Size box = row->getContentSize();
        char price[32];
        // The write is bounded by the buffer, so a longer text would be cut at 31 characters and
        // still be terminated.
        std::snprintf(price, sizeof price, kPriceFormat, static_cast<double>(pack.getPackPrice()));
        if (engine::ui::Button* buy = makeBuyButton(kGreenNormal, kGreenPressed, kGreenDisabled, price,
                                                    buyButtonName(kStoreButtonPrefix, i + 1))) {
            // Replaces the 42-point title size that makeBuyButton() gives with 36 points for the
            // dollar prices.
            buy->setTitleFontSize(kStoreTitleSize);
            buy->setPosition(kRowButtonX, box.height / 2);
            row->addChild(buy);
        }
        if (engine::Sprite* icon =
                makePicture(engine::stringFormat(kPackIcon, i + 1), box.height - 2 * kEdgeGap,
                            engine::Vec2(kRowPictureX, box.height / 2))) {
            icon->setName(kPictureName);
            row->addChild(icon);
        }
        // Name and coins share the left edge and are centred at 68% and 30% of the row's height;
        // in a 160-point row that is about 109 and 48.
        if (engine::Label* name =
                makeLabel(pack.getPackName(), kTitleFont, kRowNameSize, engine::Vec2(0.f, 0.5f),
                          engine::Vec2(kRowTextX, box.height * 0.68f), kNameColour)) {
            name->setName(kNameName);
            row->addChild(name);
        }
        if (engine::Label* coins =
                makeLabel(engine::stringFormat(kCoinsText, pack.getCoinReward()), kTextFont, kRowCoinsSize,
                          engine::Vec2(0.f, 0.5f), engine::Vec2(kRowTextX, box.height * 0.3f))) {
            coins->setName(kCoinsName);
            row->addChild(coins);
        }
    }
}

// ---- HUD ----------------------------------------------------------------------------------------------

void PurchaseScene2::initHUD() {
    // The HUD is one shared object that is shown on this screen, not created for it, which is why
    // leaving has to detach it.
    hud_ = HUD::getInstance();
    if (hud_)
        hud_->showOnMenuScreen(this, kHUDTypeItemStore, kHudZ,
                               callfunc_selector(PurchaseScene2::hudCallbackFunction));
}

// ---- tabs and buttons ---------------------------------------------------------------------------------

void PurchaseScene2::enableItemsTab() {
    itemsTabOpen_ = true;
    if (itemsButton_ && storeButton_) {
        // The open tab must overlap its neighbour, so it goes one above it. If the store button is
        // at 3, this one becomes 4, and opening the store then lifts that one to 5. Pressing the
        // tab that is already open changes nothing.
        itemsButton_->setLocalZOrder(storeButton_->getLocalZOrder() + 1);
        itemsButton_->setBright(true);
        storeButton_->setBright(false);
    }
    // The casts give the mixed pointer types one common type, which a braced list in a range loop
    // needs. Parts the layout lacks are null and skipped.
    for (engine::Node* shown :
         {static_cast<engine::Node*>(itemsBG_), static_cast<engine::Node*>(itemScrollView_),
          static_cast<engine::Node*>(specialOfferHolder1_), static_cast<engine::Node*>(specialOfferHolder2_)})
        if (shown) shown->setVisible(true);
    // Has to follow the loop above, which has just made both offer holders visible, or an empty
    // offer box would appear when no crate is sold.
    if (specialOfferHolder2_ && specialOffers_.empty()) specialOfferHolder2_->setVisible(false);
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(storeBG_), static_cast<engine::Node*>(storeScrollView_)})
        if (hidden) hidden->setVisible(false);
}

void PurchaseScene2::enableStoreTab() {
    itemsTabOpen_ = false;
    if (itemsButton_ && storeButton_) {
        storeButton_->setLocalZOrder(itemsButton_->getLocalZOrder() + 1);
        storeButton_->setBright(true);
        itemsButton_->setBright(false);
    }
    for (engine::Node* shown :
         {static_cast<engine::Node*>(storeBG_), static_cast<engine::Node*>(storeScrollView_)})
        if (shown) shown->setVisible(true);
    // Both offer boxes belong to the crates tab and are hidden with it; whether the special one
    // has content does not matter here.
    for (engine::Node* hidden :
         {static_cast<engine::Node*>(itemsBG_), static_cast<engine::Node*>(itemScrollView_),
          static_cast<engine::Node*>(specialOfferHolder1_), static_cast<engine::Node*>(specialOfferHolder2_)})
        if (hidden) hidden->setVisible(false);
}

void PurchaseScene2::playEffect(const char* sound) {
    engine::AudioEngine::getInstance()->playEffect(sound);
}

void PurchaseScene2::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // While a store purchase waits for its answer, or the menu is fading in, all buttons are
    // ignored, the tabs included. This also prevents a second purchase from overwriting the index
    // the first one is waiting on.
    if (type != engine::ui::Widget::TouchEventType::ENDED || busy_ || leaving_) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Holds a reference to this layer until the handler returns, so that nothing called from here
    // can destroy it while its members are still in use.
    engine::RefPtr<PurchaseScene2> keep(this);
    const std::string& name = widget->getName();
    if (name == "itemsButton") {
        playEffect(kButtonSound);
        enableItemsTab();
    } else if (name == "storeButton") {
        playEffect(kButtonSound);
        enableStoreTab();
    } else if (name == kVideoButtonName) {
        playEffect(kButtonSound);
        showVideo();
    } else if (const int special = numberAfter(name, kSpecialButtonPrefix); special > 0) {
        // Button numbers start at 1 and list indexes at 0, hence the subtraction in this and the
        // next two branches. The sound answers the press itself: it plays before the price is
        // compared with the player's coins.
        playEffect(kPurchaseSound);
        buySpecialItemAtIndex(special - 1);
    } else if (const int item = numberAfter(name, kItemButtonPrefix); item > 0) {
        playEffect(kPurchaseSound);
        buyItemAtIndex(item - 1);
    } else if (const int pack = numberAfter(name, kStoreButtonPrefix); pack > 0) {
        playEffect(kPurchaseSound);
        buyStoreItemAtIndex(pack - 1);
    }
}

void PurchaseScene2::showVideo() {
    // The coins come (and the HUD counts them up) when the host reports the video watched.
    ChartboostHelper::getInstance()->PlayVideoInterstetial();
}

void PurchaseScene2::showPopup(engine::Node* popup) {
    // Accepts null, so a popup that could not be created is simply not shown. The popup becomes a
    // child of the store, above the HUD and the activity indicator.
    if (popup) addChild(popup, kPopupZ);
}

// ---- buying crates ------------------------------------------------------------------------------------

void PurchaseScene2::buyItemAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // A balance equal to the price is enough: 500 coins buy a crate for 500. With 300 coins the
    // offer is opened instead, and it is given the full price of 500, not the 200 missing.
    if (coinPrice(items_[index]) <= UserData::getInstance()->getCoinCount()) {
        purchaseCompleteItemAtIndex(index);
    } else {
        offerCoins(coinPrice(items_[index]));
    }
}

void PurchaseScene2::buySpecialItemAtIndex(int index) {
    // If no special crate was stored the list is empty, and index 0 is already out of range, so
    // the press does nothing.
    if (index < 0 || index >= static_cast<int>(specialOffers_.size())) return;
    if (coinPrice(specialOffers_[index]) <= UserData::getInstance()->getCoinCount()) {
        purchaseCompleteSpecialItemAtIndex(index);
    } else {
        offerCoins(coinPrice(specialOffers_[index]));
    }
}

void PurchaseScene2::purchaseCompleteItemAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    // The index also serves as the crate kind for the result popup, so the order of the crates in
    // the catalogue decides which kind is shown.
    buyCrate(items_[index], index, false);
}

void PurchaseScene2::purchaseCompleteSpecialItemAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(specialOffers_.size())) return;
    // The special crate has its own fixed kind for the popup, because its index in the offer list,
    // 0, would be taken for the first ordinary crate.
    buyCrate(specialOffers_[index], CratePurchaseSuccessPopup::kMysteryCrate, true);
}

// Carries out a crate purchase: checks the price, takes the coins, grants the contents, reports
// the spending and shows the result. Both kinds of crate end up here; `special` decides only
// whether the spending is reported.
void PurchaseScene2::buyCrate(const PurchasePack& pack, int crateKind, bool special) {
    UserData* user = UserData::getInstance();
    const int price = coinPrice(pack);
    // Tested after rounding, so a price of 0.4 counts as 0 and is refused. With a negative price,
    // the subtraction further down would add coins.
    if (price < 1) {
        // The tuning data's fault (it is reported as such): a crate for nothing, or one that pays coins
        // to take, is not sold.
        ENGINE_LOG_ERROR("PurchaseScene2: \"%s\" costs %d coins; a crate is sold for one coin or more",
                         engine::logSafe(pack.getPackName()).c_str(), price);
        return;
    }
    // Checked again although the buy methods have compared already, because the purchaseComplete
    // methods lead here without that comparison; the balance therefore cannot drop below zero.
    if (price > user->getCoinCount()) return;
    // The price is taken before the crate is granted, so the one save that grant makes carries both:
    // a game killed right after never keeps the coins with the crate.
    user->setCoinCount(user->getCoinCount() - price);
    // Granting is done on a copy, as `pack` is the row's own entry and is read only here. The
    // entry stays in its list, so the same crate can be bought again.
    PurchasePack granted = pack;
    granted.addRewardsOnPurchase();
    if (!special) AnalyticsManager::getInstance()->TrackEvent(kEventCoinSink, kAnalyticsDetail, price);
    // By now the coins are taken and the contents granted, so if the popup cannot be made the
    // purchase still stands and merely goes unannounced.
    if (CratePurchaseSuccessPopup* result = CratePurchaseSuccessPopup::create()) {
        result->initWithContents(pack, static_cast<ItemsPackType>(crateKind));
        showPopup(result);
    }
}

void PurchaseScene2::offerCoins(int price) {
    // Nothing is granted or taken; the coin shop offers a pack on top.
    if (CoinSaleScene* offer = CoinSaleScene::create()) {
        offer->initOutOfCoins(price);
        showPopup(offer);
    }
}

// ---- buying store packs -------------------------------------------------------------------------------

void PurchaseScene2::buyStoreItemAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(storePacks_.size())) return;
    const std::string& product = storePacks_[index].getPackID();
    // Must be tested before the screen is marked busy: no request goes out for such a pack, so no
    // answer would come to unlock the buttons again.
    if (product.empty()) {
        ENGINE_LOG_ERROR("PurchaseScene2: store pack %d has no product id; it cannot be sold", index + 1);
        return;
    }
    // The index and the busy flag are set before the request is sent, so an answer that arrives
    // while buyProduct() is still running finds both in place. The callbacks take no arguments,
    // which is why the index has to be remembered here.
    pendingStoreIndex_ = index;
    busy_ = true;
    if (CustomActivityIndicator* indicator = CustomActivityIndicator::create()) {
        // Kept so that stopWaiting() can remove it. If no indicator could be created the purchase
        // goes on without one; the busy flag alone blocks the buttons.
        indicator_ = indicator;
        addChild(indicator, kIndicatorZ);
    }
    // Exactly these two callbacks clear the busy flag, through stopWaiting(). Until one of them
    // runs the player can neither press a button nor go back to the menu.
    IAPHelper::getInstance()->buyProduct(product, this, callfunc_selector(PurchaseScene2::purchaseSuccess),
                                         callfunc_selector(PurchaseScene2::purchaseFailed));
}

// Ends the wait for either outcome. Running it with no indicator up does no harm: the removal is
// skipped and the flag is simply cleared.
void PurchaseScene2::stopWaiting() {
    busy_ = false;
    if (CustomActivityIndicator* indicator = indicator_.get()) indicator->removeFromParentAndCleanup(true);
    indicator_.reset();
}

void PurchaseScene2::purchaseSuccess() {
    engine::RefPtr<PurchaseScene2> keep(this);
    // The wait ends before the coins are granted and the popup opens, so the store already reacts
    // again when the result appears. The remembered index is left as it is and still names the
    // pack that was paid for.
    stopWaiting();
    purchaseCompleteStoreItemAtIndex(pendingStoreIndex_);
}

void PurchaseScene2::purchaseCompleteStoreItemAtIndex(int index) {
    // Guards the list access in case the success report does not match a stored pack; nothing is
    // granted then and no success popup is shown.
    if (index < 0 || index >= static_cast<int>(storePacks_.size())) {
        ENGINE_LOG_ERROR("PurchaseScene2: a purchase went through with no store pack %d waiting for it",
                         index + 1);
        return;
    }
    // Its coins go on the record and are saved; the billing layer finishes the purchase with that save.
    PurchasePack granted = storePacks_[index];
    // Unlike a crate, no coins are deducted first, since this pack was paid for through the
    // billing layer.
    granted.addRewardsOnPurchase();
    if (CommonPopup* done = CommonPopup::create()) {
        done->initPopupContentFor(CommonPopup::kPurchaseSuccess, "");
        showPopup(done);
    }
}

void PurchaseScene2::purchaseFailed() {
    engine::RefPtr<PurchaseScene2> keep(this);
    // Nothing was granted when the request was sent, so there is nothing to take back; releasing
    // the buttons and telling the player is enough.
    stopWaiting();
    if (CommonPopup* failed = CommonPopup::create()) {
        failed->initPopupContentFor(CommonPopup::kPurchaseFailed, "");
        showPopup(failed);
    }
}

// ---- leaving ------------------------------------------------------------------------------------------

void PurchaseScene2::hudCallbackFunction() {
    // A purchase being paid for keeps the player here until it is answered.
    if (busy_ || leaving_) return;
    playEffect(kButtonSound);
    // The menu is built before anything here changes, so if that fails the store keeps its HUD and
    // its buttons keep working.
    engine::Scene* menu = MenuScene::createScene();
    if (!menu) {
        ENGINE_LOG_ERROR("PurchaseScene2: the main menu could not be built; staying in the store");
        return;
    }
    // Set once the menu exists, and never cleared: during the fade this layer is still on screen,
    // and further presses must not start a purchase or a second change of scene.
    leaving_ = true;
    // The new menu has taken the strip already; this only lets go of it if it has not.
    if (hud_) hud_->detachFrom(this);
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kBackFadeSeconds, menu, engine::Color3B::BLACK);
    // If the fade could not be created the menu replaces the store directly, so the player gets
    // back either way.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : menu);
}
