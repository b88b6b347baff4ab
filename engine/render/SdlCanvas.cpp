#include "engine/render/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"

namespace engine {

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool smooth) : renderer_(renderer), smooth_(smooth) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlCanvas::~SdlCanvas() {
    dropTextures();
}

void SdlCanvas::dropTextures() {
    for (const Texture2D* texture : cached_) {
        if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this)))
            SDL_DestroyTexture(handle);
        texture->clearBackendHandle(this);
    }
    cached_.clear();
    failed_.clear();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

SDL_Texture* SdlCanvas::whiteTexture() {
    if (!white_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const uint8_t pixel[4] = {255, 255, 255, 255};
        if (white_) SDL_UpdateTexture(white_, nullptr, pixel, 4);
    }
    return white_;
}

void SdlCanvas::onTextureGone(const Texture2D* texture, void* handle) {
    if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
    cached_.erase(texture);
    failed_.erase(texture);
}

SDL_Texture* SdlCanvas::textureFor(const Texture2D* texture) {
    if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) return handle;
    if (failed_.count(texture)) return nullptr;
    const Image* image = texture->pixels();
    SDL_Texture* handle = nullptr;
    if (image && !image->isEmpty()) {
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   image->getWidth(), image->getHeight());
        if (handle && SDL_UpdateTexture(handle, nullptr, image->getData(), image->getWidth() * 4) != 0) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
        if (!handle) {
            ENGINE_LOG_ERROR("renderer: cannot upload texture '%s': %s", texture->getPath().c_str(),
                             SDL_GetError());
        } else {
            SDL_SetTextureScaleMode(handle, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    // A texture that cannot be drawn is remembered too (empty handle) so we do not retry every frame,
    // and it still tells us when it dies.
    if (!handle) failed_.insert(texture);
    texture->setBackendHandle(this, handle);
    cached_.insert(texture);
    return handle;
}

namespace {

// SDL's software triangle rasteriser works texture coordinates out in 32-bit integers: eight times a
// triangle's area in pixels times the largest texel coordinate at its corners must stay below 2^31, or
// the texels it reads run wild (wrong pixels, or a crash past the end of the texture). A quad whose
// triangles come within a factor of two of that is cut into a grid of smaller pieces.
constexpr double kMostAreaTimesTexel = double(1u << 27);  // a triangle's area in pixels × texel coordinate
constexpr int kMostPiecesASide = 64;                      // beyond that the quad is mostly off the frame

float crossOf(const SDL_FPoint& o, const SDL_FPoint& a, const SDL_FPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int piecesASide(const SDL_Vertex (&corner)[4], int texW, int texH) {
    const double area =
        0.5 * std::max(std::fabs(crossOf(corner[0].position, corner[1].position, corner[2].position)),
                       std::fabs(crossOf(corner[3].position, corner[2].position, corner[1].position)));
    double texel = 1.0;
    for (const SDL_Vertex& v : corner)
        texel = std::max(
            {texel, double(std::fabs(v.tex_coord.x)) * texW, double(std::fabs(v.tex_coord.y)) * texH});
    const double load = area * texel / kMostAreaTimesTexel;
    if (!(load > 1.0)) return 1;
    return int(std::min(std::ceil(std::sqrt(load)), double(kMostPiecesASide)));
}

float mix(float a, float b, float t) {
    return a * (1.f - t) + b * t;
}

// The point (s, t) of the quad, s along the bottom and top edges, t from bottom to top.
SDL_Vertex pointOf(const SDL_Vertex (&c)[4], float s, float t) {
    auto at = [&](float bl, float br, float tl, float tr) { return mix(mix(bl, br, s), mix(tl, tr, s), t); };
    auto channel = [&](uint8_t bl, uint8_t br, uint8_t tl, uint8_t tr) {
        return uint8_t(std::lround(std::clamp(at(bl, br, tl, tr), 0.f, 255.f)));
    };
    SDL_Vertex v;
    v.position = {at(c[0].position.x, c[1].position.x, c[2].position.x, c[3].position.x),
                  at(c[0].position.y, c[1].position.y, c[2].position.y, c[3].position.y)};
    v.tex_coord = {at(c[0].tex_coord.x, c[1].tex_coord.x, c[2].tex_coord.x, c[3].tex_coord.x),
                   at(c[0].tex_coord.y, c[1].tex_coord.y, c[2].tex_coord.y, c[3].tex_coord.y)};
    v.color = {channel(c[0].color.r, c[1].color.r, c[2].color.r, c[3].color.r),
               channel(c[0].color.g, c[1].color.g, c[2].color.g, c[3].color.g),
               channel(c[0].color.b, c[1].color.b, c[2].color.b, c[3].color.b),
               channel(c[0].color.a, c[1].color.a, c[2].color.a, c[3].color.a)};
    return v;
}

}  // namespace

void SdlCanvas::flush() {
    if (indices_.empty()) return;
    SDL_SetTextureBlendMode(batchTexture_, batchAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    int failed = 0;
    if (!software_) {
        failed = SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()),
                                    indices_.data(), int(indices_.size())) != 0;
    } else {
        // SDL's software renderer looks at each pair of consecutive triangles within one call and, when
        // it takes them for an axis-aligned rectangle, blits that rectangle instead; where the pair's
        // texture coordinates span nothing it fills the box in the corner colour alone, with the
        // renderer's own blend mode (so additive blending is lost). Its test is loose: it also takes
        // pairs that are no rectangle at all, such as two quarters of a square turned by 45°, whose legs
        // run along the axes, and then paints a wrong box (plain white for an untinted sprite). A call
        // holding one triangle has no pair, so every triangle goes through the rasteriser, which is
        // right at every angle (and no slower than one call a batch).
        for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
            const SDL_Vertex triangle[3] = {vertices_[size_t(indices_[i])],
                                            vertices_[size_t(indices_[i + 1])],
                                            vertices_[size_t(indices_[i + 2])]};
            float x0 = triangle[0].position.x, x1 = x0, y0 = triangle[0].position.y, y1 = y0;
            for (const SDL_Vertex& v : triangle) {
                x0 = std::min(x0, v.position.x);
                x1 = std::max(x1, v.position.x);
                y0 = std::min(y0, v.position.y);
                y1 = std::max(y1, v.position.y);
            }
            if (x1 < 0.f || y1 < 0.f || x0 > outW_ || y0 > outH_) continue;  // wholly off the frame
            failed += SDL_RenderGeometry(renderer_, batchTexture_, triangle, 3, nullptr, 0) != 0;
        }
    }
    if (failed)
        ENGINE_LOG_ERROR("renderer: drawing %zu triangles failed: %s", indices_.size() / 3, SDL_GetError());
    vertices_.clear();
    indices_.clear();
}

