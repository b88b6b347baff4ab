// The world unlock popup. Sections: creation · Vezed · the message box · touches and buying.

#include "Player/WorldUnlockPopup.h"

#include <algorithm>

#include "Player/UserData.h"
#include "Player/WorldPurchase.h"
#include "Player/WorldUtils.h"
#include "Quest/Enemies.h"
#include "Quest/EnemiesManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

namespace {

// Vezed as the story tutorials show him: two loops fading in after a moment, out of a blast.
constexpr float kFrameDelay = 0.04f;
// At 0.04 seconds a frame, the full dragon loop lasts 0.8 seconds and the full blast 0.96.
constexpr int kDragonFrameCount = 20;
constexpr int kBlastFrameCount = 24;
constexpr float kDragonWait = 0.4f;
constexpr float kDragonFade = 0.1f;
constexpr float kBlastScale = 3.f;
constexpr float kDragonX = 0.8f;
constexpr float kDragonY = 0.5f;

// The box rises from just below the window to this far above its bottom edge.
constexpr float kBoxRise = 220.f;
constexpr float kBoxRiseSeconds = 1.f;

// The message box's rows, from its top-left corner.
constexpr float kTitleSize = 44.f;
constexpr float kRowSize = 36.f;
constexpr float kPriceSize = 42.f;
constexpr float kLeft = 40.f;
// Each offset is taken downwards from the row it names. In a box 500 high the title sits at y 430,
// the first check at 370, the second at 310, the separator at 240 and the unlock row at 178.
constexpr float kTitleBelowTop = 70.f;
constexpr float kFirstCheckBelowTitle = 60.f;
constexpr float kSecondCheckBelowTitle = 120.f;
constexpr float kCheckTextRight = 60.f;
constexpr float kSeparatorBelowCheck = 70.f;
constexpr float kUnlockRowBelowSeparator = 62.f;
constexpr float kButtonGap = 10.f;
// A row's text keeps this far off the box's right edge; a longer one is shrunk to fit.
constexpr float kRightMargin = 24.f;

// Popups now on stage, the latest to enter last. The pointers are not owned, so onExit and the
// destructor must both take a popup off the list, or getShown could hand out a dead one.
std::vector<WorldUnlockPopup*>& shownPopups() {
    // Never destroyed: a popup may die during the program's exit.
    static auto* popups = new std::vector<WorldUnlockPopup*>();
    return *popups;
}

// Frame names are numbered from 1 up to and including `frames`. Answers null when not one frame
// was found, and callers then leave the sprite still.
engine::Animation* makeAnimation(const char* format, int frames) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> list;
    for (int i = 1; i <= frames; ++i) {
        // A missing frame is reported by the cache; the loop plays without it.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(engine::stringFormat(format, i)))
            list.push_back(frame);
    }
    return list.empty() ? nullptr : engine::Animation::createWithSpriteFrames(list, kFrameDelay);
}

// Shrinks a label whose text runs past `room` points (names come from the tuning data).
void fitWidth(engine::Label* label, float room) {
    // The content size does not change with the label's own scale, so this is the unscaled width:
    // 600 points of text in a room of 480 gets scale 0.8. A room of zero or less leaves the label
    // as it is, since scaling by it would hide or flip the text.
    const float width = label->getContentSize().width;
    if (width > room && room > 0) label->setScale(room / width);
}

}  // namespace

// ---- creation ---------------------------------------------------------------------------------------

WorldUnlockPopup* WorldUnlockPopup::create() {
    return engine::createAutoreleased<WorldUnlockPopup>([](WorldUnlockPopup* p) { return p->init(); });
}

engine::Scene* WorldUnlockPopup::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (WorldUnlockPopup* popup = create()) {
            // Built before it joins the scene, because create alone gives an empty layer.
            popup->initWithCharacter();
            scene->addChild(popup);
        }
    }
    return scene;
}

bool WorldUnlockPopup::init() {
    // Makes only the bare layer. Whoever calls create must also call initWithCharacter, which
    // builds the content and starts listening for touches.
    return engine::Layer::init();
}

