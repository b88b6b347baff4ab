/*
 * Runs a modal tutorial overlay: a text box that slides up from below the screen, with or without
 * an animated character, and slides away when dismissed. An opener calls one of the two layout
 * methods and may register a callback. Text and OK button are children of the box, so they travel
 * with it. A touch on the button goes through touchEvent and DismissTutorial to
 * callDismissedCallback, which tells the opener and then takes the overlay off its parent; two
 * flags keep each of those steps from running twice. A process-wide list, kept by onEnter, onExit
 * and the destructor, lets getShown find the latest overlay.
 */
#include "Objectives/Tutorial.h"

#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"

namespace {
constexpr const char* kAtlas = "GameplayTextures/TutorialTextures.plist";
constexpr const char* kStoryBox = "Tutorials/VezedBox.png";
constexpr const char* kBoardBox = "Tutorials/GameplayBox.png";
constexpr const char* kArrowFrame = "Tutorials/Arrow.png";
constexpr const char* kDragonFrames = "Tutorials/VezedFlyAnim/VezedDragonAnim00%02d.png";
constexpr const char* kEyeFrames = "Tutorials/VezedEyeAnim/VezedDragonEyeAnim00%02d.png";
constexpr const char* kBlastFrames = "Tutorials/BlastAnim/BlastAnim00%02d.png";
constexpr const char* kOkNormal = "Buttons/okBtn_0.png";
constexpr const char* kOkPressed = "Buttons/okBtn_1.png";
constexpr const char* kOkDisabled = "Buttons/okBtn_2.png";
constexpr const char* kFont = "Fonts/TC_Bold.TTF";
constexpr const char* kButtonSound = "SFX/buttonPress.wav";

// Overlays in the running scene, in the order they entered it. Never destroyed: an overlay may die
// during the program's exit.
std::vector<Tutorial*>& shownOverlays() {
    static auto* overlays = new std::vector<Tutorial*>();
    return *overlays;
}

// Does nothing for an overlay that is not listed, so onExit and the destructor may both call it.
void forgetShown(Tutorial* overlay) {
    std::vector<Tutorial*>& overlays = shownOverlays();
    std::erase(overlays, overlay);
}

constexpr float kFontSize = 32.f;
// Seconds per animation frame: the 20 dragon frames make a loop of 0.8 s, the 24 blast frames last
// 0.96 s.
constexpr float kFrameDelay = 0.04f;
constexpr int kDragonFrameCount = 20;
constexpr int kBlastFrameCount = 24;
// The dragon is invisible for 0.4 s and fully shown at 0.5 s, while the 0.96 s blast is still
// playing over it.
constexpr float kDragonWait = 0.4f;
constexpr float kDragonFade = 0.1f;
constexpr float kDragonOutWait = 0.2f;
constexpr float kBlastScale = 3.f;
constexpr float kStoryRise = 220.f;  // the story box stops this far above the bottom edge
constexpr float kStorySlideIn = 1.f;
constexpr float kCentreMove = 0.2f;
constexpr float kBoardSlideIn = 0.5f;
constexpr float kSlideOut = 0.4f;
constexpr float kButtonScale = 0.71f;
constexpr float kArrowPulse = 0.5f;
constexpr float kArrowSmall = 0.7f;
// Room kept between a text and the OK button under it, and inside the box's frame above it.
constexpr float kTextButtonGap = 8.f;
constexpr float kBoxFrameInset = 14.f;
// A text that does not fit above the button is shrunk in these steps, never below the last.
constexpr float kTextScaleStep = 0.02f;
constexpr float kSmallestTextScale = 0.5f;
}  // namespace

Tutorial* Tutorial::create() {
    return engine::createAutoreleased<Tutorial>([](Tutorial* t) { return t->init(); });
}

Tutorial::~Tutorial() {
    forgetShown(this);
    // The listener was registered against this node, so it must not stay with the dispatcher once
    // the node is gone.
    if (swallower_ && swallower_->isRegistered()) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(swallower_.get());
    }
}

