/*
 * Builds the tray sprite that shows four metal Materia counts and two power-up buttons with their
 * stock figures, and credits Materia to the player's record. initTray takes the starting figures
 * from UserData and keeps the label pointers that later calls write to. After that the two kinds
 * of figure are kept up differently: AddMateria raises a metal counter from its own text, while
 * UpdatePowerUpData copies the stock from the record again. ResetButtonStates places the buttons
 * and starts their idle loops, and the touch checks test against wherever the buttons are at that
 * moment.
 */
#include "PrimaryRound/MateriaCountDisplay.h"

#include <cstdlib>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"

namespace {

constexpr const char* kAtlas = "GameplayTextures/CommonTextures.plist";
constexpr const char* kTrayFrame = "CommonTextures/materiaTray.png";
constexpr const char* kHolderFrame = "CommonTextures/numberHolder.png";
constexpr const char* kFont = "Fonts/vecna/Vecna.ttf";
constexpr float kCounterFontSize = 40.f;
constexpr float kStockFontSize = 27.f;
constexpr float kHolderLift = 80.f;  // the stock holders sit this far above the tray's top edge
constexpr float kIdleFrameDelay = 0.04f;
constexpr int kIdleFrames = 11;
constexpr const char* kMeteorIdlePattern =
    "CommonTextures/meteorStrikeButton/meteorStrikeIdleAnim/meteorStrike00%02d.png";
constexpr const char* kTimerIdlePattern =
    "CommonTextures/timeExtensionButton/timeExtensionButtonIdleAnim/timeExtension00%02d.png";
constexpr const char* kAnalyticsSource = "PrimaryGameplay";

// The test is on the frame size, not the visible size, and matches a width of exactly 640 only; a
// narrower frame does not count as small.
bool isSmallScreen() {
    return engine::Director::getInstance()->getFrameSize().width == 640.f;
}

// Frames 01…11, then frame 11 held `holdFrames` more times: a short stir, then a long rest.
engine::Animation* idleAnimation(const char* pattern, int holdFrames) {
    // The loop lasts (11 + holdFrames) × 0.04 seconds: the stir takes 0.44 s, and a hold of 50
    // frames would add 2 s of rest. The pattern's %02d pads the number, so frame 1 is looked up as
    // "…0001.png".
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    frames.reserve(static_cast<size_t>(kIdleFrames + holdFrames));
    for (int i = 1; i <= kIdleFrames; ++i)
        frames.push_back(cache->getSpriteFrameByName(engine::stringFormat(pattern, i)));
    engine::SpriteFrame* last = frames.back();
    for (int i = 0; i < holdFrames; ++i) frames.push_back(last);
    return engine::Animation::createWithSpriteFrames(frames, kIdleFrameDelay);
}

void startIdleLoop(engine::Sprite* button, const char* pattern, int holdFrames) {
    if (!button) return;
    // Without this, each reset would stack one more endless loop on the button. It also ends any
    // other action still running on it, such as a move or a fade.
    button->stopAllActions();
    engine::Animation* animation = idleAnimation(pattern, holdFrames);
    if (!animation) return;
    button->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

// A counter's figure as the player sees it; text that is no number counts as none.
int labelNumber(const engine::Label* label) {
    if (!label) return 0;
    const std::string& text = label->getString();
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the start of the text when it finds no digits, which tells "no number"
    // from a real 0. Trailing text is ignored, so "7x" gives 7.
    if (end == text.c_str()) return 0;
    return static_cast<int>(value);
}

}  // namespace

MateriaCountDisplay* MateriaCountDisplay::create() {
    return engine::createAutoreleased<MateriaCountDisplay>(
        [](MateriaCountDisplay* t) { return t->initTray(); });
}

bool MateriaCountDisplay::initTray() {
    // The atlas has to be loaded first: the tray, the buttons, the holders and the idle frames are
    // all looked up by frame name. The tray's own frame comes next, because the layout below is
    // worked out from its content size.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    if (!initWithSpriteFrameName(kTrayFrame)) return false;

    const engine::Size size = getContentSize();
    const float w = size.width;
    const float h = size.height;
    UserData* record = UserData::getInstance();

    timerButton_ = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(kTimerIdlePattern, 1));
    meteorButton_ = engine::Sprite::createWithSpriteFrameName(engine::stringFormat(kMeteorIdlePattern, 1));
    if (!timerButton_ || !meteorButton_) {
        ENGINE_LOG_ERROR("MateriaCountDisplay: could not make the tray's buttons");
        return false;
    }
    timerButton_->setName(kTimerButtonName);
    meteorButton_->setName(kMeteorButtonName);
    addChild(timerButton_);
    addChild(meteorButton_);

