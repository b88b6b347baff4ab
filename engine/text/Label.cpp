/*
 * Turns a UTF-8 string into positioned lines and then into textured quads, for a TrueType or a
 * bitmap font. The init and setter methods store their value and call relayout, which decodes the
 * text, breaks it into lines and fixes the content size through placeLines. From there the two
 * kinds part: a bitmap font gets its glyph quads at layout time, while a TrueType block only
 * raises rasterDirty_, and the next draw calls rasterise to hand the texture a recipe for its
 * pixels. Lines are index ranges into codepoints_, so text, lines, origins and glyphs are valid
 * only together and are rebuilt as one. Coordinates are y up in content space and y down in pixel
 * buffers and font pages.
 */
#include "engine/text/Label.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/TtfFontCacheImpl.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// These are absolute paths, so fileExists tests them directly and the search paths play no part.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kMaxFontPixels = 512;
constexpr int kMaxTextureSide = 4096;
constexpr int kMaxOutline = 16;

// Rounds a requested size to whole pixels, with 0 meaning unusable. 24.5 gives 25, 0.3 is raised
// to 1 and 600 is cut to 512. Layout and rasterise both go through here, so the measured widths
// belong to the same font size as the painted pixels.
int pixelSizeFor(float size) {
    if (!(size > 0.f)) return 0;  // also refuses NaN
    return std::clamp(int(std::lround(size)), 1, kMaxFontPixels);
}

