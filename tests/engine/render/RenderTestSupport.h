#pragma once
// Helpers shared by the render tests: a scratch folder and generated art.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "engine/core/Color.h"
#include "engine/scene/Image.h"

namespace render_test {

using TempDir = test_support::TempDir;

/// RGBA pixels of one colour.
inline std::vector<uint8_t> solid(int w, int h, engine::Color4B c) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return px;
}

/// Paints a rectangle (x, y from the top-left) into RGBA pixels of width `w`.
inline void fill(std::vector<uint8_t>& px, int w, int x0, int y0, int rw, int rh, engine::Color4B c) {
    for (int y = y0; y < y0 + rh; ++y) {
        for (int x = x0; x < x0 + rw; ++x) {
            uint8_t* p = px.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

/// Four colours, one per quadrant of an upright picture: top-left, top-right, bottom-left, bottom-right.
struct Quadrants {
    engine::Color4B topLeft{255, 0, 0, 255};
    engine::Color4B topRight{0, 255, 0, 255};
    engine::Color4B bottomLeft{0, 0, 255, 255};
    engine::Color4B bottomRight{255, 255, 0, 255};
};

/// Paints the quadrant picture, `uw` × `uh` when upright, at (x, y); `rotated` stores it turned 90°
/// clockwise as sprite sheets do (then it covers uh × uw pixels).
inline void paintQuadrants(std::vector<uint8_t>& px, int w, int x, int y, int uw, int uh, bool rotated,
                           const Quadrants& q = {}) {
    if (!rotated) {
        const int hw = uw / 2, hh = uh / 2;
        fill(px, w, x, y, hw, hh, q.topLeft);
        fill(px, w, x + hw, y, hw, hh, q.topRight);
        fill(px, w, x, y + hh, hw, hh, q.bottomLeft);
        fill(px, w, x + hw, y + hh, hw, hh, q.bottomRight);
    } else {
        // Turned clockwise: the upright bottom-left lands top-left, top-left lands top-right, and so on.
        const int hw = uh / 2, hh = uw / 2;
        fill(px, w, x, y, hw, hh, q.bottomLeft);
        fill(px, w, x + hw, y, hw, hh, q.topLeft);
        fill(px, w, x, y + hh, hw, hh, q.bottomRight);
        fill(px, w, x + hw, y + hh, hw, hh, q.topRight);
    }
}

/// Saves RGBA pixels as a PNG and returns the bytes of the file.
inline std::vector<uint8_t> pngBytes(const TempDir& dir, const std::string& name, int w, int h,
                                     const std::vector<uint8_t>& px) {
    const std::string path = dir.file(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!engine::Image::savePixelsToPNG(path, w, h, px.data())) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool near(engine::Color4B a, engine::Color4B b, int tolerance) {
    auto d = [](uint8_t x, uint8_t y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}

inline std::string str(engine::Color4B c) {
    std::string out = "(";
    for (int channel : {c.r, c.g, c.b, c.a}) {
        if (out.size() > 1) out += ',';
        out += std::to_string(channel);
    }
    return out + ")";
}

}  // namespace render_test
