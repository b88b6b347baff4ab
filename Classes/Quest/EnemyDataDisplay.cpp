/*
 * Draws an enemy's status: health bar, name, countdown, timer gauge and a banner for generals.
 * Everything is placed from one anchor point given at creation. The labels and the hidden banner
 * are made at once, the health bar is added by initHealthBar, and initTimerBar adds the gauge,
 * reveals the countdown and sends the banner across. The setters only pass values on to parts that
 * exist, so a missing picture or font costs that part alone.
 */
#include "Quest/EnemyDataDisplay.h"

#include <cmath>

#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBounceIn.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/core/Log.h"
#include "engine/text/Label.h"
#include "engine/ui/LoadingBar.h"

namespace {
constexpr float kCountdownScale = 0.3f;
constexpr float kNameScale = 0.4f;
constexpr float kCountdownDrop = 45.f;  // below the health frame
constexpr float kNameLift = 60.f;       // above the health frame
constexpr float kBannerDrop = 150.f;    // the banner crosses this far below the health frame
// Half of the design width, the centre of the screen.
constexpr float kBannerMiddleX = 384.f;
constexpr float kDesignWidth = 768.f;
constexpr float kBannerMoveSeconds = 0.5f;
constexpr float kBannerStaySeconds = 2.f;
constexpr float kHitPointFontSize = 30.f;
const engine::Color4B kHitPointColour(192, 192, 192, 255);
const engine::Vec2 kTimerGaugePosition(60.f, 570.f);
constexpr float kArrowInset = 5.f;  // right of the gauge's middle
constexpr float kArrowDrop = 50.f;  // below the gauge's top
}  // namespace

EnemyDataDisplay* EnemyDataDisplay::create(const engine::Vec2& anchor) {
    return engine::createAutoreleased<EnemyDataDisplay>(
        [&anchor](EnemyDataDisplay* d) { return d->initDisplay(anchor); });
}

// The node itself is only a carrier for its children. With its bottom left corner at the origin,
// their positions equal coordinates in the parent, which is why `anchor_` can be used for them
// unchanged.
bool EnemyDataDisplay::initDisplay(const engine::Vec2& anchor) {
    anchor_ = anchor;
    if (!initWithFile(kEmptySprite)) return false;
    setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    setPosition(0.f, 0.f);
    initLabels();
    return true;
}

void EnemyDataDisplay::initLabels() {
    banner_ = engine::Sprite::create(kBannerImage);
    if (banner_) {
        // Stays hidden until initTimerBar runs its Show action, so an ordinary enemy has no
        // banner.
        banner_->setVisible(false);
        addChild(banner_);
    }
    countdown_ = engine::Label::createWithBMFont(kLabelFont, "0.0");
    if (countdown_) {
        countdown_->setScale(kCountdownScale);
        countdown_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
        countdown_->setVisible(false);
        addChild(countdown_);
    }
    name_ = engine::Label::createWithBMFont(kLabelFont, "");
    if (name_) {
        name_->setScale(kNameScale);
        addChild(name_);
    }
    placeLabelsAroundHealthFrame();
}

// The common reference point: bar, labels and banner are all measured from here, so changing the
// drop moves them together.
engine::Vec2 EnemyDataDisplay::healthFramePosition() const {
    return engine::Vec2(anchor_.x, anchor_.y - kHealthFrameDrop);
}

// With the health frame at y 500, the countdown hangs from 455 and the name sits at 560.
void EnemyDataDisplay::placeLabelsAroundHealthFrame() {
    const engine::Vec2 frame = healthFramePosition();
    if (countdown_) countdown_->setPosition(frame.x, frame.y - kCountdownDrop);
    if (name_) name_->setPosition(frame.x, frame.y + kNameLift);
}