bool fileExists(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

// The word must be given in lower case, since only the searched string is lowered.
bool containsNoCase(const std::string& s, const char* word) {
    std::string lower(s);
    // The cast matters because tolower is undefined for negative values, which bytes of a UTF-8
    // name can be where char is signed.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

// A TrueType file for a font name: the name itself when it resolves, else DejaVu Sans.
std::string resolveSystemFont(const std::string& name) {
    // For "Foo" the order is "Foo", "Foo.ttf", "fonts/Foo.ttf", and the first that exists wins. An
    // empty name skips this and goes straight to the fallback.
    FileUtils* files = FileUtils::getInstance();
    if (!name.empty()) {
        const std::string candidates[] = {name, name + ".ttf", "fonts/" + name + ".ttf"};
        for (const std::string& c : candidates) {
            // Asking for existence first keeps a failed guess from being reported as a missing
            // file by the full lookup.
            if (!files->isFileExist(c)) continue;
            std::string path = files->fullPathForFilename(c);
            if (!path.empty()) return path;
        }
    }
    const char* fallback = containsNoCase(name, "bold") ? kFallbackBoldFont : kFallbackFont;
    // A missing bold file falls through to the regular one. If that is missing too the result is
    // empty, which the callers must test for.
    if (fileExists(fallback)) return fallback;
    return fileExists(kFallbackFont) ? kFallbackFont : std::string();
}

// Copies one rendered line's coverage into an RGBA buffer (alpha = coverage; overlaps keep the max).
void blitLine(TTF_Font* font, const std::string& utf8, uint8_t* buffer, int bw, int bh, int x0, int y0) {
    // Blank lines reach this point as empty strings, and SDL_ttf treats zero-width text as an
    // error.
    if (utf8.empty()) return;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        ENGINE_LOG_ERROR("Label: cannot render a line: %s", TTF_GetError());
        return;
    }
    // RGBA32 names a byte order, not a word layout, so alpha is byte 3 of each pixel on every
    // platform.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return;
    if (SDL_MUSTLOCK(rgba)) SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row) {
        int dy = y0 + row;
        // Clipping is done per row and per column because a line may start left of or above the
        // block, or run past it, when the text is larger than its box or the texture was cut.
        if (dy < 0 || dy >= bh) continue;
        // Source rows are stepped by pitch, which may be larger than width times 4, while the
        // destination is tightly packed.
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * size_t(rgba->pitch);
        for (int col = 0; col < rgba->w; ++col) {
            int dx = x0 + col;
            if (dx < 0 || dx >= bw) continue;
            uint8_t& dst = buffer[(size_t(dy) * size_t(bw) + size_t(dx)) * 4 + 3];
            // Taking the maximum stops the transparent part of one line's rectangle from erasing
            // the descenders of the line above when the line height is small. Where coverages 200
            // and 120 meet, 200 stays.
            dst = std::max(dst, src[size_t(col) * 4 + 3]);
        }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

// What the pixels of a TrueType block are made from, taken when the label is drawn so that they can be
// made later (when a renderer first needs them) whatever the label does in between.
struct TextBlock {
    std::string fontPath;
    // Already rounded and clamped by pixelSizeFor.
    int pixelSize = 0;
    // 0 paints the glyphs themselves, a larger value the grown glyphs for the border texture.
    int outline = 0;
    struct Line {
        std::string utf8;
        int x = 0, y = 0;  // top-left, in pixels from the block's top-left
    };
    std::vector<Line> lines;

    // White ink, alpha = coverage, on clear.
    void paint(uint8_t* rgba, int w, int h) const {
        const size_t n = size_t(w) * size_t(h) * 4;
        // Colour is white even where nothing is drawn, so filtering at glyph edges does not pull
        // in a dark fringe and the vertex colour alone decides the hue. Alpha is not written here
        // and blitLine only raises it, so the buffer has to arrive with alpha at zero.
        for (size_t i = 0; i < n; i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        // The font is fetched again by path and size instead of keeping a TTF_Font pointer from
        // layout time, as painting may happen much later. If it cannot be opened the block stays
        // clear.
        TTF_Font* font = TtfFontCacheImpl::instance().get(fontPath, pixelSize, outline);
        if (!font) return;
        for (const Line& line : lines) blitLine(font, line.utf8, rgba, w, h, line.x, line.y);
    }
};

}  // namespace

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}
Label::~Label() = default;

Label* Label::create() {
    return createAutoreleased<Label>([](Label* l) { return l->init(); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased<Label>(
        [&](Label* l) { return l->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign); });
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    return createAutoreleased<Label>(
        [&](Label* l) { return l->initWithBMFont(fntFile, text, hAlign, maxLineWidth); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased<Label>([&](Label* l) {
        return l->initWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
    });
}

// Also the first step of the initWith methods. It leaves the label with no font, so when their
// lookup fails afterwards the label is simply empty, with its content size equal to dimensions_.
bool Label::init() {
    // Node's own set-up runs once; re-initialising only swaps the font.
    if (!nodeInitDone_) {
        if (!Node::init()) return false;
        nodeInitDone_ = true;
    }
    resetFont();
    relayout();
    return true;
}

// Drops what belongs to the font but keeps text, box, alignment, colours and effects. The quads in
// glyphs_ hold bare pointers to textures owned by pages_, so relayout must follow before anything
// is drawn.
void Label::resetFont() {
    kind_ = Kind::None;
    fontPath_.clear();
    systemFontName_.clear();
    systemFont_ = false;
    fontSize_ = 0.f;
    bmConfig_.reset();
    pages_.clear();
    bmFontSize_ = 0.f;
    textTexture_ = nullptr;
    outlineTexture_ = nullptr;
    rasterDirty_ = true;
}

// Members are written only after the font has opened, so a false return leaves the current font in
// force. The setters rely on this to keep the old font.
bool Label::openTrueType(const std::string& fullPath, float size) {
    int px = pixelSizeFor(size);
    if (px == 0) {
        ENGINE_LOG_ERROR("Label: font size %g is not usable; the label stays empty", double(size));
        return false;
    }
    if (!TtfFontCacheImpl::instance().get(fullPath, px)) return false;
    kind_ = Kind::TrueType;
    fontPath_ = fullPath;
    // The size is stored as asked for, not as rounded: 24.4 reads back as 24.4 though the glyphs
    // are made at 24 pixels.
    fontSize_ = size;
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!init()) return false;
    text_ = text;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    FileUtils* files = FileUtils::getInstance();
    std::string path = fontFile.empty() ? std::string() : files->fullPathForFilename(fontFile);
    if (path.empty()) {
        // The lookup itself reports the missing name in strict mode.
        ENGINE_LOG_ERROR("Label: font '%s' not found; the label stays empty", fontFile.c_str());
    } else if (!openTrueType(path, fontSize)) {
        ENGINE_LOG_ERROR("Label: font '%s' cannot be used; the label stays empty", fontFile.c_str());
    }
    // Runs on failure too, and still returns true: a label without a usable font is a valid, empty
    // node.
    relayout();
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!init()) return false;
    text_ = text;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Set before the lookup, because setSystemFontName acts only on labels that were initialised
    // by font name.
    systemFont_ = true;
    systemFontName_ = fontName;
    std::string path = resolveSystemFont(fontName);
    if (path.empty()) {
        ENGINE_LOG_ERROR("Label: no font for '%s' and no fallback font; the label stays empty",
                         fontName.c_str());
    } else if (!openTrueType(path, fontSize)) {
        ENGINE_LOG_ERROR("Label: system font '%s' cannot be used; the label stays empty", fontName.c_str());
    }
    relayout();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                           float maxLineWidth) {
    if (!init()) return false;
    text_ = text;
    hAlign_ = hAlign;
    // The box and vertical alignment are not parameters here and keep their earlier values; a box
    // width set before still takes precedence over this width.
    maxLineWidth_ = std::max(0.f, maxLineWidth);
    bmConfig_ = BMFontConfiguration::create(fntFile);
    if (!bmConfig_) {
        ENGINE_LOG_ERROR("Label: bitmap font '%s' is missing or broken; the label stays empty",
                         fntFile.c_str());
    } else {
        kind_ = Kind::BMFont;
        for (size_t i = 0; i < bmConfig_->getPageCount(); ++i) {
            const std::string& pagePath = bmConfig_->getPagePath(int(i));
            Texture2D* page = pagePath.empty() ? nullptr : TextureCache::getInstance()->addImage(pagePath);
            if (!pagePath.empty() && !page) {
                ENGINE_LOG_ERROR("Label: page '%s' of bitmap font '%s' is missing; its glyphs are not drawn",
                                 pagePath.c_str(), fntFile.c_str());
            }
            // A slot is added even when the image is absent, as a null, because glyphs refer to
            // pages by index and a skipped slot would shift the later ones.
            pages_.emplace_back(page);
        }
    }
    relayout();
    return true;
}

// ---- text and layout settings --------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

// Needs no new layout or pixels: the colour is applied per quad at draw time.
void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which stands for no limit in that direction.
    Size d(std::max(0.f, width), std::max(0.f, height));
    if (d == dimensions_) return;
    dimensions_ = d;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    width = std::max(0.f, width);
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign) {
    setHorizontalAlignment(hAlign);
}

// The other alignment setters end up here, so a call causes at most one layout, and none when
// nothing changes.
void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_) return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, vAlign_);
}
void Label::setVerticalAlignment(TextVAlignment vAlign) {
    setAlignment(hAlign_, vAlign);
}

