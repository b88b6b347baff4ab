#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SdlCanvas.h"

namespace engine {

struct WindowRenderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;
    // Software drawing goes into the window's own surface (null with a graphics driver); a new size
    // gives the window a new surface, and the renderer is made again for it.
    SDL_Surface* surface = nullptr;
    int surfaceW = 0, surfaceH = 0;
    bool videoStarted = false;
    bool closed = false;
    bool mouseDown = false;
    // As the game sees it: it starts in the foreground.
    bool focused = true;
    std::vector<SDL_FingerID> fingers;  // slot i is touch id i + 1; the mouse is touch 0

    ~Impl() {
        dropRenderer();
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void dropRenderer() {
        canvas.reset();  // its textures belong to the renderer, so they go first
        if (renderer) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    // SDL's software renderer on the window's surface, made anew when the window got a new one.
    bool softwareOnSurface() {
        SDL_Surface* now = SDL_GetWindowSurface(window);
        if (!now) {
            ENGINE_LOG_ERROR("WindowRenderer: the window has no pixels to draw into: %s", SDL_GetError());
            return false;
        }
        // A new surface may reuse the old one's address; its size tells them apart.
        if (renderer && now == surface && now->w == surfaceW && now->h == surfaceH) return true;
        dropRenderer();
        surface = now;
        surfaceW = now->w;
        surfaceH = now->h;
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            ENGINE_LOG_ERROR("WindowRenderer: no software renderer: %s", SDL_GetError());
            return false;
        }
        canvas = std::make_unique<SdlCanvas>(renderer, true, surface);
        return true;
    }

    // Window coordinates to drawable pixels (they differ on high-density screens).
    void scale(float& sx, float& sy) const {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        sx = ww > 0 ? float(pw) / float(ww) : 1.f;
        sy = wh > 0 ? float(ph) / float(wh) : 1.f;
    }
    int fingerSlot(SDL_FingerID finger, bool add) {
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == finger) return int(i) + 1;
        if (!add) return -1;
        for (size_t i = 0; i < fingers.size(); ++i) {
            if (fingers[i] == -1) {
                fingers[i] = finger;
                return int(i) + 1;
            }
        }
        fingers.push_back(finger);
        return int(fingers.size());
    }
};

std::unique_ptr<WindowRenderer> WindowRenderer::create(const std::string& title, const Size& frame) {
    if (!(frame.width >= 1.f && frame.height >= 1.f && frame.width <= 16384.f && frame.height <= 16384.f)) {
        ENGINE_LOG_ERROR("WindowRenderer: frame size %gx%g refused", frame.width, frame.height);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENGINE_LOG_ERROR("WindowRenderer: no display for '%s': %s", title.c_str(), SDL_GetError());
        return nullptr;
    }
    impl->videoStarted = true;
    // Without a display SDL falls back to its invisible drivers; that is no window for a player, so
    // only take them when someone asked for one by name (SDL_VIDEODRIVER, e.g. for headless tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (invisible && !(asked && *asked)) {
        ENGINE_LOG_ERROR("WindowRenderer: no display for '%s'", title.c_str());
        return nullptr;
    }
    impl->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         int(std::lround(frame.width)), int(std::lround(frame.height)), SDL_WINDOW_SHOWN);
    if (!impl->window) {
        ENGINE_LOG_ERROR("WindowRenderer: cannot open window '%s': %s", title.c_str(), SDL_GetError());
        return nullptr;
    }
    // A graphics driver when there is one; otherwise (or when SDL_RENDER_DRIVER asks for software)
    // SDL's software renderer draws into the window's pixels, where the canvas can copy exactly.
    if (!invisible) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info;
    if (impl->renderer && SDL_GetRendererInfo(impl->renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        impl->dropRenderer();
    if (impl->renderer) {
        impl->canvas = std::make_unique<SdlCanvas>(impl->renderer, true);
    } else if (!impl->softwareOnSurface()) {
        ENGINE_LOG_ERROR("WindowRenderer: no renderer for window '%s'", title.c_str());
        return nullptr;
    }
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(std::move(impl)));
}

WindowRenderer::WindowRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowRenderer::~WindowRenderer() = default;

