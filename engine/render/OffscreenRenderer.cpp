/*
 * Draws into a memory surface through an SDL software renderer and a canvas, the three bundled in
 * one Impl so that they live and die together. Creating and resizing both check the size, build a
 * complete Impl and only then adopt it. Drawing ends up in the surface, and the pixel readers take
 * their bytes straight from there.
 */
#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/SdlCanvas.h"
#include "engine/scene/Image.h"

namespace engine {

struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlCanvas> canvas;

    ~Impl() { destroy(); }
    void destroy() {
        canvas.reset();  // its textures belong to the renderer, so they go first
        // The renderer draws into the surface's memory, so it goes before the surface.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        renderer = nullptr;
        surface = nullptr;
    }
    // On failure, whatever was already made stays in the members for the destructor to free.
    bool make(int w, int h) {
        // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which pixelAt and
        // readPixels rely on.
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            ENGINE_LOG_ERROR("OffscreenRenderer: cannot make a %dx%d image: %s", w, h, SDL_GetError());
            return false;
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            ENGINE_LOG_ERROR("OffscreenRenderer: no software renderer: %s", SDL_GetError());
            return false;
        }
        // Given the surface, the canvas can write pixels into it directly; false selects
        // nearest-texel scaling.
        canvas = std::make_unique<SdlCanvas>(renderer, false, surface);
        return true;
    }
};

namespace {
bool frameToPixels(const Size& frame, int& w, int& h) {
    // Written as a negated "in range" test so that NaN is refused too.
    if (!(frame.width >= 1.f && frame.height >= 1.f && frame.width <= 16384.f && frame.height <= 16384.f)) {
        ENGINE_LOG_ERROR("OffscreenRenderer: frame size %gx%g refused", frame.width, frame.height);
        return false;
    }
    w = int(std::lround(frame.width));
    h = int(std::lround(frame.height));
    return true;
}
}  // namespace

std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(const Size& frame) {
    int w = 0, h = 0;
    if (!frameToPixels(frame, w, h)) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (!impl->make(w, h)) return nullptr;
    return std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer(std::move(impl)));
}

OffscreenRenderer::OffscreenRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    // Show the clear colour until the first frame.
    SDL_FillRect(impl_->surface, nullptr,
                 SDL_MapRGBA(impl_->surface->format, clear_.r, clear_.g, clear_.b, clear_.a));
}

// Deleting Impl needs its full definition, which the header lacks.
OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::render(const DrawList& list, const Size& designVisibleSize) {
    impl_->canvas->draw(list, designVisibleSize, impl_->surface->w, impl_->surface->h, clear_);
    SDL_RenderPresent(impl_->renderer);
}

Size OffscreenRenderer::getFrameSize() const {
    return Size(float(impl_->surface->w), float(impl_->surface->h));
}

bool OffscreenRenderer::setFrameSize(const Size& frame) {
    int w = 0, h = 0;
    if (!frameToPixels(frame, w, h)) return false;
    // Compared after rounding: 768.3 on a 768-wide surface is no change, so the picture and cached
    // textures stay.
    if (w == impl_->surface->w && h == impl_->surface->h) return true;
    auto fresh = std::make_unique<Impl>();
    if (!fresh->make(w, h)) return false;
    // The old Impl dies only here, so a failed resize leaves it usable; its cached textures go
    // with it.
    impl_ = std::move(fresh);
    SDL_FillRect(impl_->surface, nullptr,
                 SDL_MapRGBA(impl_->surface->format, clear_.r, clear_.g, clear_.b, clear_.a));
    return true;
}

Color4B OffscreenRenderer::pixelAt(int x, int y) const {
    const SDL_Surface* s = impl_->surface;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return Color4B::TRANSPARENT;
    // Rows are pitch bytes apart, which may exceed width times 4.
    const auto* p = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> OffscreenRenderer::readPixels() const {
    const SDL_Surface* s = impl_->surface;
    const size_t row = size_t(s->w) * 4;
    std::vector<uint8_t> out(row * size_t(s->h));
    // Copying row by row drops any padding, so the result is tightly packed.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + row * size_t(y),
                    static_cast<const uint8_t*>(s->pixels) + size_t(s->pitch) * size_t(y), row);
    return out;
}

bool OffscreenRenderer::saveToPNG(const std::string& path) const {
    std::vector<uint8_t> pixels = readPixels();
    return Image::savePixelsToPNG(path, impl_->surface->w, impl_->surface->h, pixels.data());
}

size_t OffscreenRenderer::getCachedTextureCount() const {
    return impl_->canvas->cachedTextureCount();
}

}  // namespace engine