void Label::setLineHeight(float height) {
    height = std::max(0.f, height);
    if (height == lineHeightOverride_) return;
    lineHeightOverride_ = height;
    relayout();
}

// Returns the height used by the last layout, not the override, so it is the font's own value when
// no override is set and 0 without a font.
float Label::getLineHeight() const {
    return lineHeight_;
}

// A label set to 48 with a font drawn at 32 gives 1.5. A font that does not state its size gives
// 1, which also avoids dividing by zero.
float Label::bmScale() const {
    if (!bmConfig_ || bmFontSize_ <= 0.f || bmConfig_->getFontSize() <= 0) return 1.f;
    return bmFontSize_ / float(bmConfig_->getFontSize());
}

void Label::setBMFontSize(float size) {
    size = std::max(0.f, size);
    if (size == bmFontSize_) return;
    bmFontSize_ = size;
    // The size affects only bitmap layout, so other kinds are left alone.
    if (kind_ == Kind::BMFont) relayout();
}

float Label::getBMFontSize() const {
    if (bmFontSize_ > 0.f) return bmFontSize_;
    return bmConfig_ ? float(bmConfig_->getFontSize()) : 0.f;
}

void Label::setSystemFontSize(float size) {
    // Works for any opened TrueType label, whether it was made from a file or from a font name.
    if (kind_ != Kind::TrueType || size == fontSize_) return;
    if (!openTrueType(fontPath_, size)) {
        ENGINE_LOG_ERROR("Label: size %g of '%s' cannot be used; keeping %g", double(size), fontPath_.c_str(),
                         double(fontSize_));
        return;
    }
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    if (!systemFont_ || name == systemFontName_) return;
    std::string path = resolveSystemFont(name);
    float size = fontSize_;
    systemFontName_ = name;
    if (path.empty() || !openTrueType(path, size)) {
        ENGINE_LOG_ERROR("Label: system font '%s' cannot be used; keeping the current font", name.c_str());
        return;
    }
    relayout();
}

