#pragma once
// Private to the SDL renderers: draws a DrawList through an SDL_Renderer and keeps one SDL_Texture per
// Texture2D it met. Never include from a public header.

#include <SDL.h>

#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class DrawList;

/// \brief Draw-list painter on top of an SDL_Renderer (not owned).
class SdlCanvas final : public Texture2D::HandleOwner {
public:
    /// \brief `smooth` picks linear texture filtering (windows); otherwise nearest.
    SdlCanvas(SDL_Renderer* renderer, bool smooth);
    ~SdlCanvas();
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    /// \brief Clears to `clear` and draws the list scaled from `visible` design points to `outW`×`outH`.
    void draw(const DrawList& list, const Size& visible, int outW, int outH, const Color4B& clear);
    /// \brief Frees every cached texture (before the SDL renderer goes away).
    void dropTextures();
    size_t cachedTextureCount() const { return cached_.size(); }

    void onTextureGone(const Texture2D* texture, void* handle) override;

private:
    SDL_Texture* textureFor(const Texture2D* texture);
    SDL_Texture* whiteTexture();
    void flush();

    SDL_Renderer* renderer_;
    bool smooth_;
    bool software_ = false;  // SDL's software renderer: see draw() and flush()
    SDL_Texture* white_ = nullptr;
    std::unordered_set<const Texture2D*> cached_;
    std::unordered_set<const Texture2D*> failed_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    bool batchAdditive_ = false;
    float outW_ = 0.f, outH_ = 0.f;  // the frame being drawn, in pixels
};

}  // namespace engine