WorldUnlockPopup::~WorldUnlockPopup() {
    // Repeats what onExit does, for a popup destroyed without having left the stage first. Erasing
    // a pointer that is not listed does nothing.
    std::erase(shownPopups(), this);
    if (listener_ && listener_->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

void WorldUnlockPopup::onEnter() {
    // Erased before it is added, so a popup that enters again is listed once and moves to the end
    // as the latest.
    std::erase(shownPopups(), this);
    shownPopups().push_back(this);
    engine::Layer::onEnter();
}

void WorldUnlockPopup::onExit() {
    std::erase(shownPopups(), this);
    engine::Layer::onExit();
}

WorldUnlockPopup* WorldUnlockPopup::getShown() {
    const std::vector<WorldUnlockPopup*>& popups = shownPopups();
    // With several popups up, the one that entered last wins; when it leaves, the one before it is
    // the answer again.
    return popups.empty() ? nullptr : popups.back();
}

void WorldUnlockPopup::initWithCharacter() {
    if (built_) {
        ENGINE_LOG_ERROR("WorldUnlockPopup: already built; the second call is ignored");
        return;
    }
    built_ = true;
    const QuestStage selected = UserData::getInstance()->getSelectedStage();
    // The popup is about the stage selected at this moment and does not follow later changes. A
    // value outside the known worlds falls back to the first, which keeps world_ usable as an
    // index.
    world_ = (selected >= 0 && selected < kQuestStageCount) ? selected : kQuestStageWorld1;

    // Has to come before the dragon and the box, whose sprites are looked up by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    addShade();
    initDragon();

    box_ = engine::Sprite::createWithSpriteFrameName(kBoxFrame);
    if (box_) {
        box_->setName(kBoxName);
        const engine::Director* director = engine::Director::getInstance();
        const engine::Size visible = director->getVisibleSize();
        const engine::Vec2 origin = director->getVisibleOrigin();
        const float height = box_->getContentSize().height;
        // Its top touches the window's bottom edge, then it rises into view.
        box_->setPosition(origin.x + visible.width / 2, origin.y - height / 2);
        // For a box 400 high the centre starts 200 below the window's bottom edge and moves up
        // 620, ending 420 above it. The box's lower edge then rests 220 above the window's,
        // whatever the box's height.
        box_->runAction(engine::MoveBy::create(kBoxRiseSeconds, engine::Vec2(0.f, height + kBoxRise)));
        addChild(box_);
    }
    // Needs box_, as the rows are its children and so rise with it. It is called even when the box
    // is missing, because it also fills the price and level lists.
    initMessageBox();
    addTouchEvents();
}

void WorldUnlockPopup::addShade() {
    // The menu stays in sight but steps back, as under every popup of the game.
    engine::Sprite* shade = engine::Sprite::create(kShadeImage);
    if (!shade) return;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Size art = shade->getContentSize();
    shade->setName(kShadeName);
    shade->setAnchorPoint(engine::Vec2(0, 0));
    shade->setPosition(director->getVisibleOrigin());
    // Each axis is stretched on its own to cover the visible area. Art with no width or height is
    // divided by 1 instead of 0.
    shade->setScale(visible.width / (art.width > 0 ? art.width : 1.f),
                    visible.height / (art.height > 0 ? art.height : 1.f));
    shade->setColor(engine::Color3B::BLACK);
    shade->setOpacity(static_cast<uint8_t>(kShadeOpacity));
    // Below zero, so that the shade is drawn behind the children added with the default order.
    addChild(shade, -1);
}

// ---- Vezed ------------------------------------------------------------------------------------------

void WorldUnlockPopup::initDragon() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // All three sprites share this point. In a visible area 1000 by 600 it lies 800 right of and
    // 300 above the origin.
    const engine::Vec2 at(origin.x + visible.width * kDragonX, origin.y + visible.height * kDragonY);

    // Builds one looping sprite, or answers null when its first frame is missing, which leaves the
    // matching member null.
    auto loop = [&](const char* format, const char* name) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(format, 1));
        if (!sprite) return sprite;
        sprite->setName(name);
        sprite->setPosition(at);
        sprite->setOpacity(0);
        if (engine::Animation* animation = makeAnimation(format, kDragonFrameCount))
            sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
        // Runs beside the frame loop, not after it: the frames already turn while the sprite is
        // invisible, and it is fully opaque after 0.4 + 0.1 = 0.5 seconds.
        sprite->runAction(engine::Sequence::create(engine::DelayTime::create(kDragonWait),
                                                   engine::FadeIn::create(kDragonFade), nullptr));
        addChild(sprite);
        return sprite;
    };
    dragon_ = loop(kDragonFrames, kDragonName);
    eye_ = loop(kEyeFrames, kEyeName);

    // Added last, so it is drawn over the dragon and the eye. Its animation plays once, without a
    // repeat.
    blast_ = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(kBlastFrames, 1));
    if (blast_) {
        blast_->setName(kBlastName);
        blast_->setPosition(at);
        blast_->setScale(kBlastScale);
        if (engine::Animation* animation = makeAnimation(kBlastFrames, kBlastFrameCount))
            blast_->runAction(engine::Animate::create(animation));
        addChild(blast_);
    }
}

// ---- the message box --------------------------------------------------------------------------------

