/*
 * Runs the engine without a window or network, swapping doubles into its process-wide singletons
 * in the constructor and undoing that in the destructor. Frames go through stepFrames, which moves
 * the fake clock and then runs the director's main loop; stepUntil, stepSeconds, tap and drag are
 * built on it. Touches go straight to the director's event dispatcher. Because the singletons are
 * shared, two of these objects must not be alive at once.
 */
#include "engine/testing/TestApp.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestHost.h"

#ifndef DUVOVO_RES_DIR
#define DUVOVO_RES_DIR "res"
#endif

namespace engine::testing {

namespace {
constexpr float kFrame = 1.f / 60.f;

// mkdtemp replaces the X characters in the string itself, so the pattern buffer ends up holding
// the real folder name. On failure the result is empty, which the destructor takes as nothing to
// delete.
std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "duvovo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ENGINE_LOG_ERROR("cannot create a temporary directory");
        return {};
    }
    return pattern + "/";
}
}  // namespace

// The environment variable is read at run time and wins over the path built in by the macro, even
// when it is set to an empty string.
std::string TestApp::defaultResourceDir() {
    if (const char* env = std::getenv("DUVOVO_RES_DIR")) return env;
    return DUVOVO_RES_DIR;
}

TestApp::TestApp(TestAppOptions options) : options_(std::move(options)), clock_(options_.startSeconds) {
    Director* director = Director::getInstance();
    director->reset();
    Clock::install(&clock_);

    writable_ = makeTempDir();
    FileUtils* files = FileUtils::getInstance();
    // The old search paths must be read before they are replaced below, since the destructor puts
    // them back.
    savedSearchPaths_ = files->getSearchPaths();
    files->setWritablePath(writable_);
    // Paths given by the caller replace the default folder rather than add to it.
    std::vector<std::string> paths = options_.searchPaths;
    if (paths.empty()) paths.push_back(defaultResourceDir());
    files->setSearchPaths(paths);
    files->setStrictResources(options_.strictResources);
    // The handler captures this object, so it has to be cleared before the object dies.
    files->setMissingResourceHandler([this](const std::string& name) { missing_.push_back(name); });
    // The reload follows setWritablePath so that the settings belong to the temporary folder.
    StoredSettings::getInstance()->reload();

    auto audio = std::make_unique<RecordingAudio>();
    // Ownership moves to the engine on the next line; the raw pointer is kept for reading the
    // recording and is valid only while that backend stays installed. The HTTP transport below is
    // handled the same way.
    audio_ = audio.get();
    AudioEngine::getInstance()->setBackend(std::move(audio));

    auto http = std::make_unique<FakeHttpTransport>();
    http_ = http.get();
    HttpClient::getInstance()->setTransport(std::move(http));
    HostBridge::getInstance()->reset();

    View* view = options_.offscreen ? View::createOffscreen(options_.frame) : View::createNull(options_.frame);
    director->setView(view);
    director->setFrameSize(options_.frame);
}

TestApp::~TestApp() {
    // The network goes first: its answers are posted to the director's queue.
    HttpClient::getInstance()->reset();
    HostBridge::getInstance()->reset();
    // The hosts unregister themselves from the bridge as they are destroyed.
    hosts_.clear();
    Director::getInstance()->reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    BMFontConfiguration::purgeCachedData();
    AudioEngine::getInstance()->setBackend(nullptr);
    FileUtils* files = FileUtils::getInstance();
    files->setMissingResourceHandler(nullptr);
    files->setStrictResources(false);
    files->setSearchPaths(savedSearchPaths_);
    for (int i = 0; i < 4; ++i) AutoreleasePool::current().drain();
    Clock::install(nullptr);
    // The settings written beside the game land before their folder goes.
    StoredSettings::getInstance()->flush();
    // The error_code overload reports failure without throwing, which matters inside a destructor.
    if (!writable_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(writable_, ec);
    }
}

// A linear search keeps one host per class name. Hosts are held by pointer, so a returned
// reference stays valid when the vector grows.
TestHost& TestApp::host(const std::string& className) {
    for (auto& h : hosts_)
        if (h->className() == className) return *h;
    hosts_.push_back(std::make_unique<TestHost>(className));
    hosts_.back()->registerOnBridge();
    return *hosts_.back();
}