    const float counterY = h * 0.25f;
    // The slots must stay in the order copper, silver, gold, platinum, since getCounterLabel works
    // out the index from the tile type. Each x is a quarter step less a sixteenth of the width: a
    // tray 640 wide puts the counters at 120, 280, 440 and 600.
    counters_[0] =
        addCounter(kCopperCountName, record->getNumCopperMateria(), w * 0.25f - w / 16.f, counterY);
    counters_[1] = addCounter(kSilverCountName, record->getNumSilverMateria(), w * 0.5f - w / 16.f, counterY);
    counters_[2] = addCounter(kGoldCountName, record->getNumGoldMateria(), w * 0.75f - w / 16.f, counterY);
    counters_[3] = addCounter(kPlatinumCountName, record->getNumPlatinumMateria(), w - w / 16.f, counterY);

    // Each holder sits 0.15 of the width to the right of its button (0.9 against 0.75, 0.4 against
    // 0.25). Its height is fixed here and does not follow the small-screen lift in buttonRow.
    timerStock_ = addStockHolder(kTimerHolderName, record->getNumTimerPowerUps(), w * 0.9f, h + kHolderLift);
    bombStock_ = addStockHolder(kBombHolderName, record->getNumBombPowerUps(), w * 0.4f, h + kHolderLift);
    // addCounter and addStockHolder return null on failure, so one missing label fails the whole
    // tray. Later code can then count on a complete set.
    for (engine::Label* label : counters_) {
        if (!label) return false;
    }
    if (!timerStock_ || !bombStock_) return false;

    ResetButtonStates();
    return true;
}

engine::Label* MateriaCountDisplay::addCounter(const char* name, int count, float x, float y) {
    engine::Label* label =
        engine::Label::createWithTTF(engine::stringFormat("%d", count), kFont, kCounterFontSize);
    if (!label) {
        ENGINE_LOG_ERROR("MateriaCountDisplay: could not make the %s label", name);
        return nullptr;
    }
    label->setName(name);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(x, y);
    addChild(label);
    return label;
}

engine::Label* MateriaCountDisplay::addStockHolder(const char* name, int count, float x, float y) {
    engine::Sprite* holder = engine::Sprite::createWithSpriteFrameName(kHolderFrame);
    engine::Label* label =
        engine::Label::createWithTTF(engine::stringFormat("%d", count), kFont, kStockFontSize);
    // Both parts are checked before either is attached, so a failure never leaves an empty holder
    // on the tray.
    if (!holder || !label) {
        ENGINE_LOG_ERROR("MateriaCountDisplay: could not make the %s holder", name);
        return nullptr;
    }
    holder->setName(name);
    holder->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    holder->setPosition(x, y);
    label->setName(kStockLabelName);
    label->setTextColor(engine::Color4B::BLACK);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    const engine::Size box = holder->getContentSize();
    // The label is a child of the holder, so its position is in the holder's own coordinates and
    // half the box centres it.
    label->setPosition(box.width / 2.f, box.height / 2.f);
    holder->addChild(label);
    addChild(holder);
    // The label is returned rather than the holder because its text is what changes later; the
    // holder can still be found by its name.
    return label;
}

engine::Vec2 MateriaCountDisplay::buttonRow() const {
    // On the small screen the board is zoomed, so the buttons move up out of its way.
    const engine::Size size = getContentSize();
    // For a tray 200 high this gives 300, or 402 on the small screen.
    float y = size.height * 1.5f;
    if (isSmallScreen()) y *= 1.34f;
    return engine::Vec2(size.width * 0.25f, y);
}

// Can be called again at any time: it puts both buttons back in their places and restarts their
// loops from the first frame.
void MateriaCountDisplay::ResetButtonStates() {
    const engine::Vec2 meteorPlace = buttonRow();
    if (meteorButton_) {
        meteorButton_->setPosition(meteorPlace);
        startIdleLoop(meteorButton_, kMeteorIdlePattern, kMeteorIdleHoldFrames);
    }
    if (timerButton_) {
        timerButton_->setPosition(getContentSize().width * 0.75f, meteorPlace.y);
        startIdleLoop(timerButton_, kTimerIdlePattern, kTimerIdleHoldFrames);
    }
}

