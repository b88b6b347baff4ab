#include "engine/render/SdlCanvas.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"

namespace engine {

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool smooth) : renderer_(renderer), smooth_(smooth) {}

SdlCanvas::~SdlCanvas() { dropTextures(); }

void SdlCanvas::dropTextures() {
    for (const Texture2D* texture : cached_) {
        if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) SDL_DestroyTexture(handle);
        texture->clearBackendHandle(this);
    }
    cached_.clear();
    failed_.clear();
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
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image->getWidth(),
                                   image->getHeight());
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
    SDL_BlendMode mode = batchAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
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
    for (const DrawCommand& cmd : list) {
        SDL_Texture* texture = nullptr;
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
        for (int i = 0; i < 4; ++i) {
            SDL_Vertex v;
            v.position = {cmd.corners[i].x * sx, h - cmd.corners[i].y * sy};
            v.color = {cmd.colors[i].r, cmd.colors[i].g, cmd.colors[i].b, cmd.colors[i].a};
            v.tex_coord = {cmd.uv[i].x, cmd.uv[i].y};
            vertices_.push_back(v);
        }
        // Corners are BL, BR, TL, TR: two triangles sharing the BR-TL diagonal.
        for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + i);
    }
    flush();
}

}  // namespace engine
