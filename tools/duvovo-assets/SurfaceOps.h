#pragma once
// Small pixel helpers over RGBA32 SDL surfaces; every surface this tool makes uses that one format.
#include <SDL.h>

#include <memory>
#include <string>

#include "tools/duvovo-assets/Manifest.h"

namespace tools::assets {

/// \brief Frees an SDL surface.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
/// \brief An owned SDL surface.
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// \brief Pixel access, rotation and copies for RGBA32 surfaces.
class SurfaceOps {
public:
    /// \brief A transparent RGBA32 surface, or nullptr (logged) when SDL can't make one.
    static SurfacePtr create(int width, int height);
    /// \brief Converts any surface to RGBA32; nullptr on failure.
    static SurfacePtr toRgba(SDL_Surface* source);
    /// \brief Reads a pixel; out-of-range coordinates read as transparent black.
    static Rgba get(const SDL_Surface* s, int x, int y);
    /// \brief Writes a pixel; out-of-range coordinates are ignored.
    static void set(SDL_Surface* s, int x, int y, Rgba c);
    /// \brief Straight-alpha "over" of `c` onto the pixel at (x, y).
    static void blend(SDL_Surface* s, int x, int y, Rgba c);
    /// \brief A new surface holding `source` turned 90° clockwise (width and height swap).
    static SurfacePtr rotateClockwise(const SDL_Surface* source);
    /// \brief Copies `source` verbatim (no blending) into `dest` with its top-left at (x, y), clipped.
    static void copyInto(SDL_Surface* dest, const SDL_Surface* source, int x, int y);
    /// \brief Saves as PNG, or JPEG (quality 90, alpha dropped) when `jpeg`; false (logged) on failure.
    static bool save(SDL_Surface* s, const std::string& path, bool jpeg);
};

}  // namespace tools::assets
