#pragma once
#include "tools/duvovo-assets/FontLibrary.h"
#include "tools/duvovo-assets/Manifest.h"
#include "tools/duvovo-assets/SurfaceOps.h"

namespace tools::assets {

/// \brief Paints a placeholder Drawing: background, anti-aliased shape, outline, shading and a fitted label.
class Painter {
public:
    explicit Painter(FontLibrary& fonts) : fonts_(fonts) {}

    /// \brief A new width x height surface with the drawing on it, or nullptr (logged) on failure.
    SurfacePtr paint(const Drawing& drawing);
    /// \brief Signed distance from pixel centre (px, py) to the shape's edge, negative inside.
    static float distance(const Drawing& drawing, float px, float py);

private:
    SurfacePtr paintBoxed(const Drawing& drawing);
    void drawLabel(SDL_Surface* canvas, const Drawing& drawing);

    FontLibrary& fonts_;
};

}  // namespace tools::assets