engine::Label* WorldUnlockPopup::addLabel(const char* text, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    // Anchored at the middle of its left edge: the x given to a label is where its text starts,
    // and the y is the centre of the row. Shrinking it in fitWidth therefore keeps the left edge
    // in place.
    label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    if (box_) box_->addChild(label);
    return label;
}

engine::ui::CheckBox* WorldUnlockPopup::addCheckRow(float y, bool ticked, const std::string& text,
                                                    const char* checkName, const char* textName,
                                                    engine::Label** label) {
    // The box is the return value and the text comes back through `label`. Either can be null
    // without the other, so each is checked on its own.
    engine::ui::CheckBox* check = engine::ui::CheckBox::create(kCheckBoxImage, kCheckMarkImage);
    if (check) {
        check->setName(checkName);
        // A report of progress, not a switch.
        check->setTouchEnabled(false);
        check->setSelected(ticked);
        check->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        check->setPosition(kLeft, y);
        if (box_) box_->addChild(check);
    }
    *label = addLabel(text.c_str(), kRowSize);
    if (*label) {
        (*label)->setName(textName);
        (*label)->setPosition(kLeft + kCheckTextRight, y);
        // The room left after the indent, the check box and the right margin: a box 640 wide gives
        // 640 - 40 - 60 - 24 = 516 points.
        if (box_) fitWidth(*label, box_->getContentSize().width - kLeft - kCheckTextRight - kRightMargin);
    }
    return check;
}

void WorldUnlockPopup::initMessageBox() {
    // One entry per world, in stage order, so world_ indexes both lists. They are filled before
    // the check for the box, and cleared first so that a repeated call cannot shift the indexes.
    unlockPrice_.clear();
    unlockLevel_.clear();
    for (int i = 0; i < kQuestStageCount; ++i) {
        const auto world = static_cast<QuestStage>(i);
        unlockPrice_.push_back(WorldUtils::getUnlockCoinsForWorld(world));
        unlockLevel_.push_back(WorldUtils::getUnlockLevelForWorld(world));
    }
    if (!box_) {
        ENGINE_LOG_ERROR("WorldUnlockPopup: %s is missing; the popup has no message box", kBoxFrame);
        return;
    }
    const engine::Size size = box_->getContentSize();
    const UserData* user = UserData::getInstance();

    title_ = addLabel(kTitleText, kTitleSize);
    const float titleY = size.height - kTitleBelowTop;
    if (title_) {
        title_->setName(kTitleName);
        title_->setPosition(kLeft, titleY);
        fitWidth(title_, size.width - kLeft - kRightMargin);
    }

    const int level = getLevel();
    // Ticked from the required level itself upwards: at a requirement of 10, level 10 is ticked
    // and level 9 is not.
    levelCheck_ =
        addCheckRow(titleY - kFirstCheckBelowTitle, user->getCurrentLevel() >= level,
                    engine::stringFormat(kLevelFormat, level), kLevelCheckName, kLevelTextName, &levelText_);

    // The general of this world itself; the tick follows the quest's progress, which the general of
    // the world before raises.
    const int general = EnemiesManager::getBossIDForStage(static_cast<int>(world_));
    // A negative id means the stage has no general. The data is then not looked up, and the row is
    // written with an empty name.
    const std::string name =
        general >= 0 ? EnemiesManager::getEnemyDataForEnemyId(static_cast<Enemies>(general)).getEnemyName()
                     : std::string();
    const float secondY = titleY - kSecondCheckBelowTitle;
    generalCheck_ = addCheckRow(secondY, user->getPlayerStageProgress() >= world_,
                                engine::stringFormat(kGeneralFormat, name.c_str()), kGeneralCheckName,
                                kGeneralTextName, &generalText_);

    const float separatorY = secondY - kSeparatorBelowCheck;
    separator_ = engine::Sprite::create(kSeparatorImage);
    if (separator_) {
        separator_->setName(kSeparatorName);
        separator_->setPosition(size.width / 2, separatorY);
        box_->addChild(separator_);
    }

    // From this world on there is no coin offer: the text and the button stay null, and buyWorld
    // refuses by the same test.
    if (world_ >= kFirstWorldNotForSale) return;
    const float rowY = separatorY - kUnlockRowBelowSeparator;
    unlockForText_ = addLabel(kUnlockForText, kTitleSize);
    buyButton_ = engine::ui::Button::create(kBuyNormal, kBuyPressed);
    if (buyButton_) {
        buyButton_->setName(kBuyButtonName);
        buyButton_->setTitleFontName(kFont);
        buyButton_->setTitleFontSize(kPriceSize);
        buyButton_->setTitleText(engine::stringFormat(kPriceFormat, getPrice()));
        buyButton_->setAnchorPoint(engine::Vec2(0.f, 0.5f));
        buyButton_->addTouchEventListener(this, toucheventselector(WorldUnlockPopup::touchEvent));
        box_->addChild(buyButton_);
    }
    // The text and the button side by side, the pair centred in the box.
    const float textWidth = unlockForText_ ? unlockForText_->getContentSize().width : 0.f;
    const float buttonWidth = buyButton_ ? buyButton_->getContentSize().width : 0.f;
    // With a box 640 wide, a text of 200 and a button of 150, the pair takes 360 and starts at
    // 140; the button follows at 350 and ends at 500, leaving 140 on both sides. A pair too wide
    // for that starts at the usual left indent.
    const float left = std::max(kLeft, (size.width - textWidth - kButtonGap - buttonWidth) / 2);
    if (unlockForText_) {
        unlockForText_->setName(kUnlockForName);
        unlockForText_->setPosition(left, rowY);
    }
    // A missing text counts as width 0, so the button still gets a place.
    if (buyButton_) buyButton_->setPosition(left + textWidth + kButtonGap, rowY);
}

