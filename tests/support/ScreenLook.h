#pragma once
// What the tests of a laid-over screen share: where a finger presses a node, what a node covers on the
// screen, whether a panel lies wholly on it, the popups laid on a screen, the frames a screen is looked
// at on, and where its screenshot goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Rect.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/testing/TestApp.h"

namespace test_support {

/// The middle of a node's content on the screen, in design points.
inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

/// What a node and everything shown under it cover on the screen, in design points.
inline engine::Rect screenBox(const engine::Node* node) {
    engine::Rect box;
    bool any = false;
    std::vector<const engine::Node*> todo = {node};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        if (!n->isVisible()) continue;
        const engine::Size& size = n->getContentSize();
        if (size.width > 0 && size.height > 0) {
            const engine::Rect r =
                n->getNodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2::ZERO, size));
            box = any ? box.unionWithRect(r) : r;
            any = true;
        }
        for (const engine::Node* child : n->getChildren()) todo.push_back(child);
    }
    return box;
}

/// True when two boxes share more than a hair of area.
inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    const float x = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float y = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return x > 0.5f && y > 0.5f;
}

/// Expects the whole of `node`'s content to lie inside the visible area.
inline void expectOnScreen(const engine::Node* node) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Size& size = node->getContentSize();
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    EXPECT_GE(low.x, 0.f);
    EXPECT_GE(low.y, 0.f);
    EXPECT_LE(high.x, visible.width);
    EXPECT_LE(high.y, visible.height);
}

/// The children of `node` that are a `T` (the popups of that kind laid on a screen), in child order.
template <typename T>
std::vector<T*> childrenOfType(const engine::Node* node) {
    std::vector<T*> found;
    for (engine::Node* child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
}

/// The first child of `node` that is a `T`, or null.
template <typename T>
T* childOfType(const engine::Node* node) {
    for (engine::Node* child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

/// The frames a screen is looked at on: the tall one, the small one (640 wide) and a wider tablet.
inline const engine::Size kTallFrame{768.f, 1136.f};
inline const engine::Size kSmallFrame{640.f, 1136.f};
inline const engine::Size kWideFrame{768.f, 1024.f};

/// A harness drawing on `frame`.
inline engine::testing::TestAppOptions optionsForFrame(const engine::Size& frame) {
    engine::testing::TestAppOptions options;
    options.frame = frame;
    return options;
}

/// "Tall", "Small" or "Wide", for a parametrized test's name and its screenshot's.
inline std::string frameName(const engine::Size& frame) {
    if (frame.width == kSmallFrame.width) return "Small";
    return frame.height == kWideFrame.height ? "Wide" : "Tall";
}

/// The parametrized test's name for its frame.
inline std::string frameParamName(const ::testing::TestParamInfo<engine::Size>& info) {
    return frameName(info.param);
}

/// Where a test keeps a screenshot: the folder DUVOVO_SCREENSHOT_DIR names, so that it can be looked
/// at, else the test's own `fallbackDir` (ending in '/').
inline std::string screenshotPath(const std::string& fallbackDir, const std::string& file) {
    const char* keep = std::getenv("DUVOVO_SCREENSHOT_DIR");
    return (keep && *keep ? std::string(keep) + "/" : fallbackDir) + file;
}

/// Draws the running scene into the screenshot `file` and expects a picture with something in it.
inline void expectScreenshot(engine::testing::TestApp& app, const std::string& file) {
    const std::string shot = screenshotPath(app.writableDir(), file);
    ASSERT_TRUE(app.screenshot(shot)) << shot;
    EXPECT_GT(std::filesystem::file_size(shot), 5000u) << shot;
}

}  // namespace test_support
