/*
 * Paints a Drawing onto a surface, pixel by pixel, from a signed distance that is negative inside
 * the silhouette and positive outside. paint() works the Geometry out once, turns the distance at
 * each pixel centre into edge coverage, outline and softness, then adds the label and finally the
 * marks, which are drawings painted by recursion. A drawing with a box goes through paintBoxed(),
 * which paints the shape on a smaller surface and lays it over the full picture. A surface that
 * can't be made gives a null result, whereas a missing font merely leaves the label off.
 */
#include "tools/duvovo-assets/Painter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace tools::assets {

namespace {

constexpr float kPi = 3.14159265358979f;

struct P {
    float x, y;
};

// hx and hy are half extents. For a box centred at (10, 10) with half size 5, point (18, 14) has
// qx 3 and qy -1 and is 3 outside; point (12, 10) has -3 and -5 and gives -3, the way to the
// nearest side.
float boxDistance(float px, float py, float cx, float cy, float hx, float hy) {
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f);
}

float polygonDistance(const std::vector<P>& poly, float px, float py) {
    float best = std::numeric_limits<float>::max();
    bool in = false;
    // j trails i and starts at the last vertex, so the closing edge is covered too.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        P a = poly[j], b = poly[i];
        float ex = b.x - a.x, ey = b.y - a.y;
        float wx = px - a.x, wy = py - a.y;
        float len2 = ex * ex + ey * ey;
        // Clamping keeps the nearest point on the edge itself rather than on its endless line. An
        // edge of zero length is treated as a point.
        float t = len2 > 0.f ? std::clamp((wx * ex + wy * ey) / len2, 0.f, 1.f) : 0.f;
        float dx = wx - ex * t, dy = wy - ey * t;
        best = std::min(best, dx * dx + dy * dy);
        // Even-odd test with a ray to the right. The first half holds only if the edge's ends lie
        // on different sides of py, so ey can't be zero in the division.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * ex / ey) in = !in;
    }
    float d = std::sqrt(best);
    return in ? -d : d;
}

// Regular polygon squeezed into the ellipse (rx, ry); first vertex at `startDeg` (0 = right, -90 = top).
std::vector<P> ngon(int n, float cx, float cy, float rx, float ry, float startDeg, float innerRatio = 0.f) {
    std::vector<P> pts;
    // For a star every second point is pulled inward: n = 5 gives 10 points 36 degrees apart, the
    // odd ones at innerRatio of the radius.
    int count = innerRatio > 0.f ? n * 2 : n;
    for (int i = 0; i < count; ++i) {
        float a = (startDeg + 360.f * i / count) * kPi / 180.f;
        float k = (innerRatio > 0.f && i % 2 == 1) ? innerRatio : 1.f;
        pts.push_back(P{cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k});
    }
    return pts;
}

// Adding 0.5 before the cut rounds to nearest, so 138.75 becomes 139.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.f, 255.f));
}

