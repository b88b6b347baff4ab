#include "engine/render/SdlCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"

namespace engine {

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool smooth, SDL_Surface* target)
    : renderer_(renderer), smooth_(smooth) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Exact copies need four bytes a pixel with eight bits a channel (alpha may be missing).
    const SDL_PixelFormat* f = target ? target->format : nullptr;
    if (software_ && f && f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 &&
        (f->Amask == 0 || f->Aloss == 0) && !SDL_MUSTLOCK(target))
        target_ = target;
}

SdlCanvas::~SdlCanvas() {
    dropTextures();
}

void SdlCanvas::dropTextures() {
    for (const Texture2D* texture : cached_) {
        if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this)))
            SDL_DestroyTexture(handle);
        texture->clearBackendHandle(this);
    }
    cached_.clear();
    failed_.clear();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

SDL_Texture* SdlCanvas::whiteTexture() {
    if (!white_) {
        white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const uint8_t pixel[4] = {255, 255, 255, 255};
        if (white_) SDL_UpdateTexture(white_, nullptr, pixel, 4);
    }
    return white_;
}

void SdlCanvas::onTextureGone(const Texture2D* texture, void* handle) {
    if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
    cached_.erase(texture);
    failed_.erase(texture);
}

SDL_Texture* SdlCanvas::textureFor(const Texture2D* texture) {
    if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) return handle;
    if (failed_.count(texture)) return nullptr;
    const Image* image = texture->pixels();
    SDL_Texture* handle = nullptr;
    if (image && !image->isEmpty()) {
        handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   image->getWidth(), image->getHeight());
        if (handle && SDL_UpdateTexture(handle, nullptr, image->getData(), image->getWidth() * 4) != 0) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
        if (!handle) {
            ENGINE_LOG_ERROR("renderer: cannot upload texture '%s': %s", texture->getPath().c_str(),
                             SDL_GetError());
        } else {
            SDL_SetTextureScaleMode(handle, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    // A texture that cannot be drawn is remembered too (empty handle) so we do not retry every frame,
    // and it still tells us when it dies.
    if (!handle) failed_.insert(texture);
    texture->setBackendHandle(this, handle);
    cached_.insert(texture);
    return handle;
}

namespace {

// SDL's software triangle rasteriser works texture coordinates out in 32-bit integers: eight times a
// triangle's area in pixels times the largest texel coordinate at its corners must stay below 2^31, or
// the texels it reads run wild (wrong pixels, or a crash past the end of the texture). A quad whose
// triangles come within a factor of two of that is cut into a grid of smaller pieces.
constexpr double kMostAreaTimesTexel = double(1u << 27);  // a triangle's area in pixels × texel coordinate
constexpr int kMostPiecesASide = 64;                      // beyond that the quad is mostly off the frame

float crossOf(const SDL_FPoint& o, const SDL_FPoint& a, const SDL_FPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

int piecesASide(const SDL_Vertex (&corner)[4], int texW, int texH) {
    const double area =
        0.5 * std::max(std::fabs(crossOf(corner[0].position, corner[1].position, corner[2].position)),
                       std::fabs(crossOf(corner[3].position, corner[2].position, corner[1].position)));
    double texel = 1.0;
    for (const SDL_Vertex& v : corner)
        texel = std::max(
            {texel, double(std::fabs(v.tex_coord.x)) * texW, double(std::fabs(v.tex_coord.y)) * texH});
    const double load = area * texel / kMostAreaTimesTexel;
    if (!(load > 1.0)) return 1;
    return int(std::min(std::ceil(std::sqrt(load)), double(kMostPiecesASide)));
}

// Positions and texel coordinates closer than this to a whole number (or to lining up) count as on it:
// what float arithmetic leaves of an exact transform is far smaller, a real offset far larger.
constexpr float kSnap = 1.f / 256.f;

bool near(float a, float b) {
    return std::fabs(a - b) < kSnap;
}
bool whole(float v) {
    return near(v, std::round(v));
}

// The first pixel whose centre lies at or after `edge` (centres sit at i + 0.5); an edge on a centre
// takes that pixel, so pieces meeting on a line share no pixel and leave none out.
int firstPixelFrom(float edge) {
    return int(std::ceil(edge - 0.5f - kSnap));
}

uint8_t scaled(uint8_t v, uint8_t by) {
    return uint8_t((unsigned(v) * by + 127u) / 255u);
}

// Writes straight-alpha colour into one pixel of a 32-bit surface: source-over, or added.
struct PixelBlender {
    int rs, gs, bs, as;
    bool hasAlpha, additive;

    explicit PixelBlender(const SDL_PixelFormat& f, bool add)
        : rs(f.Rshift), gs(f.Gshift), bs(f.Bshift), as(f.Ashift), hasAlpha(f.Amask != 0), additive(add) {}

    void put(uint32_t& d, unsigned r, unsigned g, unsigned b, unsigned a) const {
        if (a == 0) return;
        if (a == 255 && !additive) {
            d = (r << rs) | (g << gs) | (b << bs) | (hasAlpha ? 255u << as : 0u);
            return;
        }
        const unsigned dr = (d >> rs) & 255u, dg = (d >> gs) & 255u, db = (d >> bs) & 255u;
        const unsigned da = hasAlpha ? (d >> as) & 255u : 255u;
        unsigned nr, ng, nb, na;
        if (additive) {
            nr = std::min(255u, dr + (r * a + 127u) / 255u);
            ng = std::min(255u, dg + (g * a + 127u) / 255u);
            nb = std::min(255u, db + (b * a + 127u) / 255u);
            na = da;
        } else {
            const unsigned keep = 255u - a;
            nr = (r * a + dr * keep + 127u) / 255u;
            ng = (g * a + dg * keep + 127u) / 255u;
            nb = (b * a + db * keep + 127u) / 255u;
            na = a + (da * keep + 127u) / 255u;
        }
        uint32_t out = (nr << rs) | (ng << gs) | (nb << bs);
        if (hasAlpha) out |= na << as;
        d = out;
    }
};

uint32_t* rowOf(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
}

float mix(float a, float b, float t) {
    return a * (1.f - t) + b * t;
}

// The point (s, t) of the quad, s along the bottom and top edges, t from bottom to top.
SDL_Vertex pointOf(const SDL_Vertex (&c)[4], float s, float t) {
    auto at = [&](float bl, float br, float tl, float tr) { return mix(mix(bl, br, s), mix(tl, tr, s), t); };
    auto channel = [&](uint8_t bl, uint8_t br, uint8_t tl, uint8_t tr) {
        return uint8_t(std::lround(std::clamp(at(bl, br, tl, tr), 0.f, 255.f)));
    };
    SDL_Vertex v;
    v.position = {at(c[0].position.x, c[1].position.x, c[2].position.x, c[3].position.x),
                  at(c[0].position.y, c[1].position.y, c[2].position.y, c[3].position.y)};
    v.tex_coord = {at(c[0].tex_coord.x, c[1].tex_coord.x, c[2].tex_coord.x, c[3].tex_coord.x),
                   at(c[0].tex_coord.y, c[1].tex_coord.y, c[2].tex_coord.y, c[3].tex_coord.y)};
    v.color = {channel(c[0].color.r, c[1].color.r, c[2].color.r, c[3].color.r),
               channel(c[0].color.g, c[1].color.g, c[2].color.g, c[3].color.g),
               channel(c[0].color.b, c[1].color.b, c[2].color.b, c[3].color.b),
               channel(c[0].color.a, c[1].color.a, c[2].color.a, c[3].color.a)};
    return v;
}

}  // namespace

void SdlCanvas::flush() {
    if (indices_.empty()) return;
    sdlQueued_ = true;
    SDL_SetTextureBlendMode(batchTexture_, batchAdditive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    int failed = 0;
    if (!software_) {
        failed = SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()),
                                    indices_.data(), int(indices_.size())) != 0;
    } else {
        // SDL's software renderer looks at each pair of consecutive triangles within one call and, when
        // it takes them for an axis-aligned rectangle, blits that rectangle instead; where the pair's
        // texture coordinates span nothing it fills the box in the corner colour alone, with the
        // renderer's own blend mode (so additive blending is lost). Its test is loose: it also takes
        // pairs that are no rectangle at all, such as two quarters of a square turned by 45°, whose legs
        // run along the axes, and then paints a wrong box (plain white for an untinted sprite). A call
        // holding one triangle has no pair, so every triangle goes through the rasteriser, which is
        // right at every angle (and no slower than one call a batch).
        for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
            const SDL_Vertex triangle[3] = {vertices_[size_t(indices_[i])],
                                            vertices_[size_t(indices_[i + 1])],
                                            vertices_[size_t(indices_[i + 2])]};
            float x0 = triangle[0].position.x, x1 = x0, y0 = triangle[0].position.y, y1 = y0;
            for (const SDL_Vertex& v : triangle) {
                x0 = std::min(x0, v.position.x);
                x1 = std::max(x1, v.position.x);
                y0 = std::min(y0, v.position.y);
                y1 = std::max(y1, v.position.y);
            }
            if (x1 < 0.f || y1 < 0.f || x0 > outW_ || y0 > outH_) continue;  // wholly off the frame
            failed += SDL_RenderGeometry(renderer_, batchTexture_, triangle, 3, nullptr, 0) != 0;
        }
    }
    if (failed)
        ENGINE_LOG_ERROR("renderer: drawing %zu triangles failed: %s", indices_.size() / 3, SDL_GetError());
    vertices_.clear();
    indices_.clear();
}