// The overlay that entered a scene last, or null when none is shown. The pointer is not retained
// for the caller.
Tutorial* Tutorial::getShown() {
    const std::vector<Tutorial*>& overlays = shownOverlays();
    return overlays.empty() ? nullptr : overlays.back();
}

void Tutorial::onEnter() {
    // Dropping an old entry first keeps the list free of duplicates and puts a re-entering overlay
    // last: with A, B listed, A entering again gives B, A.
    forgetShown(this);
    shownOverlays().push_back(this);
    engine::Layer::onEnter();
}

void Tutorial::onExit() {
    forgetShown(this);
    engine::Layer::onExit();
}

bool Tutorial::init() {
    if (!engine::Layer::init()) return false;
    // The layout methods look sprites up by frame name in this cache, so the atlas has to be
    // loaded before any of them runs.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    return true;
}

// Returns false both when a box already exists and when the frame cannot be found; callers then
// add no text and start no slide.
bool Tutorial::createBox(const char* frame) {
    if (box_) {
        // A second layout call would leave two boxes on screen; keep the first.
        ENGINE_LOG_ERROR("Tutorial %d: the overlay is already laid out", static_cast<int>(tutorialID_));
        return false;
    }
    box_ = engine::Sprite::createWithSpriteFrameName(frame);
    if (!box_) return false;
    box_->setName(kBoxName);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Size size = box_->getContentSize();
    // Just below the bottom edge: its top touches the window's bottom.
    box_->setPosition(origin.x + visible.width / 2, origin.y - size.height / 2);
    addChild(box_);
    return true;
}

// The shares are fractions of the box's size, but the label is laid out before scaling: a width
// share of 0.85 at scale 0.8 covers 0.68 of the box on screen.
void Tutorial::addText(const std::string& text, float widthShare, float heightShare, float xShare,
                       float yShare, float scale) {
    if (!box_) return;
    const engine::Size size = box_->getContentSize();
    text_ = engine::Label::createWithTTF(text, kFont, kFontSize,
                                         engine::Size(size.width * widthShare, size.height * heightShare),
                                         engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (!text_) return;
    text_->setName(kTextName);
    text_->setPosition(size.width * xShare, size.height * yShare);
    text_->setScale(scale);
    box_->addChild(text_);
}

void Tutorial::InitTextArea(const std::string& text) {
    if (!createBox(kStoryBox)) return;
    const float height = box_->getContentSize().height;
    // The box starts with its top at the bottom edge, so moving by its height plus the rise leaves
    // its bottom edge 220 points up. A box 300 high goes from a centre of -150 to 370.
    box_->runAction(engine::MoveBy::create(kStorySlideIn, engine::Vec2(0.f, height + kStoryRise)));
    addText(text, 0.85f, 0.7f, 0.5f, 0.6f, 0.8f);
}

// Frame numbers start at 1 and fill the two-digit field in the format. Each missing frame shortens
// the animation by 0.04 s.
engine::Animation* Tutorial::makeAnimation(const char* frameFormat, int frames) const {
    auto* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> list;
    list.reserve(static_cast<size_t>(frames));
    for (int i = 1; i <= frames; ++i) {
        // A missing frame is reported by the cache; the animation plays without it.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(engine::stringFormat(frameFormat, i))) {
            list.push_back(frame);
        }
    }
    return engine::Animation::createWithSpriteFrames(list, kFrameDelay);
}