// Positive t lightens toward white, negative darkens toward black.
Rgba shade(Rgba c, float t) {
    auto ch = [t](uint8_t v) { return toByte(t >= 0.f ? v + (255.f - v) * t : v * (1.f + t)); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// t = 0 gives a and t = 1 gives b. Alpha is mixed as well, so a see-through outline colour
// replaces the fill's alpha instead of lying over it.
Rgba mix(Rgba a, Rgba b, float t) {
    auto ch = [t](uint8_t x, uint8_t y) { return toByte(x + (y - x) * t); };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

float luminance(Rgba c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// How much of the box a label may use, and where its centre sits, per silhouette.
struct LabelBox {
    float w, h, centreY;
};
LabelBox labelBox(Shape s) {
    switch (s) {
        case Shape::Circle:
        case Shape::Ellipse:
        case Shape::Hexagon:
        case Shape::Octagon:
            return {0.68f, 0.46f, 0.5f};
        case Shape::Pentagon:
            return {0.6f, 0.4f, 0.55f};
        case Shape::SquareGem:
            return {0.62f, 0.42f, 0.5f};
        case Shape::Diamond:
        case Shape::Star:
            return {0.5f, 0.3f, 0.52f};
        case Shape::Triangle:
            // The label sits low, where the triangle is wide enough: its top edge is at 0.66 -
            // 0.15 = 0.51 of the height, where the triangle spans about 0.51 of the width.
            return {0.5f, 0.3f, 0.66f};
        default:
            return {0.86f, 0.62f, 0.5f};
    }
}

// The silhouette worked out once per drawing: a box, a circle or a polygon.
struct Geometry {
    enum class Kind { Nothing, Box, Circle, Polygon, Person } kind = Kind::Nothing;
    // Which fields count depends on kind: a box uses hx, hy and r as its corner rounding, a circle
    // uses r, and a person uses r for the head and poly for the shoulders.
    float cx = 0, cy = 0, hx = 0, hy = 0, r = 0;
    std::vector<P> poly;
};

Geometry makeGeometry(const Drawing& d) {
    const float w = static_cast<float>(d.width), h = static_cast<float>(d.height);
    const float cx = w / 2.f, cy = h / 2.f;
    // One pixel of margin so anti-aliased edges aren't cut by the image border.
    const float rx = std::max(0.5f, cx - 1.f), ry = std::max(0.5f, cy - 1.f);
    Geometry g;
    g.cx = cx;
    g.cy = cy;
    auto polygon = [&g](std::vector<P> pts) {
        g.kind = Geometry::Kind::Polygon;
        g.poly = std::move(pts);
    };
    switch (d.shape) {
        case Shape::None:
            break;
        case Shape::Rect:
            g.kind = Geometry::Kind::Box;
            // Full half size, without the margin, so that a plain rectangle covers its border
            // pixels completely.
            g.hx = cx;
            g.hy = cy;
            break;
        case Shape::SquareGem:
            g.kind = Geometry::Kind::Box;
            g.hx = rx;
            g.hy = ry;
            break;
        case Shape::RoundRect: {
            // A negative radius means none was chosen, and a quarter of the shorter side is used.
            float r = d.radius >= 0.f ? d.radius : 0.25f * std::min(w, h);
            r = std::min(r, std::min(rx, ry));
            g.kind = Geometry::Kind::Box;
            // The box shrinks by r here and geometryDistance() grows it back by r, which rounds
            // the corners. At 100 x 40 with the default radius 10, rx 49 and ry 19 become 39 and
            // 9.
            g.hx = rx - r;
            g.hy = ry - r;
            g.r = r;
            break;
        }
        case Shape::Circle:
            g.kind = Geometry::Kind::Circle;
            g.r = std::min(rx, ry);
            break;
        case Shape::Ellipse:
            // An ellipse has no simple exact distance formula, so a 96-sided polygon stands in for
            // it.
            polygon(ngon(96, cx, cy, rx, ry, 0.f));
            break;
        case Shape::Diamond:
            polygon({{cx, cy - ry}, {cx + rx, cy}, {cx, cy + ry}, {cx - rx, cy}});
            break;
        case Shape::Triangle:
            polygon({{cx, cy - ry}, {cx + rx, cy + ry}, {cx - rx, cy + ry}});
            break;
        case Shape::Pentagon:
            polygon(ngon(5, cx, cy, rx, ry, -90.f));
            break;
        case Shape::Hexagon:
            polygon(ngon(6, cx, cy, rx, ry, -90.f));
            break;
        case Shape::Octagon:
            // Half a step of 45 degrees away from the top, which puts a flat side there instead of
            // a corner.
            polygon(ngon(8, cx, cy, rx, ry, -67.5f));
            break;
        case Shape::Star:
            polygon(ngon(5, cx, cy, rx, ry, -90.f, 0.45f));
            break;
        case Shape::Person:
            // A round head over shoulders that run off the bottom edge: the head is the circle, the
            // shoulders a wide ellipse centred on the bottom edge.
            g.kind = Geometry::Kind::Person;
            g.r = 0.2f * std::min(w, h);
            g.cy = 0.38f * h;
            // At 100 x 100 the head spans y 18 to 58 and the shoulders, centred at y 102 with a
            // half height of 42, begin at y 60.
            g.poly = ngon(96, cx, h + 0.02f * h, 0.4f * w, 0.42f * h, 0.f);
            break;
    }
    return g;
}

float geometryDistance(const Geometry& g, float px, float py) {
    switch (g.kind) {
        case Geometry::Kind::Box:
            return boxDistance(px, py, g.cx, g.cy, g.hx, g.hy) - g.r;
        case Geometry::Kind::Circle:
            return std::hypot(px - g.cx, py - g.cy) - g.r;
        case Geometry::Kind::Polygon:
            return polygonDistance(g.poly, px, py);
        case Geometry::Kind::Person:
            // The smaller of two signed distances joins the shapes: a point inside either one
            // comes out negative.
            return std::min(std::hypot(px - g.cx, py - g.cy) - g.r, polygonDistance(g.poly, px, py));
        case Geometry::Kind::Nothing:
            break;
    }
    return std::numeric_limits<float>::max();
}

}  // namespace

// Builds the geometry anew on each call, so code that visits many points should keep a Geometry as
// paint() does. d.box plays no part here.
float Painter::distance(const Drawing& d, float px, float py) {
    return geometryDistance(makeGeometry(d), px, py);
}

SurfacePtr Painter::paint(const Drawing& d) {
    if (d.box) return paintBoxed(d);
    SurfacePtr canvas = SurfaceOps::create(d.width, d.height);
    if (!canvas) return nullptr;
    SDL_Surface* s = canvas.get();
    const float w = static_cast<float>(d.width), h = static_cast<float>(d.height);
    // Roughly the distance from the rim to the middle, used to scale the soft fade. The minimum of
    // 1 keeps the division below valid for tiny pictures.
    const float depth = std::max(1.f, std::min(w, h) / 2.f - 1.f);
    const Geometry geometry = makeGeometry(d);
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            SurfaceOps::set(s, x, y, d.background);
            // Skips just the silhouette; the label and marks are still drawn on the background.
            if (d.shape == Shape::None) continue;
            const float px = x + 0.5f, py = y + 0.5f;
            const float dist = geometryDistance(geometry, px, py);
            // Spreads the edge over one pixel: a distance of -0.5 or less is full coverage, 0 is
            // half and 0.5 or more is none.
            const float coverage = std::clamp(0.5f - dist, 0.f, 1.f);
            if (coverage <= 0.f) continue;
            Rgba c = d.fill;
            // Runs from 0.25 lighter at the top to 0.25 darker at the bottom, with the plain fill
            // colour halfway.
            if (d.gradient) c = shade(c, 0.25f - 0.5f * py / h);
            if (d.shape == Shape::SquareGem) {
                // Bevelled facets around a flat table read as a cut stone even at 48 px.
                float u = (px - w / 2.f) / (w / 2.f), v = (py - h / 2.f) / (h / 2.f);
                if (std::max(std::fabs(u), std::fabs(v)) <= 0.58f) {
                    // The outer facets are shaded as if lit from the upper left: the top is
                    // lightest, then the left, with the right and the bottom darkened.
                    c = shade(c, 0.08f);
                } else if (std::fabs(v) >= std::fabs(u)) {
                    c = shade(c, v < 0.f ? 0.35f : -0.35f);
                } else {
                    c = shade(c, u < 0.f ? 0.15f : -0.15f);
                }
            }
            if (d.outline) {
                // The outline lies inside the silhouette. With width 2, t is 1 from the rim down
                // to distance -1.5, 0.5 at -2 and 0 from -2.5 inward.
                float t = std::clamp(dist + d.outline->width + 0.5f, 0.f, 1.f);
                c = mix(c, d.outline->color, t);
            }
            float alpha = c.a / 255.f * coverage;
            if (d.soft) {
                float k = std::clamp(-dist / depth, 0.f, 1.f);
                alpha *= k * (2.f - k);  // eases out: bright core, fading rim
            }
            c.a = toByte(alpha * 255.f);
            SurfaceOps::blend(s, x, y, c);
        }
    }
    if (!d.label.empty()) drawLabel(s, d);
    for (const Mark& mark : d.marks) {
        SurfacePtr over = paint(mark.drawing);
        if (!over) return nullptr;
        // A mark's x and y give its centre: one 10 wide at x 50 starts at 45. Marks come after the
        // label and can cover it.
        const int x0 = mark.x - mark.drawing.width / 2, y0 = mark.y - mark.drawing.height / 2;
        for (int y = 0; y < mark.drawing.height; ++y)
            for (int x = 0; x < mark.drawing.width; ++x)
                SurfaceOps::blend(s, x0 + x, y0 + y, SurfaceOps::get(over.get(), x, y));
    }
    return canvas;
}

SurfacePtr Painter::paintBoxed(const Drawing& d) {
    SurfacePtr canvas = SurfaceOps::create(d.width, d.height);
    if (!canvas) return nullptr;
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) SurfaceOps::set(canvas.get(), x, y, d.background);
    }
    Drawing inner = d;
    // Must be cleared, or paint() would send the copy straight back here without end.
    inner.box.reset();
    inner.width = d.box->w;
    inner.height = d.box->h;
    // The canvas already has the background, so the inner picture stays transparent around the
    // shape; otherwise a translucent background would be laid on twice inside the box.
    inner.background = Rgba{0, 0, 0, 0};
    SurfacePtr shape = paint(inner);
    if (!shape) return nullptr;
    for (int y = 0; y < inner.height; ++y) {
        for (int x = 0; x < inner.width; ++x)
            SurfaceOps::blend(canvas.get(), d.box->x + x, d.box->y + y, SurfaceOps::get(shape.get(), x, y));
    }
    return canvas;
}

