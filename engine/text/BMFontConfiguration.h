#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Rect.h"

namespace engine {

/// \brief One glyph of a bitmap font: where it sits on its page and how it moves the pen.
struct BMFontGlyph {
    uint32_t id = 0;
    Rect rect;  ///< page pixels, origin top-left
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

/// \brief A parsed AngelCode BMFont text file (.fnt): face, metrics, pages, glyphs and kerning.
///
/// The parser trusts nothing: lines with bad numbers, glyphs on undeclared pages or outside the page
/// size and absurd counts are logged and skipped, so a broken file gives a smaller font, never a crash.
class BMFontConfiguration {
public:
    /// \brief The configuration of a .fnt file found through the search paths, parsed once and cached by
    /// path; null (logged) when the file is missing or has no usable page.
    static std::shared_ptr<const BMFontConfiguration> create(const std::string& fntFile);
    /// \brief Parses .fnt text directly (not cached); `folder` is where page files are looked for.
    /// Null (logged under `name`) when nothing usable is in it.
    static std::shared_ptr<const BMFontConfiguration> createWithString(const std::string& contents,
                                                                       const std::string& folder,
                                                                       const std::string& name = "<string>");
    /// \brief Forgets every cached file (a changed file is read again on the next create).
    static void purgeCachedData();

    const std::string& getFace() const { return face_; }
    /// \brief The size the font was drawn at (info size; 0 when unknown).
    int getFontSize() const { return fontSize_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    int getScaleW() const { return scaleW_; }
    int getScaleH() const { return scaleH_; }
    /// \brief Number of page slots (declared pages); a slot whose page line was missing has an empty path.
    size_t getPageCount() const { return pages_.size(); }
    /// \brief The page image path (the .fnt's folder joined with the page file), or "" when absent.
    const std::string& getPagePath(int page) const;
    /// \brief The glyph for a code point, or null.
    const BMFontGlyph* getGlyph(uint32_t id) const;
    size_t getGlyphCount() const { return glyphs_.size(); }
    /// \brief Extra advance between two code points (0 when the pair has none).
    int getKerning(uint32_t first, uint32_t second) const;
    size_t getKerningCount() const { return kerning_.size(); }
    /// \brief The name it was loaded under (file path or the given name).
    const std::string& getName() const { return name_; }

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& contents, const std::string& folder);

    std::string name_;
    std::string face_;
    int fontSize_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0, scaleH_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<uint32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
};

}  // namespace engine