void SdlCanvas::fillExactly(int x0, int y0, int x1, int y1, const Color4B& color, bool additive) {
    // The pixels of a copy or a box, clipped to the frame; drawing SDL still holds comes first.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, target_->w);
    y1 = std::min(y1, target_->h);
    if (x0 >= x1 || y0 >= y1 || color.a == 0) return;
    const PixelBlender blend(*target_->format, additive);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = rowOf(target_, y);
        for (int x = x0; x < x1; ++x) blend.put(row[x], color.r, color.g, color.b, color.a);
    }
}

bool SdlCanvas::paint(const DrawCommand& cmd, float sx, float sy, float h) {
    // Corners in frame pixels (y down); the quad must be a parallelogram, as every affine transform
    // leaves it, and lie where float arithmetic is still exact enough.
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = {cmd.corners[i].x * sx, h - cmd.corners[i].y * sy};
        if (!(std::fabs(p[i].x) < 1e6f && std::fabs(p[i].y) < 1e6f)) return false;
    }
    const SDL_FPoint es{p[1].x - p[0].x, p[1].y - p[0].y}, et{p[2].x - p[0].x, p[2].y - p[0].y};
    if (!near(p[3].x, p[0].x + es.x + et.x) || !near(p[3].y, p[0].y + es.y + et.y)) return false;
    const Image* image = nullptr;
    if (cmd.texture) {
        image = cmd.texture->pixels();
        if (!image || image->isEmpty()) return false;
    }
    flush();
    if (sdlQueued_) SDL_RenderFlush(renderer_);
    sdlQueued_ = false;
    return copyExactly(cmd, image, p) || rasterise(cmd, image, p);
}

