#pragma once
#include <optional>
#include <string>

#include "tools/duvovo-assets/BmFontWriter.h"
#include "tools/duvovo-assets/FontLibrary.h"
#include "tools/duvovo-assets/Manifest.h"
#include "tools/duvovo-assets/SurfaceOps.h"

namespace tools::assets {

/// \brief A rendered bitmap font: its page picture and the description for the .fnt file.
struct BuiltFont {
    SurfacePtr page;
    BmFontInfo info;
};

/// \brief Renders a face's glyphs with SDL_ttf, tightly cropped and shelf-packed onto one page.
class BmFontBuilder {
public:
    explicit BmFontBuilder(FontLibrary& fonts) : fonts_(fonts) {}

    /// \brief nullopt (logged) when the face can't be opened or the glyphs don't fit one 4096² page.
    std::optional<BuiltFont> build(const BmFontEntry& font, const std::string& pageFile);

private:
    FontLibrary& fonts_;
};

}  // namespace tools::assets