void Tutorial::InitDragonAnimations() {
    if (dragon_) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const engine::Vec2 at(origin.x + visible.width * 0.8f, origin.y + visible.height * 0.5f);

    // Dragon and eye share position, frame count and start time, which keeps the two loops in
    // step. Both start transparent, and the fade runs beside the endless loop as a separate
    // action.
    auto makeLoopingSprite = [&](const char* format, const char* name) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(format, 1));
        if (!sprite) return sprite;
        sprite->setName(name);
        sprite->setPosition(at);
        sprite->setOpacity(0);
        if (engine::Animation* loop = makeAnimation(format, kDragonFrameCount)) {
            sprite->runAction(engine::RepeatForever::create(engine::Animate::create(loop)));
        }
        sprite->runAction(engine::Sequence::create(engine::DelayTime::create(kDragonWait),
                                                   engine::FadeIn::create(kDragonFade), nullptr));
        return sprite;
    };
    dragon_ = makeLoopingSprite(kDragonFrames, kDragonName);
    eye_ = makeLoopingSprite(kEyeFrames, kEyeName);

    // Vezed comes out of a blast; the same blast sees him off.
    blastAnimation_ = makeAnimation(kBlastFrames, kBlastFrameCount);
    blast_ = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(kBlastFrames, 1));
    if (blast_) {
        blast_->setName(kBlastName);
        blast_->setPosition(at);
        blast_->setScale(kBlastScale);
        // The animation stays in blastAnimation_ because DismissTutorial plays it again.
        if (blastAnimation_) blast_->runAction(engine::Animate::create(blastAnimation_.get()));
    }

    // The order of adding is the drawing order: the eye lies over the dragon and the blast covers
    // both.
    if (dragon_) addChild(dragon_);
    if (eye_) addChild(eye_);
    if (blast_) addChild(blast_);
}

// The box must come before the button, since AddButton returns at once without one, and the text
// before it too, so that AddButton can move the text clear.
void Tutorial::InitWithCharacter(const std::string& text, TutorialID id) {
    setTutorialID(id);
    InitTextArea(text);
    InitDragonAnimations();
    AddButton();
}

// Adds neither the OK button nor the touch swallower; touches pass to what lies beneath unless
// AddButton is called afterwards.
void Tutorial::InitWithoutCharcter(const std::string& text, TutorialID id, bool centred) {
    setTutorialID(id);
    if (!createBox(kBoardBox)) return;
    const float height = box_->getContentSize().height;
    if (centred) {
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
        box_->runAction(engine::MoveTo::create(
            kCentreMove, engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2)));
    } else {
        // One and a half heights leave the bottom edge half a box above the screen's: a box 200
        // high goes from a centre of -100 to 200, its bottom at 100.
        box_->runAction(engine::MoveBy::create(kBoardSlideIn, engine::Vec2(0.f, height * 1.5f)));
    }
    // A width share above 1 still fits inside the box, because the 0.8 scale brings 1.1 down to
    // 0.88 of its width.
    addText(text, 1.1f, 0.7f, 0.5f, 0.7f, 0.8f);
}

void Tutorial::AddButton() {
    if (okButton_ || !box_) return;
    okButton_ = engine::ui::Button::create(kOkNormal, kOkPressed, kOkDisabled,
                                           engine::ui::Widget::TextureResType::PLIST);
    if (okButton_) {
        okButton_->setName(kOkButtonName);
        okButton_->addTouchEventListener(
            this, static_cast<engine::ui::Widget::SEL_TouchEvent>(&Tutorial::touchEvent));
        const engine::Size size = box_->getContentSize();
        okButton_->setScale(kButtonScale);
        okButton_->setPosition(size.width * 0.5f, size.height * 0.3f);
        box_->addChild(okButton_);
        // Measures the button, so its scale and position must be set by now.
        keepTextClearOfButton();
    }

    // Nothing beneath the overlay hears a finger until it is gone; the OK button is in front of this
    // listener and still gets its touches.
    swallower_ = engine::EventListenerTouchOneByOne::create();
    if (!swallower_) return;
    swallower_->setSwallowTouches(true);
    // Only a touch claimed here is swallowed, so this has to return true.
    swallower_->onTouchBegan = [](engine::Touch*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        swallower_.get(), this);
}

