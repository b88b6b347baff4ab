#pragma once
// Shared fixture for the action tests: a running scene driven frame by frame through the director
// and a leak check on every test.

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace actions_test {

inline constexpr float kFrame = 1.f / 60.f;

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        liveAtStart_ = engine::liveRefCount();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
    }

    void TearDown() override {
        scene_ = nullptr;
        engine::Director::getInstance()->reset();
        EXPECT_EQ(engine::liveRefCount(), liveAtStart_) << "engine objects outlived the test";
    }

    /// A plain node in the running scene.
    engine::Node* addNode(engine::Vec2 position = engine::Vec2::ZERO) {
        engine::Node* n = engine::Node::create();
        n->setPosition(position);
        scene_->addChild(n);
        return n;
    }

    /// Runs `n` frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }

    /// Frames run so far in this test.
    static int frameNumber() { return static_cast<int>(engine::Director::getInstance()->getTotalFrames()); }

    engine::Scene* scene_ = nullptr;  // kept by the director

private:
    long liveAtStart_ = 0;
};

}  // namespace actions_test
