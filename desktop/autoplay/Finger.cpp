/*
 * Plays touch gestures over several frames. A gesture sends its touch-down at once and queues the
 * rest as steps stamped with the frame they fall due; run() then delivers them as frames pass. All
 * events carry one touch id, so a new gesture should start only when the queue is empty.
 */
#include "desktop/autoplay/Finger.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace autoplay {

namespace {
constexpr int kTouchId = 0;

engine::EventDispatcher* events() {
    return engine::Director::getInstance()->getEventDispatcher();
}
}  // namespace

void Finger::tap(int64_t now, engine::Vec2 at) {
    events()->touchBegan(kTouchId, at);
    steps_.push_back({now + 1, Phase::Up, at});
}

void Finger::drag(int64_t now, engine::Vec2 from, engine::Vec2 to, int frames) {
    if (frames < 1) frames = 1;
    events()->touchBegan(kTouchId, from);
    // With 4 frames from x = 0 to 100, starting at frame 10, the moves fall at 25, 50 and 75 on
    // frames 11 to 13; frame 14 gets 100 and the lift.
    for (int i = 1; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        steps_.push_back({now + i, Phase::Move, from + (to - from) * t});
    }
    steps_.push_back({now + frames, Phase::Move, to});
    steps_.push_back({now + frames, Phase::Up, to});
}

void Finger::run(int64_t now) {
    size_t done = 0;
    // Stops at the first step not yet due, which relies on the queue being in frame order. Steps
    // from skipped frames are delivered together, still in order.
    while (done < steps_.size() && steps_[done].frame <= now) {
        const Step& s = steps_[done++];
        if (s.phase == Phase::Move) {
            events()->touchMoved(kTouchId, s.at);
        } else {
            events()->touchEnded(kTouchId, s.at);
        }
    }
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<long>(done));
}

void Finger::letGo() {
    // An empty queue means no touch is down, so there is nothing to cancel.
    if (steps_.empty()) return;
    events()->touchCancelled(kTouchId, steps_.back().at);
    steps_.clear();
}

engine::Vec2 Finger::middleOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

bool Finger::shownInTree(const engine::Node* node) {
    // A null node passes as shown, so callers check for null first.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool Finger::onScreen(engine::Vec2 at) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    return at.x >= 0 && at.y >= 0 && at.x <= visible.width && at.y <= visible.height;
}

}  // namespace autoplay
