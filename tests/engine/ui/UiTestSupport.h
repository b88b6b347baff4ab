#pragma once
// Helpers shared by the widget tests: a running scene in a headless app, made-up art and recorded
// events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Widget.h"

namespace ui_test {

using engine::RefPtr;
using engine::Vec2;
using TouchType = engine::ui::Widget::TouchEventType;

inline const char* name(TouchType t) {
    switch (t) {
        case TouchType::BEGAN:
            return "BEGAN";
        case TouchType::MOVED:
            return "MOVED";
        case TouchType::ENDED:
            return "ENDED";
        case TouchType::CANCELED:
            return "CANCELED";
    }
    return "?";
}

/// Adds a plain frame `name` of `w` x `h` points (its own texture) to the sprite-frame cache.
inline engine::SpriteFrame* addFrame(const std::string& frameName, int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 200);
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(w, h, pixels.data(), frameName);
    engine::SpriteFrame* frame =
        engine::SpriteFrame::create(texture, engine::Rect(0.f, 0.f, float(w), float(h)));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, frameName);
    return frame;
}

/// The touch events a widget reported, in order, by name (so failures read well).
struct TouchLog {
    std::vector<std::string> events;
    void attach(engine::ui::Widget* w) {
        w->addTouchEventListener([this](engine::Ref*, TouchType t) { events.push_back(name(t)); });
    }
    /// The events without the MOVED ones.
    std::vector<std::string> withoutMoves() const {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e != "MOVED") out.push_back(e);
        }
        return out;
    }
};

/// A headless app with a running, empty scene; widgets go into `scene`.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::TestAppOptions options;
        options.strictResources = false;
        app = std::make_unique<engine::testing::TestApp>(options);
        scene = engine::Scene::create();
        app->runScene(scene.get());
        app->stepFrames(1);
    }
    void TearDown() override {
        scene = nullptr;
        app.reset();
    }

public:
    std::unique_ptr<engine::testing::TestApp> app;
    RefPtr<engine::Scene> scene;
};

}  // namespace ui_test
