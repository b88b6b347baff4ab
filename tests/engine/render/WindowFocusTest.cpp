// A window view tells when it loses and regains the input focus, once per change, so the desktop entry
// can send the game to the background and back. Runs without a display on SDL's invisible driver.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/View.h"
#include "engine/render/WindowRenderer.h"
#include "support/VideoDriver.h"

namespace {

using test_support::haveDisplay;
using test_support::VideoDriver;

using engine::Size;
using engine::View;
using engine::WindowRenderer;

// The SDL id of the one open window titled `title` (0 when none).
Uint32 windowIdOf(const char* title) {
    for (Uint32 id = 1; id < 10000; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return id;
    }
    return 0;
}

void pushWindowEvent(Uint32 windowId, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class WindowFocusTest : public ::testing::Test {
protected:
    static constexpr const char* kTitle = "Duvovo focus test";

    void SetUp() override {
        view_ = View::createWithRenderer(kTitle, WindowRenderer::create(kTitle, Size(64, 48)));
        ASSERT_NE(view_.get(), nullptr);
        // Ours alone from here: the window closes with the test, so the next test finds only its own.
        engine::AutoreleasePool::current().drain();
        window_ = dynamic_cast<WindowRenderer*>(view_->getRenderer());
        ASSERT_NE(window_, nullptr);
        id_ = windowIdOf(kTitle);
        ASSERT_NE(id_, 0u);
        // Whatever the window system sent on opening (a focus gain, perhaps) is not a change.
        view_->pollEvents({}, [this](bool f) { log_.push_back(f ? "focus gained" : "focus lost"); });
        log_.clear();
    }

    bool poll() {
        return view_->pollEvents(
            [this](int phase, int id, float, float) {
                log_.push_back("touch " + std::to_string(phase) + " id " + std::to_string(id));
            },
            [this](bool f) { log_.push_back(f ? "focus gained" : "focus lost"); });
    }

    VideoDriver driver_{haveDisplay() ? std::getenv("SDL_VIDEODRIVER") : "dummy"};
    engine::RefPtr<View> view_;
    WindowRenderer* window_ = nullptr;
    Uint32 id_ = 0;
    std::vector<std::string> log_;
};

TEST_F(WindowFocusTest, EachChangeIsToldOnceAndRepeatsOrOtherWindowsAreNot) {
    EXPECT_TRUE(window_->hasFocus()) << "a window starts in the foreground";
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_GAINED);  // already focused
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(id_ + 1000, SDL_WINDOWEVENT_FOCUS_GAINED);  // someone else's window
    EXPECT_TRUE(poll());
    EXPECT_EQ(log_, std::vector<std::string>{"focus lost"});
    EXPECT_FALSE(window_->hasFocus());

    log_.clear();
    EXPECT_TRUE(poll()) << "no events: nothing to tell";
    EXPECT_TRUE(log_.empty());

    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(poll());
    EXPECT_EQ(log_, (std::vector<std::string>{"focus gained", "focus lost", "focus gained"}));
    EXPECT_TRUE(window_->hasFocus());
}

TEST_F(WindowFocusTest, APressHeldWhileTheFocusGoesIsCancelledFirst) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, 11, 21);  // the release after the loss ends nothing
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_GAINED);
    pushMouse(SDL_MOUSEBUTTONDOWN, 12, 22);
    EXPECT_TRUE(poll());
    EXPECT_EQ(log_, (std::vector<std::string>{"touch 0 id 0", "touch 3 id 0", "focus lost", "focus gained",
                                              "touch 0 id 0"}));
}

TEST_F(WindowFocusTest, CallersThatAskOnlyForTouchesStillGetThemAndQuitStillEndsTheLoop) {
    std::vector<int> phases;
    auto touch = [&](int phase, int, float, float) { phases.push_back(phase); };
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONDOWN, 3, 4);
    pushMouse(SDL_MOUSEBUTTONUP, 3, 4);
    EXPECT_TRUE(view_->pollEvents(touch));
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
    EXPECT_FALSE(window_->hasFocus()) << "the focus is followed even when nobody listens";

    // The next listener hears the gain that follows, not the loss it missed.
    pushWindowEvent(id_, SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(id_, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(poll());
    EXPECT_EQ(log_, std::vector<std::string>{"focus gained"});
}

TEST(WindowFocusOtherViewsTest, ViewsWithoutAWindowHaveNoFocusEvents) {
    engine::RefPtr<View> views[] = {View::createNull(Size(64, 48)), View::createOffscreen(Size(64, 48))};
    for (auto& view : views) {
        ASSERT_NE(view.get(), nullptr);
        engine::AutoreleasePool::current().drain();
        int heard = 0;
        EXPECT_TRUE(view->pollEvents({}, [&](bool) { ++heard; }));
        EXPECT_EQ(heard, 0);
    }
}

}  // namespace
