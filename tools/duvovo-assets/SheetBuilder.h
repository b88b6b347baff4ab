#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/duvovo-assets/Manifest.h"
#include "tools/duvovo-assets/Painter.h"
#include "tools/duvovo-assets/PlistWriter.h"
#include "tools/duvovo-assets/SurfaceOps.h"

namespace tools::assets {

/// \brief A finished atlas: the picture, where each frame went, and the plist describing it.
struct BuiltSheet {
    SurfacePtr atlas;
    std::vector<PlistFrame> frames;  ///< manifest order
    std::string plist;
};

/// \brief Paints every frame of a sheet, shelf-packs them (rotated ones turned clockwise) and writes the
/// plist.
class SheetBuilder {
public:
    explicit SheetBuilder(Painter& painter) : painter_(painter) {}

    /// \brief nullopt (logged) when a frame can't be painted or the frames don't fit a 4096² atlas.
    std::optional<BuiltSheet> build(const SheetEntry& sheet, const std::string& textureFile);

private:
    Painter& painter_;
};

}  // namespace tools::assets
