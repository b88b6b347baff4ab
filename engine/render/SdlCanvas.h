#pragma once
// Private to the SDL renderers: draws a DrawList through an SDL_Renderer and keeps one SDL_Texture per
// Texture2D it met. Never include from a public header.
//
// Where the canvas paints into a surface of its own (the offscreen image, the software window) it paints
// every quad there itself, except the rare one that is no parallelogram (SDL's triangles draw those):
// - upright quads (any position, turns by multiples of 90°, flips) are copied texel by texel; at a
//   whole-number scale from whole texels each texel fills exactly the pixels whose centres it covers;
// - any other quad fills the pixels whose centres it covers, each taking the nearest texel of the
//   quad's own rectangle. A centre on an edge belongs to the quad below or to the right of it, so
//   pieces and tiles that meet leave no gap and paint no pixel twice.
// Art is straight alpha; quads are blended source-over (dst = src·a + dst·(1 − a), alpha a + dstA·(1 −
// a)) or added (dst += src·a, alpha kept), each product rounded to the nearest step.

#include <SDL.h>

#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Size.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class DrawList;
struct DrawCommand;
class Image;

/// \brief Draw-list painter on top of an SDL_Renderer (not owned).
class SdlCanvas final : public Texture2D::HandleOwner {
public:
    /// \brief `smooth` picks linear texture filtering (windows); otherwise nearest. `target` is the
    /// surface a software renderer draws into, when the caller knows it: exact copies go there.
    SdlCanvas(SDL_Renderer* renderer, bool smooth, SDL_Surface* target = nullptr);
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
    // Paints `cmd` straight into target_ (a parallelogram, as every affine transform leaves a quad):
    // false leaves it to SDL's triangles.
    bool paint(const DrawCommand& cmd, float sx, float sy, float h);
    // An upright quad (or a plain upright box), copied texel by texel; false for any other quad.
    bool copyExactly(const DrawCommand& cmd, const Image* image, const SDL_FPoint (&p)[4]);
    // Any other parallelogram: every pixel whose centre it covers takes the nearest texel.
    bool rasterise(const DrawCommand& cmd, const Image* image, const SDL_FPoint (&p)[4]);
    void fillExactly(int x0, int y0, int x1, int y1, const Color4B& color, bool additive);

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
    SDL_Surface* target_ = nullptr;  // set only when exact copies can go there (32-bit pixels)
    bool sdlQueued_ = false;         // SDL holds drawing not yet done in target_
    std::vector<int> columnTexel_;   // reused: the texel offset for each column of a copy
};

}  // namespace engine
