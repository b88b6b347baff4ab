#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools::assets {

/// \brief One glyph's place on the page and its metrics, in BMFont terms.
struct BmGlyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
};

/// \brief A kerning pair.
struct BmKerning {
    uint32_t first = 0, second = 0;
    int amount = 0;
};

/// \brief Everything an AngelCode BMFont text file says about a one-page font.
struct BmFontInfo {
    std::string face;
    int size = 0;
    bool bold = false;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    int spacing = 2;
    std::string pageFile;
    std::vector<BmGlyph> glyphs;
    std::vector<BmKerning> kernings;
};

/// \brief Writes the AngelCode BMFont TEXT format (info, common, page, chars, kernings).
class BmFontWriter {
public:
    /// \brief The .fnt text; quotes in face or file names become underscores, as the format can't escape
    /// them.
    static std::string write(const BmFontInfo& font);
};

}  // namespace tools::assets