int WorldUnlockPopup::getPrice() const {
    // The unsigned cast turns a negative world into a huge index, so one comparison covers both
    // ends. Before initMessageBox has filled the list, the figure comes straight from WorldUtils.
    const auto i = static_cast<size_t>(world_);
    return i < unlockPrice_.size() ? unlockPrice_[i] : WorldUtils::getUnlockCoinsForWorld(world_);
}

int WorldUnlockPopup::getLevel() const {
    const auto i = static_cast<size_t>(world_);
    return i < unlockLevel_.size() ? unlockLevel_[i] : WorldUtils::getUnlockLevelForWorld(world_);
}

// ---- touches and buying -----------------------------------------------------------------------------

void WorldUnlockPopup::addTouchEvents() {
    // A second call must not register another listener: the first would lose its owner here, and
    // the destructor removes only the one held.
    if (listener_) return;
    listener_ = engine::EventListenerTouchOneByOne::create();
    if (!listener_) return;
    listener_->setSwallowTouches(true);
    // Every finger is the popup's; the coin button is in front of this listener and hears its own.
    listener_->onTouchBegan = [](engine::Touch*) { return true; };
    listener_->onTouchMoved = [](engine::Touch*) {};
    listener_->onTouchCancelled = [](engine::Touch*) {};
    // The popup holds the listener and the listener holds this closure, so a strong pointer would
    // make a cycle that keeps both alive. The weak one reads as null once the popup is gone.
    listener_->onTouchEnded = [self = engine::WeakPtr<WorldUnlockPopup>(this)](engine::Touch* touch) {
        WorldUnlockPopup* popup = self.get();
        if (!popup || !touch) return;
        engine::Sprite* box = popup->box_;
        // The bounding box is in the coordinates of the box's parent, this popup, so the touch is
        // converted to the same space. It is read at the moment of the touch, so it follows the
        // box while it rises. With no box, every tap counts as outside and closes the popup.
        const bool inside =
            box && box->getBoundingBox().containsPoint(popup->convertToNodeSpace(touch->getLocation()));
        if (!inside) popup->dismissPopup();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

void WorldUnlockPopup::purchaseBtnCallback(engine::Ref* target, engine::SEL_CallFunc selector) {
    purchaseCallback_ = engine::CallbackPair<engine::SEL_CallFunc>(target, selector);
}

void WorldUnlockPopup::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    // The button is recognised by its name, so it must keep the one initMessageBox gave it.
    if (widget && widget->getName() == kBuyButtonName) buyWorld();
}

void WorldUnlockPopup::buyWorld() {
    // One world a popup: it is on its way out once bought.
    if (purchased_ || dismissed_ || world_ >= kFirstWorldNotForSale) return;
    const int price = getPrice();
    // On a refusal nothing has been marked, so the popup stays open and the player can press again
    // once they have enough coins.
    if (!WorldPurchase::payFor(price, this)) return;
    // Set as soon as the coins are taken and before any outside code runs, so a callback that
    // leads back here cannot charge twice.
    purchased_ = true;
    WorldPurchase::record(world_, price);
    // The callback may drop the last reference to the popup, and dismissPopup is still to be
    // called on it afterwards.
    engine::RefPtr<WorldUnlockPopup> keep(this);
    purchaseCallback_.run();
    // Does nothing if the callback has already dismissed the popup.
    dismissPopup();
}

void WorldUnlockPopup::dismissPopup() {
    if (dismissed_) return;
    dismissed_ = true;
    // The caller may be this popup's own listener or button: stay alive to the end of the call.
    engine::RefPtr<WorldUnlockPopup> keep(this);
    // Leaving the running scene brings onExit, which takes the popup off the shown list. The
    // purchase callback is not run here, so closing by a tap outside reports nothing to the
    // opener.
    removeFromParentAndCleanup(true);
}