// The border does not change the content size, so no layout is needed, only new pixels for
// TrueType. A size of 20 is cut to 16, and 0 or less switches the outline off.
void Label::enableOutline(const Color4B& color, int size) {
    outline_ = size > 0;
    outlineColor_ = color;
    outlineSize_ = std::clamp(size, 0, kMaxOutline);
    rasterDirty_ = true;
}

// The shadow is the text texture drawn once more at an offset, so the pixels stay as they are.
void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = Vec2(offset.width, offset.height);
}

void Label::disableEffect() {
    // Only the outline has a texture of its own to drop; removing a shadow just leaves out a quad.
    if (outline_) rasterDirty_ = true;
    outline_ = shadow_ = false;
    outlineSize_ = 0;
}

std::vector<std::string> Label::getLines() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const TextLine& line : lines_)
        out.push_back(codepointsToUtf8(codepoints_.data() + line.begin, line.end - line.begin));
    return out;
}

Rect Label::getLineRect(size_t line) const {
    if (line >= lines_.size()) return Rect::ZERO;
    const Vec2& o = lineOrigins_[line];
    // The origin is the line's top-left corner with y up, so the rectangle's lower edge lies one
    // line height below it.
    return Rect(o.x, o.y - lineHeight_, lines_[line].width, lineHeight_);
}

// ---- layout ---------------------------------------------------------------------------------------

void Label::relayout() {
    lines_.clear();
    lineOrigins_.clear();
    glyphs_.clear();
    rasterDirty_ = true;
    codepoints_ = utf8ToCodepoints(text_);
    // With carriage returns gone, "\r\n" breaks a line once and no glyph is looked up for '\r'.
    std::erase(codepoints_, U'\r');
    switch (kind_) {
        case Kind::TrueType:
            layoutTrueType();
            break;
        case Kind::BMFont:
            layoutBMFont();
            break;
        case Kind::None:
            lineHeight_ = 0.f;
            setContentSize(dimensions_);
            break;
    }
}

void Label::placeLines(float textWidth, float lineHeight) {
    lineHeight_ = lineHeight;
    const float textHeight = float(lines_.size()) * lineHeight;
    const float w = dimensions_.width > 0.f ? dimensions_.width : std::ceil(textWidth);
    const float h = dimensions_.height > 0.f ? dimensions_.height : std::ceil(textHeight);
    float top = h;
    if (dimensions_.height > 0.f) {
        // With a box 100 high and text 40 high the first line starts at y 70 for centre and 40 for
        // bottom. Text 140 high starts at 120 for centre, sticking out by 20 at both ends.
        if (vAlign_ == TextVAlignment::CENTER) top = h - (h - textHeight) * 0.5f;
        if (vAlign_ == TextVAlignment::BOTTOM) top = textHeight;
    }
    lineOrigins_.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        // In a width of 200, a line of 140 starts at 30 when centred and at 60 when right-aligned.
        // A line wider than the box gives a negative spare and starts left of it.
        float spare = w - lines_[i].width;
        float x = hAlign_ == TextHAlignment::CENTER  ? spare * 0.5f
                  : hAlign_ == TextHAlignment::RIGHT ? spare
                                                     : 0.f;
        lineOrigins_.emplace_back(x, top - float(i) * lineHeight);
    }
    setContentSize(Size(w, h));
}

