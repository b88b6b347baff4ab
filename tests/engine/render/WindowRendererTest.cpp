/*
 * Feeds made-up SDL events to a window renderer and checks the touches that its pollEvents
 * reports. Events go in through SDL's queue and come out through a callback as phase, id and
 * position, where phase 0 is down, 1 is move and 2 is up. The video driver has to be chosen before
 * the window is created, and the queue is emptied once before the events under test go in.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/DrawList.h"
#include "engine/render/View.h"
#include "engine/render/WindowRenderer.h"
#include "support/LogCapture.h"
#include "support/VideoDriver.h"

namespace {

using test_support::haveDisplay;
using test_support::VideoDriver;

using engine::Size;
using engine::WindowRenderer;

struct TouchEvent {
    int phase, id;
    float x, y;
};

TEST(WindowRendererTest, WithoutADisplayThereIsNoWindowAndALogLine) {
    if (haveDisplay()) GTEST_SKIP() << "a display is present";
    VideoDriver automatic(nullptr);
    test_support::LogCapture log;
    EXPECT_EQ(WindowRenderer::create("Duvovo", Size(64, 48)), nullptr);
    EXPECT_EQ(engine::View::createWindow("Duvovo", Size(64, 48)), nullptr);
    EXPECT_TRUE(log.contains("Duvovo"));
}

TEST(WindowRendererTest, TurnsMouseAndFingersIntoTouchesInFramePixels) {
    // With no display, SDL's invisible driver stands in for one.
    VideoDriver driver(haveDisplay() ? std::getenv("SDL_VIDEODRIVER") : "dummy");
    std::unique_ptr<WindowRenderer> window = WindowRenderer::create("Duvovo test", Size(64, 48));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getFrameSize(), Size(64, 48));
    engine::DrawList list;
    // The size passed here is twelve times the frame (768 / 64), yet the touches below stay in
    // frame pixels: a click at 10, 20 is reported as 10, 20.
    window->render(list, Size(768, 576));

    std::vector<TouchEvent> got;
    auto record = [&](int phase, int id, float x, float y) { got.push_back({phase, id, x, y}); };
    window->pollEvents(record);  // drain whatever the window system sent on opening
    got.clear();

    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;  // no button held: not a touch
    e.motion.x = 5;
    e.motion.y = 5;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;  // only the left button touches
    push(e);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 12;
    e.motion.y = 22;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 13;
    e.button.y = 23;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 77;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    // Only the type changes, so the release keeps finger 77 and its place. SDL gives fingers as
    // fractions of the window: 0.5 * 64 = 32 and 0.25 * 48 = 12.
    e.type = SDL_FINGERUP;
    push(e);
    EXPECT_TRUE(window->pollEvents(record));

    // Seven events went in; the motion with no button held and the right button drop out. A wrong
    // count stops the test here, which keeps the loop inside expected.
    ASSERT_EQ(got.size(), 5u);
    const TouchEvent expected[] = {
        {0, 0, 10, 20}, {1, 0, 12, 22}, {2, 0, 13, 23}, {0, 1, 32, 12}, {2, 1, 32, 12}};
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].phase, expected[i].phase);
        EXPECT_EQ(got[i].id, expected[i].id);
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y);
    }

    e = {};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_FALSE(window->pollEvents(record)) << "closing the window ends the loop";
    // Nothing new is queued for this call: the window remembers that it was told to quit.
    EXPECT_FALSE(window->pollEvents(record));
}

}  // namespace
