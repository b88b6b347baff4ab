#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/scene/Node.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextAlignment.h"

namespace engine {

class BMFontConfiguration;
class Texture2D;

/// \brief A node showing text in a TrueType or a bitmap (BMFont) font.
///
/// Layout (line breaking, measuring, alignment) runs as soon as anything changes, so the content size
/// is always that of the laid-out block, or the box when dimensions are set. A TrueType label keeps one
/// texture whose pixels are made only when a renderer first asks for them after a change of text or
/// layout, so headless frames and frames no one draws cost no pixels; colour and tint changes need no
/// new pixels. A label whose font is missing logs its name and stays empty.
/// Anchor defaults to the middle.
class Label : public Node {
public:
    /// \brief A label without a font (shows nothing until initialised with one).
    static Label* create();
    /// \brief A label in a TrueType file found through the search paths; with `dimensions` the text wraps
    /// inside that box.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    /// \brief A label in a BMFont (.fnt) file; `maxLineWidth` > 0 wraps lines at that width.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0.f);
    /// \brief A label in a named font: a TrueType file if the name resolves to one (with or without
    /// ".ttf"), else DejaVu Sans (Bold when the name says so).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    ~Label() override;

    bool init() override;
    /// \brief (Re)initialises with a TrueType font; a missing font leaves an empty label (logged).
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    /// \brief (Re)initialises with a bitmap font; a missing or broken font leaves an empty label (logged).
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                        float maxLineWidth);
    bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    /// \brief The text (UTF-8; '\n' breaks a line).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    /// \brief The colour of the glyphs; the node colour (setColor) tints on top of it.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    /// \brief A wrapping box: lines break to fit `width`; a `height` > 0 fixes the box height and the
    /// block is aligned vertically inside it. (0, 0) removes the box.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    /// \brief Wraps at this width without fixing the content width (0: no wrapping). The box width wins.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }

    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign);
    void setVerticalAlignment(TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    /// \brief Number of laid-out lines (0 for an empty text or a label without a font).
    int getStringNumLines() const { return int(lines_.size()); }
    /// \brief The text of each laid-out line (break spaces left out).
    std::vector<std::string> getLines() const;
    /// \brief Where a line's text sits in the label's content space (y up); zero for a bad index.
    Rect getLineRect(size_t line) const;

    /// \brief Distance between baselines; 0 restores the font's own.
    void setLineHeight(float height);
    float getLineHeight() const;

    /// \brief Draws a bitmap font at another size (scales its glyphs); 0 restores the size it was made at.
    void setBMFontSize(float size);
    float getBMFontSize() const;
    /// \brief The TrueType size in points (TrueType and system fonts).
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    /// \brief Changes the named font of a system-font label.
    void setSystemFontName(const std::string& name);

    /// \brief A border of `size` points around the glyphs.
    void enableOutline(const Color4B& color, int size = 1);
    /// \brief A copy of the glyphs behind them, moved by `offset` (the blur is not modelled).
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2.f, -2.f),
                      int blurRadius = 0);
    /// \brief Removes outline and shadow.
    void disableEffect();

    /// \brief True when a font was found and opened.
    bool hasFont() const { return kind_ != Kind::None; }
    /// \brief The TrueType texture (null before the first draw, and for bitmap fonts); its pixels are
    /// made when first asked for.
    Texture2D* getTextTexture() const { return textTexture_.get(); }

    /// \brief Quads for the text (and its outline and shadow); bitmap glyphs come precomputed.
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    Label();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    enum class Kind { None, TrueType, BMFont };
    struct Glyph {
        Rect rect;  // content space, y up
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        const Texture2D* page = nullptr;
    };

    void resetFont();
    bool openTrueType(const std::string& fullPath, float size);
    void relayout();
    void layoutTrueType();
    void layoutBMFont();
    void placeLines(float textWidth, float lineHeight);
    // Hands the texture what its pixels are to be made from; makes none.
    void rasterise();
    float bmScale() const;
    Color4B tinted(const Color4B& c, bool applyTint) const;
    void emitQuad(DrawList& list, const AffineTransform& m, const Texture2D* tex, const Rect& r, float u0,
                  float v0, float u1, float v1, const Color4B& color) const;
    void emitGlyphs(DrawList& list, const AffineTransform& m, const Vec2& offset, const Color4B& color) const;

    Kind kind_ = Kind::None;
    std::string text_;
    std::u32string codepoints_;
    Color4B textColor_ = Color4B::WHITE;
    Size dimensions_;
    float maxLineWidth_ = 0.f;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float lineHeightOverride_ = 0.f;

    // TrueType
    std::string fontPath_;
    std::string systemFontName_;
    bool systemFont_ = false;
    float fontSize_ = 0.f;
    RefPtr<Texture2D> textTexture_, outlineTexture_;
    bool rasterDirty_ = true;

    // BMFont
    std::shared_ptr<const BMFontConfiguration> bmConfig_;
    std::vector<RefPtr<Texture2D>> pages_;
    float bmFontSize_ = 0.f;
    std::vector<Glyph> glyphs_;

    // Layout
    std::vector<TextLine> lines_;
    std::vector<Vec2> lineOrigins_;  // top-left of each line, content space (y up)
    float lineHeight_ = 0.f;

    // Effects
    bool outline_ = false, shadow_ = false;
    Color4B outlineColor_, shadowColor_;
    int outlineSize_ = 0;
    Vec2 shadowOffset_;
    bool nodeInitDone_ = false;
};

}  // namespace engine