void Label::layoutTrueType() {
    TTF_Font* font = TtfFontCacheImpl::instance().get(fontPath_, pixelSizeFor(fontSize_));
    if (!font) {
        setContentSize(dimensions_);
        return;
    }
    std::string scratch;
    // Measures a whole run at once instead of adding up single glyphs, so the width includes the
    // font's kerning.
    auto measure = [&](size_t b, size_t e) {
        scratch = codepointsToUtf8(codepoints_.data() + b, e - b);
        int w = 0, h = 0;
        if (scratch.empty() || TTF_SizeUTF8(font, scratch.c_str(), &w, &h) != 0) return 0.f;
        return float(w);
    };
    // The box width takes precedence over maxLineWidth_; 0 from both means no wrapping.
    const float wrap = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
    lines_ = LineBreaker::breakLines(codepoints_, wrap, measure);
    float widest = 0.f;
    for (const TextLine& line : lines_) widest = std::max(widest, line.width);
    placeLines(widest, lineHeightOverride_ > 0.f ? lineHeightOverride_ : float(TTF_FontLineSkip(font)));
}

void Label::layoutBMFont() {
    const BMFontConfiguration& cfg = *bmConfig_;
    const float s = bmScale();
    auto advanceOf = [&](char32_t cp) {
        const BMFontGlyph* g = cfg.getGlyph(uint32_t(cp));
        return g ? float(g->xAdvance) : 0.f;
    };
    // Must add up the same advances and kerning pairs as the pen loop further down, otherwise
    // wrapping and alignment would not match what is drawn. Code points without a glyph count as
    // zero width.
    auto measure = [&](size_t b, size_t e) {
        float w = 0.f;
        for (size_t i = b; i < e; ++i) {
            // Kerning belongs to a pair, so it starts at the second code point and never reaches
            // back across a line start.
            if (i > b) w += float(cfg.getKerning(uint32_t(codepoints_[i - 1]), uint32_t(codepoints_[i])));
            w += advanceOf(codepoints_[i]);
        }
        return w * s;
    };
    const float wrap = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
    lines_ = LineBreaker::breakLines(codepoints_, wrap, measure);
    float widest = 0.f;
    for (const TextLine& line : lines_) widest = std::max(widest, line.width);
    placeLines(widest, lineHeightOverride_ > 0.f ? lineHeightOverride_ : float(cfg.getLineHeight()) * s);

    // Quads are worked out once here so that drawing only copies them.
    size_t missing = 0, undrawable = 0;
    char32_t firstMissing = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const TextLine& line = lines_[li];
        float pen = lineOrigins_[li].x;
        const float top = lineOrigins_[li].y;
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t cp = codepoints_[i];
            if (i > line.begin) pen += float(cfg.getKerning(uint32_t(codepoints_[i - 1]), uint32_t(cp))) * s;
            const BMFontGlyph* g = cfg.getGlyph(uint32_t(cp));
            if (!g) {
                // A missing space is not reported. Only the first missing code point is
                // remembered, which gives one log entry per layout however many are absent.
                if (cp != U' ' && missing++ == 0) firstMissing = cp;
                continue;
            }
            const Rect& r = g->rect;
            if (r.size.width > 0.f && r.size.height > 0.f) {
                const Texture2D* page =
                    size_t(g->page) < pages_.size() ? pages_[size_t(g->page)].get() : nullptr;
                const float tw = page ? float(page->getPixelsWide()) : 0.f;
                const float th = page ? float(page->getPixelsHigh()) : 0.f;
                // Never sample outside the real picture, whatever the file claims.
                if (!page || r.getMaxX() > tw || r.getMaxY() > th) {
                    // The pen still advances below, so the glyph leaves a gap and its neighbours
                    // stay in place.
                    ++undrawable;
                } else {
                    Glyph q;
                    const float x0 = pen + float(g->xOffset) * s;
                    // The offset is measured downwards from the line's top while content space
                    // points up, hence the subtraction. With top 100, yOffset 4, glyph height 20
                    // and scale 1.5, the quad runs from y 94 down to 64.
                    const float y1 = top - float(g->yOffset) * s;
                    q.rect = Rect(x0, y1 - r.size.height * s, r.size.width * s, r.size.height * s);
                    q.u0 = r.origin.x / tw;
                    q.u1 = r.getMaxX() / tw;
                    q.v0 = r.origin.y / th;
                    q.v1 = r.getMaxY() / th;
                    q.page = page;
                    glyphs_.push_back(q);
                }
            }
            pen += float(g->xAdvance) * s;
        }
    }
    if (missing > 0) {
        ENGINE_LOG_WARN("Label: font '%s' has no glyph for U+%04X (%zu missing in all)",
                        cfg.getName().c_str(), unsigned(firstMissing), missing);
    }
    if (undrawable > 0) {
        ENGINE_LOG_ERROR("Label: %zu glyph(s) of '%s' lie outside their page and are not drawn", undrawable,
                         cfg.getName().c_str());
    }
}

