#include "tools/duvovo-assets/BmFontBuilder.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "tools/duvovo-assets/ShelfPacker.h"

namespace tools::assets {

namespace {
// Kerning lookups are pairwise; past this many glyphs the table isn't worth the time for a placeholder.
constexpr size_t kMaxKernedGlyphs = 256;

struct Cropped {
    uint32_t id;
    SurfacePtr pixels;  // null for blank glyphs such as the space
    int xoffset, yoffset, xadvance;
};
}  // namespace

std::optional<BuiltFont> BmFontBuilder::build(const BmFontEntry& entry, const std::string& pageFile) {
    TTF_Font* font = fonts_.font(entry.face, entry.size);
    if (!font) return std::nullopt;
    TTF_SetFontKerning(font, 1);

    std::vector<Cropped> glyphs;
    int missing = 0;
    for (uint32_t ch : entry.chars) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (!TTF_GlyphIsProvided32(font, ch) ||
            TTF_GlyphMetrics32(font, ch, &minx, &maxx, &miny, &maxy, &advance)) {
            ++missing;
            continue;
        }
        SurfacePtr raw(TTF_RenderGlyph32_Blended(font, ch, SDL_Color{255, 255, 255, 255}));
        SurfacePtr rgba = SurfaceOps::toRgba(raw.get());
        Cropped c{ch, nullptr, 0, 0, advance};
        if (rgba) {
            // SDL_ttf puts the pen origin at x = max(0, -minx) and the line top at y = 0; crop to ink.
            int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
            for (int y = 0; y < rgba->h; ++y) {
                for (int x = 0; x < rgba->w; ++x) {
                    if (SurfaceOps::get(rgba.get(), x, y).a == 0) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            if (x1 >= x0) {
                c.pixels = SurfaceOps::create(x1 - x0 + 1, y1 - y0 + 1);
                if (!c.pixels) return std::nullopt;
                for (int y = y0; y <= y1; ++y) {
                    for (int x = x0; x <= x1; ++x) {
                        Rgba p = SurfaceOps::get(rgba.get(), x, y);
                        uint8_t a = static_cast<uint8_t>((p.a * entry.color.a + 127) / 255);
                        SurfaceOps::set(c.pixels.get(), x - x0, y - y0,
                                        Rgba{entry.color.r, entry.color.g, entry.color.b, a});
                    }
                }
                c.xoffset = x0 - std::max(0, -minx);
                c.yoffset = y0;
            }
        } else {
            ENGINE_LOG_WARN("duvovo-assets: glyph U+%04X of %s didn't render: %s", ch, entry.face.c_str(),
                            TTF_GetError());
        }
        glyphs.push_back(std::move(c));
    }
    if (missing > 0) {
        ENGINE_LOG_WARN("duvovo-assets: face %s lacks %d of the requested characters; they are left out",
                        entry.face.c_str(), missing);
    }

    std::vector<PackedRect> sizes;
    std::vector<size_t> inked;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!glyphs[i].pixels) continue;
        sizes.push_back(PackedRect{0, 0, glyphs[i].pixels->w, glyphs[i].pixels->h});
        inked.push_back(i);
    }
    auto packed = ShelfPacker::pack(sizes);
    if (!packed) {
        ENGINE_LOG_ERROR("duvovo-assets: glyphs of %s at %d px don't fit one 4096x4096 page",
                         entry.face.c_str(), entry.size);
        return std::nullopt;
    }
    BuiltFont out;
    out.page = SurfaceOps::create(packed->atlasWidth, packed->atlasHeight);
    if (!out.page) return std::nullopt;
    BmFontInfo& info = out.info;
    info.face = TTF_FontFaceFamilyName(font) ? TTF_FontFaceFamilyName(font) : entry.face;
    info.size = entry.size;
    info.bold = entry.face.find("bold") != std::string::npos;
    info.lineHeight = TTF_FontLineSkip(font);
    info.base = TTF_FontAscent(font);
    info.scaleW = packed->atlasWidth;
    info.scaleH = packed->atlasHeight;
    info.spacing = ShelfPacker::kDefaultPadding;
    info.pageFile = pageFile;
    std::vector<PackedRect> where(glyphs.size());
    for (size_t k = 0; k < inked.size(); ++k) where[inked[k]] = packed->rects[k];
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Cropped& c = glyphs[i];
        const PackedRect& r = where[i];
        if (c.pixels) SurfaceOps::copyInto(out.page.get(), c.pixels.get(), r.x, r.y);
        info.glyphs.push_back(
            BmGlyph{c.id, r.x, r.y, r.width, r.height, c.xoffset, c.yoffset, c.xadvance, 0});
    }
    if (glyphs.size() <= kMaxKernedGlyphs) {
        for (const auto& a : glyphs) {
            for (const auto& b : glyphs) {
                int k = TTF_GetFontKerningSizeGlyphs32(font, a.id, b.id);
                if (k != 0) info.kernings.push_back(BmKerning{a.id, b.id, k});
            }
        }
    }
    return out;
}

}  // namespace tools::assets
