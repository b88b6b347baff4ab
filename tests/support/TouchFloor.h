#pragma once
// Whatever lies under a screen in a test (the board, the menu): a node the size of the visible area
// that claims and counts every finger reaching it, to show what an overlay lets through.

#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace test_support {

class TouchFloor : public engine::Node {
public:
    static TouchFloor* create() {
        return engine::createAutoreleased<TouchFloor>([](TouchFloor* f) { return f->initFloor(); });
    }
    bool initFloor() {
        if (!init()) return false;
        setContentSize(engine::Director::getInstance()->getVisibleSize());
        listener_ = engine::EventListenerTouchOneByOne::create();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](engine::Touch*) {
            ++began;
            return true;
        };
        listener_->onTouchEnded = [](engine::Touch*) {};
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_.get(), this);
        return true;
    }
    int began = 0;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace test_support