// ---- pixels and drawing ------------------------------------------------------------------------------

void Label::rasterise() {
    // Cleared before the early returns, so a block that cannot be made is not tried again on every
    // frame, only after the next change.
    rasterDirty_ = false;
    if (kind_ != Kind::TrueType || lines_.empty()) {
        textTexture_ = nullptr;
        outlineTexture_ = nullptr;
        return;
    }
    const int px = pixelSizeFor(fontSize_);
    const Size& size = getContentSize();
    int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
    if (w <= 0 || h <= 0 || !TtfFontCacheImpl::instance().get(fontPath_, px)) {
        textTexture_ = nullptr;
        outlineTexture_ = nullptr;
        return;
    }
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
        // The right and bottom parts are lost: line positions are not moved, and blitLine clips
        // what falls outside.
        ENGINE_LOG_WARN("Label: text block %dx%d is larger than a texture may be; it is cut", w, h);
        w = std::min(w, kMaxTextureSide);
        h = std::min(h, kMaxTextureSide);
    }
    // Rows run down from the content's top edge.
    auto rowOf = [&](float yTop) { return int(std::lround(size.height - yTop)); };
    // The block is a self-contained copy of text, positions and font key. The pixel makers share
    // ownership of it and capture nothing of the label, so they can run after the label has
    // changed or gone.
    auto block = std::make_shared<TextBlock>();
    block->fontPath = fontPath_;
    block->pixelSize = px;
    block->lines.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        block->lines.push_back({codepointsToUtf8(codepoints_.data() + line.begin, line.end - line.begin),
                                int(std::lround(lineOrigins_[i].x)), rowOf(lineOrigins_[i].y)});
    }
    // The texture stays the same object from change to change; only its pixels are made anew, and only
    // once a renderer asks for them.
    auto keep = [](RefPtr<Texture2D>& texture, int tw, int th, Texture2D::PixelMaker make, const char* name) {
        if (texture) {
            texture->updateWithPixelMaker(tw, th, std::move(make));
        } else {
            texture = Texture2D::createWithPixelMaker(tw, th, std::move(make), name);
        }
    };
    keep(
        textTexture_, w, h, [block](uint8_t* rgba, int tw, int th) { block->paint(rgba, tw, th); },
        "<label>");

    // If the outlined font cannot be opened, the text is still drawn, just without its border.
    if (outline_ && outlineSize_ > 0 && TtfFontCacheImpl::instance().get(fontPath_, px, outlineSize_)) {
        // An outlined glyph grows by the outline on every side, so it starts o earlier: that cancels the
        // margin.
        auto outlined = std::make_shared<TextBlock>(*block);
        outlined->outline = outlineSize_;
        const int o = outlineSize_;
        keep(
            outlineTexture_, w + 2 * o, h + 2 * o,
            [outlined](uint8_t* rgba, int tw, int th) { outlined->paint(rgba, tw, th); }, "<label outline>");
    } else {
        outlineTexture_ = nullptr;
    }
}