bool MateriaCountDisplay::touchOn(const engine::Sprite* button, engine::Touch* touch) const {
    if (!button || !touch) return false;
    // A button's bounding box is in the coordinates of its parent, the tray, so the touch is
    // converted to the tray's space and not the button's. The test is on the whole rectangle,
    // including transparent corners.
    return button->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool MateriaCountDisplay::checkForAOEBombTouch(engine::Touch* touch) const {
    return touchOn(meteorButton_, touch);
}

bool MateriaCountDisplay::checkForTimerTouch(engine::Touch* touch) const {
    return touchOn(timerButton_, touch);
}

engine::Vec2 MateriaCountDisplay::getPositionOfPowerupButton() const {
    // The position is in the tray's coordinates. Without a button the result is the place
    // ResetButtonStates would have given it.
    return meteorButton_ ? meteorButton_->getPosition() : buttonRow();
}

// Changes no stock itself: the caller updates the record first, then calls this to show the new
// figures and have the record written.
void MateriaCountDisplay::UpdatePowerUpData() {
    UserData* record = UserData::getInstance();
    if (bombStock_) bombStock_->setString(engine::stringFormat("%d", record->getNumBombPowerUps()));
    if (timerStock_) timerStock_->setString(engine::stringFormat("%d", record->getNumTimerPowerUps()));
    record->writeDataToParseUserGameObject(false);
}

engine::Label* MateriaCountDisplay::getCounterLabel(TileType metal) const {
    // This check keeps the subtraction below inside the array. The index is right only while the
    // four metals have consecutive values in the order initTray fills the slots.
    if (!IsMetalMateria(metal)) return nullptr;
    return counters_[TileTypeValue(metal) - TileTypeValue(TileType::CopperMateria)];
}

void MateriaCountDisplay::AddMateria(TileType type) {
    UserData* record = UserData::getInstance();
    // The counter goes up from what it shows, so it follows this round's finds whatever else
    // changes the record meanwhile.
    if (engine::Label* counter = getCounterLabel(type)) {
        // Label and record each go up by one on their own: a label at 9 with a record at 12
        // becomes 10 and 13. The elemental types have no counter here, so only their record
        // changes.
        counter->setString(engine::stringFormat("%d", labelNumber(counter) + 1));
    }
    // A starting value only; each Materia case below replaces it with its own source.
    eventType kind = kEventCoinSource;
    switch (type) {
        case TileType::CopperMateria:
            record->setNumCopperMateria(record->getNumCopperMateria() + 1);
            kind = kEventMateriaSourceCopper;
            break;
        case TileType::SilverMateria:
            record->setNumSilverMateria(record->getNumSilverMateria() + 1);
            kind = kEventMateriaSourceSilver;
            break;
        case TileType::GoldMateria:
            record->setNumGoldMateria(record->getNumGoldMateria() + 1);
            kind = kEventMateriaSourceGold;
            break;
        case TileType::PlatinumMateria:
            record->setNumPlatinumMateria(record->getNumPlatinumMateria() + 1);
            kind = kEventMateriaSourcePlatinum;
            break;
        case TileType::EarthMateria:
            record->setNumEarthMateria(record->getNumEarthMateria() + 1);
            kind = kEventMateriaSourceEarth;
            break;
        case TileType::FireMateria:
            record->setNumFireMateria(record->getNumFireMateria() + 1);
            kind = kEventMateriaSourceFire;
            break;
        case TileType::AirMateria:
            record->setNumAirMateria(record->getNumAirMateria() + 1);
            // Air Materia is reported under the event kind named for wind.
            kind = kEventMateriaSourceWind;
            break;
        case TileType::WaterMateria:
            record->setNumWaterMateria(record->getNumWaterMateria() + 1);
            kind = kEventMateriaSourceWater;
            break;
        default:
            ENGINE_LOG_ERROR("MateriaCountDisplay: type %d is no Materia; nothing credited",
                             TileTypeValue(type));
            break;
    }
    // The default case breaks out of the switch but not out of the method, so the event needs its
    // own check; otherwise the starting kind could be sent for a tile that is no Materia.
    if (IsMateria(type)) AnalyticsManager::getInstance()->TrackEvent(kind, kAnalyticsSource, 1);
    record->writeDataToParseUserGameObject(false);
}