void EnemyDataDisplay::initHealthBar() {
    // Keeps a second call from stacking another bar on top of the first.
    if (healthFrame_) return;
    const engine::Vec2 at = healthFramePosition();
    healthFrame_ = engine::Sprite::create(kHealthFrameImage);
    if (healthFrame_) {
        healthFrame_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        healthFrame_->setPosition(at);
        addChild(healthFrame_);
    }
    // Frame, fill and number share one centre and are added in this order, so the number ends up
    // over the fill and the fill over the frame.
    healthFill_ = engine::ui::LoadingBar::create(kHealthFillImage, 100.f);
    if (healthFill_) {
        healthFill_->setDirection(engine::ui::LoadingBar::Direction::LEFT);
        healthFill_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        healthFill_->setPosition(at);
        addChild(healthFill_);
    }
    // The text is a placeholder until setHP writes the real value, so initHealthBar must come
    // before setHP.
    hitPoints_ = engine::Label::createWithTTF("10", kHitPointFont, kHitPointFontSize);
    if (hitPoints_) {
        hitPoints_->setTextColor(kHitPointColour);
        hitPoints_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        hitPoints_->setPosition(at);
        addChild(hitPoints_);
    }
}

void EnemyDataDisplay::initTimerBar() {
    // Also keeps the banner from being sent across a second time once the gauge exists.
    if (timerGauge_) return;
    timerGauge_ = engine::Sprite::create(kTimerGaugeImage);
    if (timerGauge_) {
        timerGauge_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_RIGHT);
        timerGauge_->setPosition(kTimerGaugePosition);
        timerGauge_->setVisible(false);
        addChild(timerGauge_);
        timerArrow_ = engine::Sprite::create(kTimerArrowImage);
        if (timerArrow_) {
            const engine::Size& gauge = timerGauge_->getContentSize();
            timerArrow_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_LEFT);
            // Measured inside the gauge, because the arrow is its child and moves and hides with
            // it. In a gauge 300 high the arrow starts at y 250, until setTimerbarPercent moves
            // it.
            timerArrow_->setPosition(gauge.width * 0.5f + kArrowInset, gauge.height - kArrowDrop);
            timerArrow_->setVisible(false);
            timerGauge_->addChild(timerArrow_);
        }
    }

    const float y = healthFramePosition().y - kBannerDrop;
    if (banner_) {
        const float width = banner_->getContentSize().width;
        // Starts beyond the left edge and leaves beyond the right one. A banner 400 wide goes from
        // x -400 to 384 in half a second, stays for 2 s and leaves to 1168 in another half, 3 s in
        // all.
        banner_->setPosition(-width, y);
        banner_->runAction(engine::Sequence::create(
            engine::Show::create(),
            engine::EaseBounceIn::create(
                engine::MoveTo::create(kBannerMoveSeconds, engine::Vec2(kBannerMiddleX, y))),
            engine::DelayTime::create(kBannerStaySeconds),
            engine::EaseBounceOut::create(
                engine::MoveTo::create(kBannerMoveSeconds, engine::Vec2(width + kDesignWidth, y))),
            engine::Hide::create(), nullptr));
    }
    placeLabelsAroundHealthFrame();
    if (countdown_) countdown_->setVisible(true);
    if (name_) name_->setVisible(true);
}

void EnemyDataDisplay::setHP(float hitPoints) {
    // Two decimals, so 120 reads 120.00. Negative values are shown as they come, which hitEnemy
    // relies on for overshoot.
    if (hitPoints_) hitPoints_->setString(engine::stringFormat("%.2f", static_cast<double>(hitPoints)));
}

void EnemyDataDisplay::setTimeRemaining(const std::string& text) {
    if (countdown_) countdown_->setString(text);
}

void EnemyDataDisplay::setEnemyName(const std::string& name) {
    if (name_) name_->setString(name);
}

void EnemyDataDisplay::setTimerbarPercent(float percent) {
    // A NaN would pass both range tests in getTimerBarPercent, as comparisons with it are false,
    // and converting it to int is undefined.
    if (std::isnan(percent)) percent = 0.f;
    // Stored even when the gauge is missing, since getTimerBarPercent reads this field and not the
    // arrow. It is not limited to 0 to 100, so a value outside puts the arrow beyond the gauge.
    timerPercent_ = percent;
    if (timerGauge_ && timerArrow_)
        timerArrow_->setPositionY(percent / 100.f * timerGauge_->getContentSize().height);
}

int EnemyDataDisplay::getTimerBarPercent() const {
    // Truncated, as the rating brackets expect: 37.5 % left reads 37.
    if (timerPercent_ >= 2147483647.f) return 2147483647;
    // Converting a float outside the int range is undefined, hence a limit at each end. The lowest
    // int is written as a subtraction because 2147483648 by itself does not fit an int.
    if (timerPercent_ <= -2147483648.f) return -2147483647 - 1;
    return static_cast<int>(timerPercent_);
}