// Holds one target and selector: a later call replaces the earlier pair. It has to be set before
// the box has finished sliding out, when the pair is taken and cleared.
void Tutorial::tutorialCallbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector) {
    dismissed_ = engine::CallbackPair<engine::SEL_CallFuncN>(target, selector);
}

void Tutorial::touchEvent(engine::Ref* /*sender*/, engine::ui::Widget::TouchEventType /*type*/) {
    // The box starts leaving as soon as the button is touched; the rest of that touch finds it going.
    if (dismissing_) return;
    // DismissTutorial tests the same flag, but testing it above as well keeps the sound from
    // playing once per touch phase.
    engine::AudioEngine::getInstance()->playEffect(kButtonSound);
    DismissTutorial();
}

void Tutorial::DismissTutorial() {
    // One touch reports several phases; only the first may start the dismissal, or the box would
    // slide away twice as far and the opener would hear of it twice.
    if (dismissing_) return;
    dismissing_ = true;

    if (dragon_ || eye_ || blast_) {
        // Stopping everything also cancels a fade-in still waiting to start, which would otherwise
        // compete with the fade-out below when the overlay is dismissed in its first half second.
        if (dragon_) dragon_->stopAllActions();
        if (eye_) eye_->stopAllActions();
        if (blast_) {
            blast_->stopAllActions();
            if (blastAnimation_) blast_->runAction(engine::Animate::create(blastAnimation_.get()));
        }
        for (engine::Sprite* sprite : {dragon_, eye_}) {
            if (!sprite) continue;
            // The sprites are gone after 0.3 s, before the box's 0.4 s slide ends and the overlay
            // is removed.
            sprite->runAction(engine::Sequence::create(engine::DelayTime::create(kDragonOutWait),
                                                       engine::FadeOut::create(kDragonFade), nullptr));
        }
    }

    // With no box there is no slide to wait for, so the opener is told at once.
    if (!box_) {
        callDismissedCallback();
        return;
    }
    // Undoes the rise of InitTextArea exactly: a story box 300 high drops 520 points, from a
    // centre of 370 back to -150.
    const float height = box_->getContentSize().height;
    box_->runAction(
        engine::Sequence::create(engine::MoveBy::create(kSlideOut, engine::Vec2(0.f, -(height + kStoryRise))),
                                 engine::CallFunc::create([self = engine::WeakPtr<Tutorial>(this)] {
                                     if (Tutorial* overlay = self.get()) overlay->callDismissedCallback();
                                 }),
                                 nullptr));
}

void Tutorial::callDismissedCallback() {
    if (callbackDone_) return;
    callbackDone_ = true;
    // The opener may drop its last reference to us from inside the callback.
    engine::RefPtr<Tutorial> keep(this);
    // The pair is copied out and cleared before it runs, so whatever the callback does to
    // dismissed_ cannot disturb the call in progress.
    engine::CallbackPair<engine::SEL_CallFuncN> callback = dismissed_;
    dismissed_.clear();
    callback.run(static_cast<engine::Node*>(this));
    // Comes after the callback, so the opener is not handed an overlay already detached here;
    // `keep` holds the object alive through this line.
    removeFromParentAndCleanup(true);
}

// The point is in the overlay's own space. Each call adds another arrow, and arrow_ refers to the
// latest.
void Tutorial::PointArrowAt(float x, float y) {
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName(kArrowFrame);
    if (!arrow) return;
    arrow->setName(kArrowName);
    // The middle of the left edge is the pivot, so that spot stays on the given point while the
    // arrow turns and pulses.
    arrow->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    arrow->setVisible(true);
    arrow->setPosition(x, y);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    // A point exactly at mid-height counts as the lower half and gets 90 degrees.
    arrow->setRotation(y > origin.y + visible.height / 2 ? 270.f : 90.f);
    addChild(arrow);
    arrow->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kArrowPulse, kArrowSmall),
                                 engine::ScaleTo::create(kArrowPulse, 1.f), nullptr)));
    arrow_ = arrow;
}

