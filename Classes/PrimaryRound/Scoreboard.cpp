#include "PrimaryRound/Scoreboard.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/text/Label.h"

namespace {
constexpr const char* kAtlas = "GameplayTextures/CommonTextures.plist";
constexpr const char* kBoxFrame = "CommonTextures/scoreBox.png";
constexpr const char* kFont = "Fonts/vecna/Vecna.ttf";
constexpr float kFontSize = 55.f;
// A gain is spread over about 20 frames.
constexpr double kCountUpShare = 0.05;
// Room left on each side of the figure inside the box.
constexpr float kFigureMargin = 16.f;
}  // namespace

Scoreboard* Scoreboard::create() {
    return engine::createAutoreleased<Scoreboard>([](Scoreboard* board) { return board->initScoreboard(); });
}

bool Scoreboard::initScoreboard() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    if (!initWithSpriteFrameName(kBoxFrame)) return false;

    label_ = engine::Label::createWithTTF("0", kFont, kFontSize);
    if (!label_) {
        ENGINE_LOG_ERROR("Scoreboard: could not make the score label");
        return false;
    }
    label_->setName("scoreLabel");
    label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size box = getContentSize();
    label_->setPosition(box.width / 2, box.height / 2);
    addChild(label_);

    scheduleUpdate();
    return true;
}

float Scoreboard::AddScore(int points) {
    score_ += points;
    // Recomputed from what is left to climb, so a small gain right after a big one slows the count.
    step_ = static_cast<float>(std::max(1.0, (static_cast<double>(score_) - shown_) * kCountUpShare));
    return step_;
}

void Scoreboard::update(float /*dt*/) {
    const double next = static_cast<double>(shown_) + step_;
    shown_ = next < score_ ? static_cast<int>(next) : score_;
    if (shown_ != written_) {
        written_ = shown_;
        label_->setString(engine::stringFormat("%d", shown_));
    }
    // A figure too wide for the box is drawn smaller rather than spilling over its edges.
    const float room = getContentSize().width - 2.f * kFigureMargin;
    const float width = label_->getContentSize().width;
    label_->setScale(width > room && width > 0.f ? room / width : 1.f);
}