void Painter::drawLabel(SDL_Surface* canvas, const Drawing& d) {
    std::vector<std::string> lines;
    std::stringstream ss(d.label);
    // SDL_ttf refuses to render text of zero width, so an empty line becomes a space and still
    // takes up its height.
    for (std::string line; std::getline(ss, line, '\n');) lines.push_back(line.empty() ? " " : line);
    if (lines.empty()) return;

    const LabelBox box = labelBox(d.shape);
    const int maxW = std::max(1, static_cast<int>(d.width * box.w));
    const int maxH = std::max(1, static_cast<int>(d.height * box.h));
    const char* face = "sans-bold";

    // Largest point size whose every line fits the box.
    auto fits = [&](int pt) {
        TTF_Font* f = fonts_.font(face, pt);
        if (!f) return false;
        int total = TTF_FontHeight(f) + TTF_FontLineSkip(f) * static_cast<int>(lines.size() - 1);
        if (total > maxH) return false;
        for (const auto& line : lines) {
            int lw = 0, lh = 0;
            if (TTF_SizeUTF8(f, line.c_str(), &lw, &lh) != 0 || lw > maxW) return false;
        }
        return true;
    };
    // lo is taken as usable without being tested, so a label too long even at size 6 is drawn at 6
    // and may run over its box.
    int lo = 6, hi = std::min(400, std::max(6, d.height));
    if (!fonts_.font(face, lo)) return;
    while (lo < hi) {
        // Rounds up so that the search ends: with lo 6 and hi 7, rounding down would try 6 again
        // and again.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    TTF_Font* font = fonts_.font(face, lo);
    if (!font) return;

    // The colour the text is judged against: the fill if there is a shape with at least half
    // opacity, otherwise the background.
    Rgba under = d.fill.a >= 128 && d.shape != Shape::None ? d.fill : d.background;
    // A fill of "#ff8800" has a luminance of about 156 and gets dark ink.
    bool darkText = under.a >= 128 && luminance(under) > 150.f;
    Rgba color = d.labelColor ? *d.labelColor : darkText ? Rgba{24, 24, 30, 255} : Rgba{255, 255, 255, 255};
    // The shadow goes with automatic white text; a chosen labelColor is drawn without one.
    bool shadow = !d.labelColor && !darkText;
    int shadowOffset = std::max(1, lo / 18);

    const int lineSkip = TTF_FontLineSkip(font);
    const int blockH = TTF_FontHeight(font) + lineSkip * static_cast<int>(lines.size() - 1);
    int top = static_cast<int>(std::lround(d.height * box.centreY - blockH / 2.f));
    for (const auto& line : lines) {
        // Rendered in white because just the glyph's alpha is used; stamp() supplies the ink, so
        // one rendering serves both shadow and text.
        SurfacePtr raw(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
        SurfacePtr glyphs = SurfaceOps::toRgba(raw.get());
        if (!glyphs) {
            ENGINE_LOG_ERROR("duvovo-assets: can't render label \"%s\": %s", line.c_str(), TTF_GetError());
            return;
        }
        int left = static_cast<int>(std::lround((d.width - glyphs->w) / 2.f));
        auto stamp = [&](int ox, int oy, Rgba ink) {
            for (int y = 0; y < glyphs->h; ++y) {
                for (int x = 0; x < glyphs->w; ++x) {
                    Rgba g = SurfaceOps::get(glyphs.get(), x, y);
                    if (g.a == 0) continue;
                    Rgba c = ink;
                    // Scales the ink's own alpha by the glyph's, so shadow ink of 150 on a
                    // half-covered pixel of 128 gives 75.
                    c.a = toByte(ink.a * (g.a / 255.f));
                    SurfaceOps::blend(canvas, ox + x, oy + y, c);
                }
            }
        };
        // The shadow goes down first so that the text covers it where they overlap.
        if (shadow) stamp(left + shadowOffset, top + shadowOffset, Rgba{0, 0, 0, 150});
        stamp(left, top, color);
        top += lineSkip;
    }
}

}  // namespace tools::assets