// Opacity is applied in either case; only the node's colour is optional. Products are divided by
// 255, so 255 leaves a channel unchanged and 128 times 128 gives 64.
Color4B Label::tinted(const Color4B& c, bool applyTint) const {
    const Color3B& tint = applyTint ? getDisplayedColor() : Color3B::WHITE;
    const unsigned op = getDisplayedOpacity();
    return Color4B(uint8_t(c.r * tint.r / 255), uint8_t(c.g * tint.g / 255), uint8_t(c.b * tint.b / 255),
                   uint8_t(c.a * op / 255));
}

void Label::emitQuad(DrawList& list, const AffineTransform& m, const Texture2D* tex, const Rect& r, float u0,
                     float v0, float u1, float v1, const Color4B& color) const {
    DrawCommand& cmd = list.add();
    cmd.texture = tex;
    // Corners go bottom-left, bottom-right, top-left, top-right. Texture rows run downwards, so
    // the bottom corners take v1 and the top ones v0; the two lists must stay in step.
    cmd.corners[0] = m.apply({r.getMinX(), r.getMinY()});
    cmd.corners[1] = m.apply({r.getMaxX(), r.getMinY()});
    cmd.corners[2] = m.apply({r.getMinX(), r.getMaxY()});
    cmd.corners[3] = m.apply({r.getMaxX(), r.getMaxY()});
    cmd.uv[0] = {u0, v1};
    cmd.uv[1] = {u1, v1};
    cmd.uv[2] = {u0, v0};
    cmd.uv[3] = {u1, v0};
    for (Color4B& c : cmd.colors) c = color;
    cmd.additive = false;
}

void Label::emitGlyphs(DrawList& list, const AffineTransform& m, const Vec2& offset,
                       const Color4B& color) const {
    for (const Glyph& g : glyphs_) {
        Rect r(g.rect.origin + offset, g.rect.size);
        emitQuad(list, m, g.page, r, g.u0, g.v0, g.u1, g.v1, color);
    }
}

// Adds commands in the order outline, shadow, text, so that the text comes last and the effects
// lie behind it. Outline and shadow ignore the node colour but fade with its opacity.
void Label::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    if (kind_ == Kind::BMFont) {
        if (glyphs_.empty()) return;
        if (outline_) {
            // A bitmap font has no outlined variant, so the border is imitated by eight copies of
            // the glyphs shifted by the outline size. That makes up to ten quads per glyph with
            // the shadow and the text.
            const float o = float(outlineSize_);
            const Color4B oc = tinted(outlineColor_, false);
            static constexpr int kDirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
            for (const auto& d : kDirs)
                emitGlyphs(list, nodeToWorld, Vec2(float(d[0]) * o, float(d[1]) * o), oc);
        }
        if (shadow_) emitGlyphs(list, nodeToWorld, shadowOffset_, tinted(shadowColor_, false));
        emitGlyphs(list, nodeToWorld, Vec2::ZERO, tinted(textColor_, true));
        return;
    }
    if (kind_ != Kind::TrueType) return;
    // Layout never makes textures itself, so several changes between two draws cost one rasterise.
    if (rasterDirty_) rasterise();
    if (!textTexture_) return;
    const float w = float(textTexture_->getPixelsWide()), h = float(textTexture_->getPixelsHigh());
    // Ties the texture to the content's top edge, where row 0 belongs. A content height of 30.5
    // has a texture of 31 and a bottom of -0.5; a block of 5000 cut to 4096 starts at 904.
    const float bottom = getContentSize().height - h;
    if (outlineTexture_) {
        const float o = float(outlineSize_);
        // The quad reaches one outline width beyond the text on each side, matching the size
        // rasterise gave the texture.
        emitQuad(list, nodeToWorld, outlineTexture_.get(), Rect(-o, bottom - o, w + 2 * o, h + 2 * o), 0, 0,
                 1, 1, tinted(outlineColor_, false));
    }
    if (shadow_) {
        emitQuad(list, nodeToWorld, textTexture_.get(), Rect(Vec2(0, bottom) + shadowOffset_, Size(w, h)), 0,
                 0, 1, 1, tinted(shadowColor_, false));
    }
    emitQuad(list, nodeToWorld, textTexture_.get(), Rect(0, bottom, w, h), 0, 0, 1, 1,
             tinted(textColor_, true));
}

}  // namespace engine