void SdlCanvas::draw(const DrawList& list, const Size& visible, int outW, int outH, const Color4B& clear) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    if (visible.width <= 0.f || visible.height <= 0.f) return;
    const float sx = float(outW) / visible.width;
    const float sy = float(outH) / visible.height;
    const float h = float(outH);
    outW_ = float(outW);
    outH_ = float(outH);

    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchAdditive_ = false;
    // Plain quads are drawn with a white texture: SDL's software fill of untextured triangles gets
    // blended alpha slightly wrong, its textured path does not.
    SDL_Texture* white = whiteTexture();
    if (!white) {
        ENGINE_LOG_ERROR("renderer: no texture for plain quads: %s", SDL_GetError());
        return;
    }
    for (const DrawCommand& cmd : list) {
        SDL_Texture* texture = white;
        if (cmd.texture) {
            texture = textureFor(cmd.texture);
            if (!texture) continue;  // undecodable art is skipped, not drawn as a coloured box
        }
        if (texture != batchTexture_ || cmd.additive != batchAdditive_) {
            flush();
            batchTexture_ = texture;
            batchAdditive_ = cmd.additive;
        }
        SDL_Vertex corner[4];
        for (int i = 0; i < 4; ++i) {
            corner[i].position = {cmd.corners[i].x * sx, h - cmd.corners[i].y * sy};
            corner[i].color = {cmd.colors[i].r, cmd.colors[i].g, cmd.colors[i].b, cmd.colors[i].a};
            corner[i].tex_coord = cmd.texture ? SDL_FPoint{cmd.uv[i].x, cmd.uv[i].y} : SDL_FPoint{0.5f, 0.5f};
        }
        int pieces = 1;
        if (software_) {
            int texW = 1, texH = 1;
            SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
            pieces = piecesASide(corner, texW, texH);
        }
        // Corners are BL, BR, TL, TR: each piece is two triangles sharing its BR-TL diagonal.
        const int base = int(vertices_.size());
        if (pieces == 1) {
            vertices_.insert(vertices_.end(), std::begin(corner), std::end(corner));
        } else {
            for (int row = 0; row <= pieces; ++row)
                for (int col = 0; col <= pieces; ++col)
                    vertices_.push_back(
                        pointOf(corner, float(col) / float(pieces), float(row) / float(pieces)));
        }
        const int stride = pieces + 1;
        for (int row = 0; row < pieces; ++row) {
            for (int col = 0; col < pieces; ++col) {
                const int bl = base + row * stride + col, br = bl + 1, tl = bl + stride, tr = tl + 1;
                for (int i : {bl, br, tl, tl, br, tr}) indices_.push_back(i);
            }
        }
    }
    flush();
}

}  // namespace engine
