/*
 * Creates, reads, writes and saves 32-bit surfaces whose bytes lie in R, G, B, A order. Rotation,
 * copying and blending all go through get and set, which check bounds, so clipping needs no code
 * of its own. The pixel helpers assume four bytes per pixel and don't check the format, so
 * surfaces from elsewhere go through toRgba first.
 */
#include "tools/duvovo-assets/SurfaceOps.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace tools::assets {

namespace {
// Rows are stepped by pitch, which is in bytes and may exceed width * 4. Callers check bounds
// first.
uint8_t* at(SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}
const uint8_t* at(const SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}
bool inside(const SDL_Surface* s, int x, int y) {
    return s && x >= 0 && y >= 0 && x < s->w && y < s->h;
}
}  // namespace

SurfacePtr SurfaceOps::create(int width, int height) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) {
        ENGINE_LOG_ERROR("duvovo-assets: can't make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    // With blending off, an SDL blit from this surface copies alpha instead of mixing it.
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
    SDL_memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
    return s;
}

SurfacePtr SurfaceOps::toRgba(SDL_Surface* source) {
    if (!source) return nullptr;
    SurfacePtr s(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) ENGINE_LOG_ERROR("duvovo-assets: surface conversion failed: %s", SDL_GetError());
    return s;
}

Rgba SurfaceOps::get(const SDL_Surface* s, int x, int y) {
    if (!inside(s, x, y)) return Rgba{0, 0, 0, 0};
    const uint8_t* p = at(s, x, y);
    return Rgba{p[0], p[1], p[2], p[3]};
}

void SurfaceOps::set(SDL_Surface* s, int x, int y, Rgba c) {
    if (!inside(s, x, y)) return;
    uint8_t* p = at(s, x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void SurfaceOps::blend(SDL_Surface* s, int x, int y, Rgba c) {
    // Skipping zero alpha also keeps oa above zero for the division in mix.
    if (!inside(s, x, y) || c.a == 0) return;
    Rgba d = get(s, x, y);
    float sa = c.a / 255.f, da = d.a / 255.f;
    float oa = sa + da * (1.f - sa);
    auto mix = [&](uint8_t sc, uint8_t dc) {
        // Colours are weighted by alpha, then divided by the combined alpha to stay
        // unpremultiplied. White at alpha 128 over opaque black gives 128 with alpha 255; over a
        // transparent pixel the source colour is kept.
        float v = (sc * sa + dc * da * (1.f - sa)) / oa;
        return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.f, 255.f));
    };
    set(s, x, y, Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<uint8_t>(oa * 255.f + 0.5f)});
}

SurfacePtr SurfaceOps::rotateClockwise(const SDL_Surface* source) {
    if (!source) return nullptr;
    SurfacePtr out = create(source->h, source->w);
    if (!out) return nullptr;
    // Turning clockwise: the source's top row becomes the right-hand column, read top to bottom.
    for (int y = 0; y < out->h; ++y) {
        // For a 3x2 source the result is 2x3: its top-right pixel (1,0) reads source (0,0), and
        // its top-left (0,0) reads source (0,1).
        for (int x = 0; x < out->w; ++x) set(out.get(), x, y, get(source, y, source->h - 1 - x));
    }
    return out;
}

void SurfaceOps::copyInto(SDL_Surface* dest, const SDL_Surface* source, int x, int y) {
    if (!dest || !source) return;
    for (int sy = 0; sy < source->h; ++sy) {
        // Transparent source pixels overwrite the destination too, and parts outside dest are
        // dropped by set.
        for (int sx = 0; sx < source->w; ++sx) set(dest, x + sx, y + sy, get(source, sx, sy));
    }
}

bool SurfaceOps::save(SDL_Surface* s, const std::string& path, bool jpeg) {
    // Both SDL_image calls return 0 on success.
    int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str());
    if (rc != 0) {
        ENGINE_LOG_ERROR("duvovo-assets: can't write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace tools::assets
