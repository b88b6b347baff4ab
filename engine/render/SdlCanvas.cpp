#include "engine/render/SdlCanvas.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"

namespace engine {

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool smooth) : renderer_(renderer), smooth_(smooth) {
    SDL_RendererInfo info;
    fan_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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

void SdlCanvas::flush() {
    if (indices_.empty()) return;
    SDL_SetTextureBlendMode(batchTexture_, batchAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size())) != 0) {
        ENGINE_LOG_ERROR("renderer: drawing %zu quads failed: %s", indices_.size() / 6, SDL_GetError());
    }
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
        const int base = int(vertices_.size());
        SDL_Vertex v[5];
        for (int i = 0; i < 4; ++i) {
            v[i].position = {cmd.corners[i].x * sx, h - cmd.corners[i].y * sy};
            v[i].color = {cmd.colors[i].r, cmd.colors[i].g, cmd.colors[i].b, cmd.colors[i].a};
            v[i].tex_coord = cmd.texture ? SDL_FPoint{cmd.uv[i].x, cmd.uv[i].y} : SDL_FPoint{0.5f, 0.5f};
            vertices_.push_back(v[i]);
        }
        if (!fan_) {
            // Corners are BL, BR, TL, TR: two triangles sharing the BR-TL diagonal.
            for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
            continue;
        }
        // The software renderer turns triangle pairs that look like rectangles into blits, and that
        // shortcut loses additive blending in some orientations. Four triangles around the centre
        // never look like a rectangle; the centre takes the mean of the corners (exact for affine uv).
        SDL_Vertex c;
        c.position = {(v[0].position.x + v[3].position.x) * 0.5f, (v[0].position.y + v[3].position.y) * 0.5f};
        c.tex_coord = {(v[0].tex_coord.x + v[1].tex_coord.x + v[2].tex_coord.x + v[3].tex_coord.x) * 0.25f,
                       (v[0].tex_coord.y + v[1].tex_coord.y + v[2].tex_coord.y + v[3].tex_coord.y) * 0.25f};
        c.color = {uint8_t((v[0].color.r + v[1].color.r + v[2].color.r + v[3].color.r + 2) / 4),
                   uint8_t((v[0].color.g + v[1].color.g + v[2].color.g + v[3].color.g + 2) / 4),
                   uint8_t((v[0].color.b + v[1].color.b + v[2].color.b + v[3].color.b + 2) / 4),
                   uint8_t((v[0].color.a + v[1].color.a + v[2].color.a + v[3].color.a + 2) / 4)};
        vertices_.push_back(c);
        for (int i : {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0}) indices_.push_back(base + i);
    }
    flush();
}

}  // namespace engine
