/*
 * Counts down in whole wall-clock seconds from two values: the seconds left at a reference moment,
 * and the clock second of that moment. While running, the time left is remaining_ + start_ -
 * now(), worked out on demand; pausing folds the elapsed time into remaining_ and resuming takes a
 * new reference. InitCountdown schedules update, which refreshes the label and stops the clock at
 * zero.
 */
#include "PrimaryRound/GameTimer.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"

namespace {
constexpr const char* kAtlas = "GameplayTextures/CommonTextures.plist";
constexpr const char* kBoxFrame = "CommonTextures/timerBox.png";
constexpr const char* kFont = "Fonts/vecna/Vecna.ttf";
constexpr float kFontSize = 55.f;
}  // namespace

GameTimer* GameTimer::create() {
    return engine::createAutoreleased<GameTimer>([](GameTimer* timer) { return timer->initGameTimer(); });
}

int64_t GameTimer::now() {
    return engine::Clock::now().seconds;
}

bool GameTimer::initGameTimer() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    if (!initWithSpriteFrameName(kBoxFrame)) return false;

    label_ = engine::Label::createWithTTF("60", kFont, kFontSize);
    if (!label_) {
        ENGINE_LOG_ERROR("GameTimer: could not make the time label");
        return false;
    }
    label_->setName("timeLabel");
    label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The figure sits in the box's window, up and to the right of the hourglass.
    const engine::Size box = getContentSize();
    label_->setPosition(box.width * 2 / 3, box.height * 2 / 3 - 10);
    addChild(label_);

    start_ = now();
    return true;
}

void GameTimer::InitCountdown(int seconds) {
    start_ = now();
    paused_ = false;
    remaining_ = seconds;
    scheduleUpdate();
}

// With remaining_ at 60, start_ at 1000 and the clock at 1012, a running timer gives 60 + 1000 -
// 1012 = 48.
int GameTimer::getTimeRemaining() const {
    if (paused_) return remaining_;
    if (remaining_ <= 0) return 0;
    return static_cast<int>(remaining_ + start_ - now());
}

void GameTimer::PauseTimer() {
    // The pause screen and the application going to the background may both pause; the second must
    // not take the time off again.
    if (paused_) return;
    paused_ = true;
    // start_ is stale from here until ResumeTimer renews it, so code that works out the time must
    // look at paused_ first.
    remaining_ = static_cast<int>(remaining_ + start_ - now());
}

void GameTimer::ResumeTimer() {
    if (!paused_) return;
    // Without a new start second the whole length of the pause would be taken off at once.
    start_ = now();
    paused_ = false;
}

void GameTimer::Addtime(int seconds) {
    remaining_ += seconds;
}

void GameTimer::update(float /*dt*/) {
    const int shown = paused_ ? remaining_ : static_cast<int>(remaining_ + start_ - now());
    if (shown != written_) {
        written_ = shown;
        label_->setString(engine::stringFormat("%d", shown));
    }
    if (!paused_ && shown <= 0) {
        paused_ = true;
        remaining_ = 0;
    }
}