bool SdlCanvas::copyExactly(const DrawCommand& cmd, const Image* image, const SDL_FPoint (&p)[4]) {
    const Color4B tint = cmd.colors[0];
    for (const Color4B& c : cmd.colors)
        if (c.r != tint.r || c.g != tint.g || c.b != tint.b || c.a != tint.a) return false;
    const SDL_FPoint es{p[1].x - p[0].x, p[1].y - p[0].y}, et{p[2].x - p[0].x, p[2].y - p[0].y};
    bool sAlongX;  // the bottom edge runs along the frame's x axis (else the quad is turned 90°)
    if (near(es.y, 0.f) && near(et.x, 0.f)) {
        sAlongX = true;
    } else if (near(es.x, 0.f) && near(et.y, 0.f)) {
        sAlongX = false;
    } else {
        return false;
    }
    const float xmin = std::min({p[0].x, p[1].x, p[2].x}), xmax = std::max({p[0].x, p[1].x, p[2].x});
    const float ymin = std::min({p[0].y, p[1].y, p[2].y}), ymax = std::max({p[0].y, p[1].y, p[2].y});
    if (xmax - xmin < kSnap || ymax - ymin < kSnap) return true;  // nothing to draw
    if (!image) {
        fillExactly(firstPixelFrom(xmin), firstPixelFrom(ymin), firstPixelFrom(xmax), firstPixelFrom(ymax),
                    tint, cmd.additive);
        return true;
    }

    const int texW = image->getWidth(), texH = image->getHeight();
    SDL_FPoint t[4];
    for (int i = 0; i < 4; ++i) t[i] = {cmd.uv[i].x * float(texW), cmd.uv[i].y * float(texH)};
    const SDL_FPoint ds{t[1].x - t[0].x, t[1].y - t[0].y}, dt{t[2].x - t[0].x, t[2].y - t[0].y};
    if (!near(t[3].x, t[0].x + ds.x + dt.x) || !near(t[3].y, t[0].y + ds.y + dt.y)) return false;

    // One frame axis: how many pixels it spans (signed, from corner 0) and what texels that crosses.
    struct Axis {
        float pixels;       // signed extent on the frame
        SDL_FPoint texels;  // texel displacement over that extent
    };
    const Axis ax = sAlongX ? Axis{es.x, ds} : Axis{et.x, dt};
    const Axis ay = sAlongX ? Axis{et.y, dt} : Axis{es.y, ds};
    // Each frame axis must walk along one texel axis, the two different ones.
    auto texelAxis = [](const SDL_FPoint& d) { return near(d.y, 0.f) ? 0 : near(d.x, 0.f) ? 1 : -1; };
    const int ux = texelAxis(ax.texels), uy = texelAxis(ay.texels);
    if (ux < 0 || uy < 0 || ux == uy) return false;

    // The texel under each pixel along one frame axis. At a whole-number scale from a whole texel the
    // runs are counted out in integers (a pixel centre on a texel edge takes the later texel); at any
    // other scale each pixel takes the texel under its centre.
    struct Run {
        int from = 0, to = 0;  // the pixels covered, [from, to)
        bool exact = false;
        int first = 0, count = 0, scale = 1;  // exact: texels [first, first + count), each `scale` pixels
        bool backwards = false;               // texels run against the frame axis
        double lowTexel = 0.0, perPixel = 0.0, lowEdge = 0.0;  // otherwise: texel = lowTexel + ...
        int lo = 0, hi = 0;                                    // ... clamped to the quad's own texels
        int texelAt(int x) const {
            if (exact) {
                const int step = (x - from) / scale;
                return backwards ? first + count - 1 - step : first + step;
            }
            return std::clamp(int(std::floor(lowTexel + (x + 0.5 - lowEdge) * perPixel)), lo, hi);
        }
    };
    auto runOf = [&](const Axis& a, int texelAxisIndex, float startTexel, float low, float high, Run& run) {
        const float span = texelAxisIndex == 0 ? a.texels.x : a.texels.y;
        const float texels = std::fabs(span), pixels = std::fabs(a.pixels);
        const int limit = texelAxisIndex == 0 ? texW : texH;
        // From the frame's low edge the texels rise when the quad's span and its texels agree in sign.
        run.backwards = (span > 0.f) != (a.pixels > 0.f);
        const float lowEnd = a.pixels > 0.f ? startTexel : startTexel + span;  // the texel edge there
        run.from = firstPixelFrom(low);
        const float k = std::round(pixels / std::max(texels, kSnap));
        if (whole(texels) && whole(startTexel) && texels >= 1.f && k >= 1.f && k <= 4096.f &&
            near(pixels, k * std::round(texels))) {
            run.count = int(std::round(texels));
            run.scale = int(k);
            run.first = run.backwards ? int(std::round(lowEnd)) - run.count : int(std::round(lowEnd));
            run.to = run.from + run.count * run.scale;
            run.exact = run.first >= 0 && run.first + run.count <= limit;
            if (run.exact) return;
        }
        run.to = firstPixelFrom(high);
        run.lowTexel = lowEnd;
        run.lowEdge = low;
        run.perPixel = (run.backwards ? -texels : texels) / pixels;
        const float least = std::min(startTexel, startTexel + span),
                    most = std::max(startTexel, startTexel + span);
        run.lo = std::clamp(int(std::floor(least + kSnap)), 0, limit - 1);
        run.hi = std::clamp(int(std::ceil(most - kSnap)) - 1, run.lo, limit - 1);
    };
    Run rx, ry;
    runOf(ax, ux, ux == 0 ? t[0].x : t[0].y, xmin, xmax, rx);
    runOf(ay, uy, uy == 0 ? t[0].x : t[0].y, ymin, ymax, ry);

    const int cx0 = std::max(rx.from, 0), cx1 = std::min(rx.to, target_->w);
    const int cy0 = std::max(ry.from, 0), cy1 = std::min(ry.to, target_->h);
    if (cx0 >= cx1 || cy0 >= cy1 || tint.a == 0) return true;

    // The texel under each column and each row, as byte offsets into the image.
    const size_t stride = size_t(texW) * 4;
    auto offsetOf = [&](int axis, int texel) {
        return axis == 0 ? size_t(texel) * 4 : size_t(texel) * stride;
    };
    columnTexel_.resize(size_t(cx1 - cx0));
    for (int x = cx0; x < cx1; ++x) columnTexel_[size_t(x - cx0)] = int(offsetOf(ux, rx.texelAt(x)));

    const PixelBlender blend(*target_->format, cmd.additive);
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255;
    const uint8_t* texels = image->getData();
    for (int y = cy0; y < cy1; ++y) {
        const uint8_t* src = texels + offsetOf(uy, ry.texelAt(y));
        uint32_t* row = rowOf(target_, y);
        for (int x = cx0; x < cx1; ++x) {
            const uint8_t* s = src + columnTexel_[size_t(x - cx0)];
            if (tinted) {
                blend.put(row[x], scaled(s[0], tint.r), scaled(s[1], tint.g), scaled(s[2], tint.b),
                          scaled(s[3], tint.a));
            } else {
                blend.put(row[x], s[0], s[1], s[2], s[3]);
            }
        }
    }
    return true;
}