void WindowRenderer::render(const DrawList& list, const Size& designVisibleSize) {
    Impl& d = *impl_;
    if (d.surface ? !d.softwareOnSurface() : !d.renderer) return;  // said why; the next frame tries again
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(d.renderer, &w, &h);
    d.canvas->draw(list, designVisibleSize, w, h, clear_);
    SDL_RenderPresent(d.renderer);
    if (d.surface && SDL_UpdateWindowSurface(d.window) != 0)
        ENGINE_LOG_ERROR("WindowRenderer: cannot show the frame: %s", SDL_GetError());
}

bool WindowRenderer::isSoftware() const {
    return impl_->surface != nullptr;
}

std::vector<uint8_t> WindowRenderer::readPixels() const {
    int w = 0, h = 0;
    if (!impl_->renderer || SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return {};
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) {
        ENGINE_LOG_ERROR("WindowRenderer: cannot read the frame back: %s", SDL_GetError());
        return {};
    }
    return out;
}

Size WindowRenderer::getFrameSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return Size(float(w), float(h));
}

bool WindowRenderer::setFrameSize(const Size& frame) {
    if (!(frame.width >= 1.f && frame.height >= 1.f && frame.width <= 16384.f && frame.height <= 16384.f)) {
        ENGINE_LOG_ERROR("WindowRenderer: frame size %gx%g refused", frame.width, frame.height);
        return false;
    }
    Impl& d = *impl_;
    const bool software = d.surface != nullptr;
    // The window's surface is freed once its size changes: nothing may draw into it after that.
    if (software) d.dropRenderer();
    SDL_SetWindowSize(d.window, int(std::lround(frame.width)), int(std::lround(frame.height)));
    return !software || d.softwareOnSurface();
}

bool WindowRenderer::pollEvents(const std::function<void(int phase, int id, float x, float y)>& touch,
                                const std::function<void(bool focused)>& focus) {
    Impl& d = *impl_;
    const Uint32 ourWindow = SDL_GetWindowID(d.window);
    float sx = 1.f, sy = 1.f;
    d.scale(sx, sy);
    const Size frame = getFrameSize();
    auto send = [&](int phase, int id, float x, float y) {
        if (touch) touch(phase, id, x, y);
    };
    // Window systems repeat focus events (and send a gain on opening); the game hears changes only.
    auto setFocus = [&](bool focused) {
        if (d.focused == focused) return;
        d.focused = focused;
        if (focus) focus(focused);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                d.closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != ourWindow) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) d.closed = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    if (d.mouseDown) {
                        // A press that loses the window never ends normally.
                        d.mouseDown = false;
                        send(3, 0, 0.f, 0.f);
                    }
                    setFocus(false);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (d.mouseDown) break;
                d.mouseDown = true;
                send(0, 0, float(e.button.x) * sx, float(e.button.y) * sy);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !d.mouseDown) break;
                send(1, 0, float(e.motion.x) * sx, float(e.motion.y) * sy);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (!d.mouseDown) break;
                d.mouseDown = false;
                send(2, 0, float(e.button.x) * sx, float(e.button.y) * sy);
                break;
            case SDL_FINGERDOWN: {
                int id = d.fingerSlot(e.tfinger.fingerId, true);
                send(0, id, e.tfinger.x * frame.width, e.tfinger.y * frame.height);
                break;
            }
            case SDL_FINGERMOTION: {
                int id = d.fingerSlot(e.tfinger.fingerId, false);
                if (id > 0) send(1, id, e.tfinger.x * frame.width, e.tfinger.y * frame.height);
                break;
            }
            case SDL_FINGERUP: {
                int id = d.fingerSlot(e.tfinger.fingerId, false);
                if (id <= 0) break;
                d.fingers[size_t(id - 1)] = -1;
                send(2, id, e.tfinger.x * frame.width, e.tfinger.y * frame.height);
                break;
            }
            default:
                break;
        }
    }
    return !d.closed;
}

bool WindowRenderer::hasFocus() const {
    return impl_->focused;
}

size_t WindowRenderer::getCachedTextureCount() const {
    return impl_->canvas ? impl_->canvas->cachedTextureCount() : 0;
}

}  // namespace engine
