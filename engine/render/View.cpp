/*
 * Wraps one owned renderer behind a common front, so callers size, present and poll the same way
 * whether frames go to a window, an image or nowhere. The create functions all end in
 * createWithRenderer, which turns a missing renderer into a null view. Calls that only one kind of
 * renderer supports find it by dynamic_cast.
 */
#include "engine/render/View.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"

namespace engine {

namespace {
// A function-local static is built on first use, so setFactory works even from another file's
// static initialiser.
View::Factory& factory() {
    static View::Factory f;
    return f;
}
constexpr Size kDefaultFrame{768.f, 1136.f};
}  // namespace

// Defined here because the header only forward-declares Renderer, and unique_ptr needs the
// complete type to delete it.
View::View() = default;
View::~View() = default;

void View::setFactory(Factory f) {
    factory() = std::move(f);
}

View* View::createWithTitle(const std::string& title) {
    if (factory()) {
        View* view = factory()(title);
        if (view) return view;
        ENGINE_LOG_ERROR("View: the view factory gave nothing for '%s'; drawing nowhere", title.c_str());
    }
    return createWithRenderer(title, std::make_unique<NullRenderer>(kDefaultFrame));
}

View* View::createWithRenderer(const std::string& title, std::unique_ptr<Renderer> renderer) {
    if (!renderer) return nullptr;
    return createAutoreleased<View>([&](View* v) {
        v->title_ = title;
        v->renderer_ = std::move(renderer);
        return true;
    });
}

View* View::createOffscreen(const Size& frame) {
    return createWithRenderer("offscreen", OffscreenRenderer::create(frame));
}

View* View::createNull(const Size& frame) {
    // Either side below one pixel is enough to refuse: 0.5x100 gives null, 1x1 passes.
    if (frame.width < 1.f || frame.height < 1.f) {
        ENGINE_LOG_ERROR("View: frame size %gx%g refused", frame.width, frame.height);
        return nullptr;
    }
    return createWithRenderer("null", std::make_unique<NullRenderer>(frame));
}

View* View::createWindow(const std::string& title, const Size& frame) {
    return createWithRenderer(title, WindowRenderer::create(title, frame));
}

Size View::getFrameSize() const {
    return renderer_ ? renderer_->getFrameSize() : Size::ZERO;
}

void View::setFrameSize(const Size& frame) {
    if (renderer_) renderer_->setFrameSize(frame);
}

bool View::drawsFrames() const {
    return renderer_ && renderer_->drawsFrames();
}

void View::present(const DrawList& list, const Size& visibleDesignSize) {
    if (!renderer_) return;
    renderer_->render(list, visibleDesignSize);
    // Counts calls, not pictures shown: a window render that returns early still adds one.
    ++frames_;
}

bool View::pollEvents(const TouchHandler& touch, const FocusHandler& focus) {
    if (auto* window = dynamic_cast<WindowRenderer*>(renderer_.get()))
        return window->pollEvents(touch, focus);
    // True means keep running; without a window, neither handler is ever called.
    return true;
}

bool View::screenshot(const std::string& path) const {
    if (auto* offscreen = dynamic_cast<OffscreenRenderer*>(renderer_.get()))
        return offscreen->saveToPNG(path);
    ENGINE_LOG_ERROR("View '%s': screenshots need an offscreen view (wanted '%s')", title_.c_str(),
                     path.c_str());
    return false;
}

bool View::isWindow() const {
    return dynamic_cast<WindowRenderer*>(renderer_.get()) != nullptr;
}

}  // namespace engine