// The time is recomputed from the start rather than summed, so rounding never builds up. Frames 1,
// 2 and 3 fall at 16667, 33333 and 50000 microseconds; adding 16667 sixty times would give 1000020
// instead of 1000000.
void TestApp::syncClock() {
    // Exact frame time, so that 60 frames are one second to the microsecond.
    int64_t frameMicros = static_cast<int64_t>(std::llround(static_cast<double>(frames_) * 1e6 / 60.0));
    clock_.setSeconds(options_.startSeconds);
    clock_.advanceMicroseconds(frameMicros + manualMicros_);
}

void TestApp::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
}

// The clock moves before the main loop, so code run in a frame already sees that frame's time. A
// zero or negative count does nothing.
void TestApp::stepFrames(int n) {
    Director* director = Director::getInstance();
    for (int i = 0; i < n; ++i) {
        // While the loop is stopped no frame passes, but the wall clock still does.
        ++frames_;
        syncClock();
        director->mainLoop(kFrame);
    }
}

// The condition is tested before each frame and once more after the last, so it may be called
// limit + 1 times. With a limit of 0 it is tested once and no frame runs.
bool TestApp::stepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        stepFrames(1);
    }
    return done();
}

// Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.008 s gives none.
void TestApp::stepSeconds(double seconds) { stepFrames(static_cast<int>(std::llround(seconds * 60.0))); }

// The shift is stored apart from the frame count, so it survives the recomputation in the next
// syncClock.
void TestApp::advanceWallClock(double seconds) {
    manualMicros_ += static_cast<int64_t>(std::llround(seconds * 1e6));
    syncClock();
}

void TestApp::touchDown(Vec2 p, int id) { Director::getInstance()->getEventDispatcher()->touchBegan(id, p); }
void TestApp::touchMove(Vec2 p, int id) { Director::getInstance()->getEventDispatcher()->touchMoved(id, p); }
void TestApp::touchUp(Vec2 p, int id) { Director::getInstance()->getEventDispatcher()->touchEnded(id, p); }
void TestApp::touchCancel(Vec2 p, int id) { Director::getInstance()->getEventDispatcher()->touchCancelled(id, p); }

// No frame runs after the release, so a caller waiting for work done in a later frame must step
// again.
void TestApp::tap(Vec2 p, int id) {
    touchDown(p, id);
    stepFrames(1);
    touchUp(p, id);
}

void TestApp::drag(Vec2 from, Vec2 to, int steps, int id) {
    touchDown(from, id);
    // At least one step avoids a division by zero below and guarantees one move.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        stepFrames(1);
        // From x = 0 to x = 80 in 8 steps the moves land on 10, 20 and so on up to 80, so the last
        // move is already at the end point before the release.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t, id);
    }
    touchUp(to, id);
}

// During a fade the outgoing scene is returned; once the fade no longer has one, the incoming
// scene is.
Scene* TestApp::runningScene() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) {
        return fade->getOutScene() ? fade->getOutScene() : fade->getInScene();
    }
    return scene;
}

Node* TestApp::find(const std::string& path) const {
    Scene* scene = runningScene();
    if (!scene || path.empty()) return nullptr;
    // The two slashes are cut off before the search, so "//okButton" looks for "okButton" at any
    // depth.
    if (path.rfind("//", 0) == 0) return scene->findDescendantByName(path.substr(2));
    return scene->findByPath(path);
}

bool TestApp::screenshot(const std::string& path) {
    Director* director = Director::getInstance();
    const DrawList& list = director->buildDrawList();
    View* current = director->getView();
    // The current view is reused only when it can hold pixels; otherwise a temporary offscreen
    // view of the same frame size draws the same list.
    if (current && !current->isWindow() && options_.offscreen) {
        current->present(list, director->getVisibleSize());
        return current->screenshot(path);
    }
    RefPtr<View> offscreen = View::createOffscreen(director->getFrameSize());
    if (!offscreen) return false;
    offscreen->present(list, director->getVisibleSize());
    return offscreen->screenshot(path);
}

}  // namespace engine::testing