bool SdlCanvas::rasterise(const DrawCommand& cmd, const Image* image, const SDL_FPoint (&p)[4]) {
    // Texel coordinates at the corners; they must make a parallelogram too.
    const int texW = image ? image->getWidth() : 1, texH = image ? image->getHeight() : 1;
    double tu[4] = {0, 0, 0, 0}, tv[4] = {0, 0, 0, 0};
    if (image) {
        for (int i = 0; i < 4; ++i) {
            tu[i] = double(cmd.uv[i].x) * texW;
            tv[i] = double(cmd.uv[i].y) * texH;
        }
        if (std::fabs(tu[3] - (tu[1] + tu[2] - tu[0])) > kSnap ||
            std::fabs(tv[3] - (tv[1] + tv[2] - tv[0])) > kSnap)
            return false;
    }
    const double esx = double(p[1].x) - p[0].x, esy = double(p[1].y) - p[0].y;
    const double etx = double(p[2].x) - p[0].x, ety = double(p[2].y) - p[0].y;
    const double det = esx * ety - esy * etx;
    if (std::fabs(det) < 1e-9) return true;  // no area: nothing to draw

    // Texels are read only from the quad's own rectangle, never from a neighbour in the sheet.
    auto lowTexel = [](const double(&c)[4], int limit) {
        const double m = std::min({c[0], c[1], c[2], c[3]});
        return std::clamp(int(std::floor(m + kSnap)), 0, limit - 1);
    };
    auto highTexel = [](const double(&c)[4], int limit) {
        const double m = std::max({c[0], c[1], c[2], c[3]});
        return std::clamp(int(std::ceil(m - kSnap)) - 1, 0, limit - 1);
    };
    const int u0 = lowTexel(tu, texW), u1 = std::max(u0, highTexel(tu, texW));
    const int v0 = lowTexel(tv, texH), v1 = std::max(v0, highTexel(tv, texH));

    // The outline, each edge stored from its upper end so neighbours sharing it cross it alike.
    struct Edge {
        double ax, ay, bx, by;
    };
    Edge edges[4];
    const int order[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        SDL_FPoint a = p[order[i]], b = p[order[i + 1]];
        if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
        edges[i] = {a.x, a.y, b.x, b.y};
    }
    const float top = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    const int rowFrom = std::max(firstPixelFrom(top), 0),
              rowTo = std::min(firstPixelFrom(bottom), target_->h);

    const bool uniform = std::all_of(std::begin(cmd.colors), std::end(cmd.colors), [&](const Color4B& c) {
        return c.r == cmd.colors[0].r && c.g == cmd.colors[0].g && c.b == cmd.colors[0].b &&
               c.a == cmd.colors[0].a;
    });
    const Color4B* k = cmd.colors;
    const PixelBlender blend(*target_->format, cmd.additive);
    const uint8_t* texels = image ? image->getData() : nullptr;
    const size_t stride = size_t(texW) * 4;
    // Along a row, s and t (the quad's own coordinates, 0..1) change by fixed steps.
    const double dsdx = ety / det, dtdx = -esy / det;
    for (int y = rowFrom; y < rowTo; ++y) {
        // Pixel centres on an edge belong to the pixel below or to the right, as in the exact copies.
        const double yc = y + 0.5 + kSnap;
        double left = 1e30, right = -1e30;
        for (const Edge& e : edges) {
            if (e.ay == e.by || yc < e.ay || yc >= e.by) continue;
            const double x = e.ax + (yc - e.ay) * (e.bx - e.ax) / (e.by - e.ay);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        if (!(left < right)) continue;
        const int xFrom = std::max(firstPixelFrom(float(left)), 0);
        const int xTo = std::min(firstPixelFrom(float(right)), target_->w);
        if (xFrom >= xTo) continue;
        const double dx = xFrom + 0.5 - p[0].x, dy = y + 0.5 - p[0].y;
        double s = (dx * ety - dy * etx) / det, t = (esx * dy - esy * dx) / det;
        uint32_t* row = rowOf(target_, y);
        if (!uniform || !texels) {
            for (int x = xFrom; x < xTo; ++x, s += dsdx, t += dtdx) {
                const double cs = std::clamp(s, 0.0, 1.0), ct = std::clamp(t, 0.0, 1.0);
                Color4B c = k[0];
                if (!uniform) {
                    auto at = [&](uint8_t bl, uint8_t br, uint8_t tl, uint8_t tr) {
                        const double low = bl + (br - bl) * cs, high = tl + (tr - tl) * cs;
                        return uint8_t(std::lround(low + (high - low) * ct));
                    };
                    c = {at(k[0].r, k[1].r, k[2].r, k[3].r), at(k[0].g, k[1].g, k[2].g, k[3].g),
                         at(k[0].b, k[1].b, k[2].b, k[3].b), at(k[0].a, k[1].a, k[2].a, k[3].a)};
                }
                if (!texels) {
                    blend.put(row[x], c.r, c.g, c.b, c.a);
                    continue;
                }
                const double u = tu[0] + cs * (tu[1] - tu[0]) + ct * (tu[2] - tu[0]);
                const double v = tv[0] + cs * (tv[1] - tv[0]) + ct * (tv[2] - tv[0]);
                const int ui = std::clamp(int(std::floor(u)), u0, u1),
                          vi = std::clamp(int(std::floor(v)), v0, v1);
                const uint8_t* texel = texels + size_t(vi) * stride + size_t(ui) * 4;
                blend.put(row[x], scaled(texel[0], c.r), scaled(texel[1], c.g), scaled(texel[2], c.b),
                          scaled(texel[3], c.a));
            }
            continue;
        }
        // One colour over the quad (the common case): texel coordinates step along the row. A texel
        // coordinate just below zero truncates to 0, which the clamp would give anyway.
        double u = tu[0] + s * (tu[1] - tu[0]) + t * (tu[2] - tu[0]);
        double v = tv[0] + s * (tv[1] - tv[0]) + t * (tv[2] - tv[0]);
        const double dudx = dsdx * (tu[1] - tu[0]) + dtdx * (tu[2] - tu[0]);
        const double dvdx = dsdx * (tv[1] - tv[0]) + dtdx * (tv[2] - tv[0]);
        const Color4B c = k[0];
        const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
        for (int x = xFrom; x < xTo; ++x, u += dudx, v += dvdx) {
            const int ui = std::clamp(int(u), u0, u1), vi = std::clamp(int(v), v0, v1);
            const uint8_t* texel = texels + size_t(vi) * stride + size_t(ui) * 4;
            if (tinted) {
                blend.put(row[x], scaled(texel[0], c.r), scaled(texel[1], c.g), scaled(texel[2], c.b),
                          scaled(texel[3], c.a));
            } else {
                blend.put(row[x], texel[0], texel[1], texel[2], texel[3]);
            }
        }
    }
    return true;
}

void SdlCanvas::draw(const DrawList& list, const Size& visible, int outW, int outH, const Color4B& clear) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    sdlQueued_ = true;
    if (visible.width <= 0.f || visible.height <= 0.f) return;
    const float sx = float(outW) / visible.width;
    const float sy = float(outH) / visible.height;
    const float h = float(outH);
    outW_ = float(outW);
    outH_ = float(outH);

    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchAdditive_ = false;
    // Plain quads are drawn with a white texture: SDL's software fill of untextured triangles gets
    // blended alpha slightly wrong, its textured path does not.
    SDL_Texture* white = whiteTexture();
    if (!white) {
        ENGINE_LOG_ERROR("renderer: no texture for plain quads: %s", SDL_GetError());
        return;
    }
    for (const DrawCommand& cmd : list) {
        if (target_ && paint(cmd, sx, sy, h)) continue;
        SDL_Texture* texture = white;
        if (cmd.texture) {
            texture = textureFor(cmd.texture);
            if (!texture) continue;  // undecodable art is skipped, not drawn as a coloured box
        }
        if (texture != batchTexture_ || cmd.additive != batchAdditive_) {
            flush();
            batchTexture_ = texture;
            batchAdditive_ = cmd.additive;
        }
        SDL_Vertex corner[4];
        for (int i = 0; i < 4; ++i) {
            corner[i].position = {cmd.corners[i].x * sx, h - cmd.corners[i].y * sy};
            corner[i].color = {cmd.colors[i].r, cmd.colors[i].g, cmd.colors[i].b, cmd.colors[i].a};
            corner[i].tex_coord = cmd.texture ? SDL_FPoint{cmd.uv[i].x, cmd.uv[i].y} : SDL_FPoint{0.5f, 0.5f};
        }
        int pieces = 1;
        if (software_) {
            int texW = 1, texH = 1;
            SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
            pieces = piecesASide(corner, texW, texH);
        }
        // Corners are BL, BR, TL, TR: each piece is two triangles sharing its BR-TL diagonal.
        const int base = int(vertices_.size());
        if (pieces == 1) {
            vertices_.insert(vertices_.end(), std::begin(corner), std::end(corner));
        } else {
            for (int row = 0; row <= pieces; ++row)
                for (int col = 0; col <= pieces; ++col)
                    vertices_.push_back(
                        pointOf(corner, float(col) / float(pieces), float(row) / float(pieces)));
        }
        const int stride = pieces + 1;
        for (int row = 0; row < pieces; ++row) {
            for (int col = 0; col < pieces; ++col) {
                const int bl = base + row * stride + col, br = bl + 1, tl = bl + stride, tr = tl + 1;
                for (int i : {bl, br, tl, tl, br, tr}) indices_.push_back(i);
            }
        }
    }
    flush();
    // Whoever reads or shows the frame next finds every pixel in place.
    if (sdlQueued_) SDL_RenderFlush(renderer_);
    sdlQueued_ = false;
}

}  // namespace engine