void Tutorial::UpdateTutorialText(const std::string& text) {
    if (!box_) return;
    // Everything on the box goes but the OK button: without it the overlay, which swallows every touch,
    // could never be closed.
    std::vector<engine::Node*> doomed;
    // Collected first and removed afterwards, because removing a child changes the list being
    // walked.
    for (engine::Node* child : box_->getChildren()) {
        if (child != okButton_) doomed.push_back(child);
    }
    for (engine::Node* child : doomed) box_->removeChild(child, true);
    // The old label has just been removed, and the pointer must not outlive it if no new one can
    // be created.
    text_ = nullptr;

    const engine::Size size = box_->getContentSize();
    text_ = engine::Label::createWithTTF(text, kFont, kFontSize,
                                         engine::Size(size.width * 0.9f, size.height * 0.9f),
                                         engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (!text_) return;
    text_->setName(kTextName);
    text_->setPosition(size.width / 2, size.height / 2);
    box_->addChild(text_);
    // The new text is centred over nearly the whole box at scale 1, so a long one can reach down
    // to the button.
    keepTextClearOfButton();
}

// Leaves text alone that already ends above the button; otherwise refits it into the space between
// button and frame. Needs text, button and box in place, and at least one line of text.
void Tutorial::keepTextClearOfButton() {
    if (!text_ || !okButton_ || !box_ || text_->getStringNumLines() == 0) return;
    // Adds the part of the scaled button above its anchor: at y 90, 100 high, scale 0.71 and
    // anchor 0.5, the top is at 125.5.
    const float buttonTop = okButton_->getPositionY() + okButton_->getContentSize().height *
                                                            okButton_->getScaleY() *
                                                            (1.f - okButton_->getAnchorPoint().y);
    // The lowest line's bottom, in the box's space.
    auto textBottom = [this] {
        const engine::Rect last = text_->getLineRect(static_cast<size_t>(text_->getStringNumLines() - 1));
        // The offset from the label's anchor, still unscaled. With a label 200 high, anchor 0.5
        // and the last line starting at 40, it is -60; at scale 0.8 and y 180 the text ends at
        // 132.
        const float below = last.getMinY() - text_->getAnchorPoint().y * text_->getContentSize().height;
        return text_->getPositionY() + below * text_->getScaleY();
    };
    if (textBottom() >= buttonTop) return;

    // With the button's top at 125.5 and a box 300 high, floor is 133.5, ceiling 286 and room
    // 152.5.
    const float floor = buttonTop + kTextButtonGap;
    const float ceiling = box_->getContentSize().height - kBoxFrameInset;
    const float room = ceiling - floor;
    // No space is left above the button, so the text stays as it was; dividing up a negative
    // height would make no sense.
    if (room <= 0.f) return;
    // As wide on screen as before; as many lines as fit at the largest scale that holds them all.
    const float shownWidth = text_->getDimensions().width * text_->getScaleX();
    // Read after shownWidth, which needs the old horizontal scale: setScale in the loop sets both
    // axes from this value.
    float scale = text_->getScaleY();
    for (;;) {
        text_->setScale(scale);
        // Dividing by the scale keeps the area on screen constant, so smaller text gets longer
        // lines and may wrap into fewer of them.
        text_->setDimensions(shownWidth / scale, room / scale);
        const float block = static_cast<float>(text_->getStringNumLines()) * text_->getLineHeight() * scale;
        // Five lines of height 40 take 160 at scale 0.8, 156 at 0.78 and 152 at 0.76, which fits a
        // room of 152.5. The second test ends the loop before the scale would drop below 0.5, even
        // if the text is still too tall.
        if (block <= room || scale - kTextScaleStep < kSmallestTextScale) break;
        scale -= kTextScaleStep;
    }
    // The label is now as tall on screen as the room, so its centre goes to the middle of it:
    // 133.5 + 76.25 = 209.75.
    text_->setPositionY(floor + room / 2);
}
