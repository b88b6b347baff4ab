#pragma once
// What the tests of a screen laid over another start from: the harness on the frame the test asks for,
// the player's cloud record kept by the scriptable host, and a floor under the screen that counts the
// fingers that get past it.

#include <gtest/gtest.h>

#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "support/TouchFloor.h"

namespace test_support {

class OverlayTest : public ::testing::Test {
protected:
    explicit OverlayTest(engine::testing::TestAppOptions options = {}) : app(options), cloud(app) {}

    /// Runs an empty scene with the floor on it, a frame on: call it once the catalogues and the
    /// record are set up.
    void showFloor() {
        scene = engine::Scene::create();
        floor = TouchFloor::create();
        scene->addChild(floor);
        app.runScene(scene);
        app.stepFrames(1);
    }
    void TearDown() override {
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    }

    engine::testing::TestApp app;
    duvovo_test::UserDataFakeGameObject cloud;
    UserData* user = UserData::getInstance();
    engine::Scene* scene = nullptr;
    TouchFloor* floor = nullptr;
};

}  // namespace test_support
