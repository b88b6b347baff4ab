// Whole renders compared with their source pictures, pixel for pixel: plain pictures, frames of a sheet
// made by a third-party packer (trimmed with fractional offsets, turned, 2 pixels of padding), flips,
// turns by quarter turns, whole-number scales, a nine-piece panel and a tiled background. The sheet
// and its sources are in fixtures/packed (make-sheet.sh there regenerates them).
//
// The renderers take straight alpha and blend source-over, rounding each product to the nearest step:
// dst = (src·a + dst·(255 − a)) / 255, alpha a + dstA·(255 − a) / 255. Over a transparent frame each
// pixel therefore holds its texel premultiplied by the texel's alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/FileUtils.h"
#include "support/VirtualDisplay.h"

namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::DrawList;
using engine::FileUtils;
using engine::Image;
using engine::Node;
using engine::OffscreenRenderer;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;

const std::filesystem::path kFixture = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "packed";

Image loadSource(const std::string& name) {
    std::ifstream in(kFixture / "sources" / name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    EXPECT_TRUE(image.initWithImageData(bytes.data(), bytes.size())) << name;
    return image;
}

// How a picture is shown: a quarter-turn count (clockwise), flips of the picture itself, a scale.
struct Pose {
    int quarterTurns = 0;
    bool flipX = false, flipY = false;
    int scaleX = 1, scaleY = 1;
};

// The expected frame, composed on the CPU the way the renderers define it.
class Reference {
public:
    Reference(int w, int h, Color4B clear) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4) {
        for (size_t i = 0; i < px_.size(); i += 4) {
            px_[i] = clear.r;
            px_[i + 1] = clear.g;
            px_[i + 2] = clear.b;
            px_[i + 3] = clear.a;
        }
    }
    // The picture, posed, with its top-left pixel at (left, top) (frame pixels, y down).
    void place(const Image& image, int left, int top, const Pose& pose) {
        const int W = image.getWidth(), H = image.getHeight();
        const bool sideways = pose.quarterTurns % 2 != 0;
        const int shownW = (sideways ? H : W) * pose.scaleX, shownH = (sideways ? W : H) * pose.scaleY;
        for (int j = 0; j < shownH; ++j) {
            for (int i = 0; i < shownW; ++i) {
                const int u = i / pose.scaleX, v = j / pose.scaleY;  // a texel of the turned picture
                int x = u, y = v;                                    // back to the upright (flipped) picture
                switch (pose.quarterTurns % 4) {
                    case 1:
                        x = v, y = H - 1 - u;
                        break;
                    case 2:
                        x = W - 1 - u, y = H - 1 - v;
                        break;
                    case 3:
                        x = W - 1 - v, y = u;
                        break;
                    default:
                        break;
                }
                if (pose.flipX) x = W - 1 - x;
                if (pose.flipY) y = H - 1 - y;
                blend(left + i, top + j, image.pixelAt(x, y));
            }
        }
    }
    const std::vector<uint8_t>& pixels() const { return px_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    void blend(int x, int y, Color4B s) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || s.a == 0) return;
        uint8_t* d = px_.data() + (size_t(y) * size_t(w_) + size_t(x)) * 4;
        const unsigned a = s.a, keep = 255u - a;
        d[0] = uint8_t((s.r * a + d[0] * keep + 127u) / 255u);
        d[1] = uint8_t((s.g * a + d[1] * keep + 127u) / 255u);
        d[2] = uint8_t((s.b * a + d[2] * keep + 127u) / 255u);
        d[3] = uint8_t(a + (d[3] * keep + 127u) / 255u);
    }
    int w_, h_;
    std::vector<uint8_t> px_;
};

// Empty when the two frames agree; else how many pixels differ and where the first few are.
std::string differences(const std::vector<uint8_t>& got, const Reference& want, bool withAlpha) {
    if (got.size() != want.pixels().size()) return "the frame has the wrong size";
    std::ostringstream out;
    int count = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
        const bool same = got[i] == want.pixels()[i] && got[i + 1] == want.pixels()[i + 1] &&
                          got[i + 2] == want.pixels()[i + 2] &&
                          (!withAlpha || got[i + 3] == want.pixels()[i + 3]);
        if (same) continue;
        if (count++ < 6) {
            const size_t p = i / 4;
            out << " (" << p % size_t(want.width()) << "," << p / size_t(want.width()) << ") is "
                << int(got[i]) << "," << int(got[i + 1]) << "," << int(got[i + 2]) << "," << int(got[i + 3])
                << " not " << int(want.pixels()[i]) << "," << int(want.pixels()[i + 1]) << ","
                << int(want.pixels()[i + 2]) << "," << int(want.pixels()[i + 3]) << ";";
        }
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ:" + out.str();
}

// One picture shown by a sprite: a sheet frame or a whole file, posed, its box's top-left at a pixel.
struct Shown {
    std::string name;  // the source picture; a sheet frame of that name unless `wholeFile`
    int left, top;
    Pose pose;
    bool wholeFile = false;
};

class PackedSheetRenderTest : public ::testing::Test {
protected:
    static constexpr int kW = 400, kH = 300;

    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        savedPaths_ = files->getSearchPaths();
        files->addSearchPath(kFixture.string(), true);
        files->addSearchPath((kFixture / "sources").string(), true);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
        ASSERT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 21u);
        root = Node::create();
    }
    void TearDown() override {
        root = nullptr;
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::AutoreleasePool::current().drain();
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }

    const Image& source(const std::string& name) {
        auto it = sources_.find(name);
        if (it == sources_.end()) it = sources_.emplace(name, loadSource(name)).first;
        return it->second;
    }

    // Adds the sprite to the scene and the picture to the reference.
    void show(const Shown& s, Reference& want, int frameHeight = kH) {
        Sprite* sprite = s.wholeFile ? Sprite::create(s.name) : Sprite::createWithSpriteFrameName(s.name);
        ASSERT_NE(sprite, nullptr) << s.name;
        const Image& image = source(s.name);
        const bool sideways = s.pose.quarterTurns % 2 != 0;
        const float shownW = float((sideways ? image.getHeight() : image.getWidth()) * s.pose.scaleX);
        const float shownH = float((sideways ? image.getWidth() : image.getHeight()) * s.pose.scaleY);
        ASSERT_EQ(sprite->getContentSize(), Size(float(image.getWidth()), float(image.getHeight())))
            << s.name;
        // Anchored in the middle: the box's centre, with y up.
        sprite->setPosition(float(s.left) + shownW / 2.f, float(frameHeight - s.top) - shownH / 2.f);
        sprite->setRotation(float(90 * s.pose.quarterTurns));
        sprite->setFlippedX(s.pose.flipX);
        sprite->setFlippedY(s.pose.flipY);
        // A turned sprite's x scale stretches what ends up along the frame's y axis.
        sprite->setScale(float(sideways ? s.pose.scaleY : s.pose.scaleX),
                         float(sideways ? s.pose.scaleX : s.pose.scaleY));
        root->addChild(sprite);
        want.place(image, s.left, s.top, s.pose);
    }

    std::vector<uint8_t> renderOffscreen(int w, int h, Color4B clear, const Size& visible) {
        auto renderer = OffscreenRenderer::create(Size(float(w), float(h)));
        if (!renderer) return {};
        renderer->setClearColor(clear);
        DrawList list;
        root->visit(list, AffineTransform::IDENTITY, true);
        renderer->render(list, visible);
        return renderer->readPixels();
    }

    RefPtr<Node> root;

private:
    std::vector<std::string> savedPaths_;
    std::map<std::string, Image> sources_;
};

const std::vector<std::string> kFrames = {
    "badge.png",    "button.png",   "chip.png",    "gem.png",     "mast.png",    "panel-b.png",
    "panel-bl.png", "panel-br.png", "panel-c.png", "panel-l.png", "panel-r.png", "panel-t.png",
    "panel-tl.png", "panel-tr.png", "pillar.png",  "tile-0.png",  "tile-1.png",  "tile-2.png",
    "tile-3.png",   "tile-4.png",   "tile-5.png"};

struct PoseCase {
    const char* name;
    Pose pose;
};
const PoseCase kPoses[] = {
    {"upright", {}},
    {"flippedX", {0, true, false}},
    {"flippedY", {0, false, true}},
    {"turned90", {1}},
    {"turned180", {2}},
    {"turned270FlippedX", {3, true, false}},
    {"scaled2", {0, false, false, 2, 2}},
    {"scaled3x1", {0, false, false, 3, 1}},
    {"turned90Scaled2FlippedY", {1, false, true, 2, 2}},
};

TEST_F(PackedSheetRenderTest, EveryFrameInEveryPoseEqualsItsSourcePicture) {
    const Color4B clear = Color4B::TRANSPARENT;
    for (const PoseCase& pc : kPoses) {
        for (const std::string& frame : kFrames) {
            SCOPED_TRACE(frame + " " + pc.name);
            root->removeAllChildren();
            Reference want(kW, kH, clear);
            // Odd and even corners both, so that the sprite's middle falls on whole and half pixels.
            show({frame, 7, 5, pc.pose}, want);
            if (HasFatalFailure()) return;
            const std::string diff = differences(renderOffscreen(kW, kH, clear, Size(kW, kH)), want, true);
            EXPECT_EQ(diff, "");
        }
    }
}

TEST_F(PackedSheetRenderTest, WholePicturesOfOddAndEvenSizesShowNothingBeyondTheirBody) {
    // The gem's body ends at column and row 88 of its 96 × 96 picture: nothing may show there.
    Reference want(kW, kH, Color4B::TRANSPARENT);
    show({"gem.png", 10, 10, {}, true}, want);
    show({"badge.png", 120, 11, {}, true}, want);
    show({"button.png", 201, 120, {}, true}, want);
    show({"pillar.png", 20, 121, {1}, true}, want);
    if (HasFatalFailure()) return;
    const std::vector<uint8_t> got = renderOffscreen(kW, kH, Color4B::TRANSPARENT, Size(kW, kH));
    EXPECT_EQ(differences(got, want, true), "");
    ASSERT_EQ(got.size(), size_t(kW) * kH * 4);
    for (int i = 0; i < 96; ++i) {
        EXPECT_EQ(got[(size_t(10 + i) * kW + 10 + 88) * 4 + 3], 0) << "column 88, row " << i;
        EXPECT_EQ(got[(size_t(10 + 88) * kW + 10 + i) * 4 + 3], 0) << "row 88, column " << i;
    }
}

// A panel of nine pieces, its edges and middle stretched by whole numbers (`across`, `down` pieces).
void buildPanel(std::vector<Shown>& out, int left, int top, int across, int down) {
    const int mid = 6, side = 12;
    out.push_back({"panel-tl.png", left, top, {}});
    out.push_back({"panel-t.png", left + side, top, {0, false, false, across, 1}});
    out.push_back({"panel-tr.png", left + side + mid * across, top, {}});
    out.push_back({"panel-l.png", left, top + side, {0, false, false, 1, down}});
    out.push_back({"panel-c.png", left + side, top + side, {0, false, false, across, down}});
    out.push_back({"panel-r.png", left + side + mid * across, top + side, {0, false, false, 1, down}});
    const int bottom = top + side + mid * down;
    out.push_back({"panel-bl.png", left, bottom, {}});
    out.push_back({"panel-b.png", left + side, bottom, {0, false, false, across, 1}});
    out.push_back({"panel-br.png", left + side + mid * across, bottom, {}});
}

TEST_F(PackedSheetRenderTest, NinePiecePanelsAndTiledBackgroundsShowNoSeam) {
    const Color4B clear(255, 0, 255, 255);  // a colour none of the art has: any gap shows it
    Reference want(kW, kH, clear);
    // Tiles edge to edge over the whole frame (the last row and column run past its edges).
    for (int row = 0; row * 24 < kH; ++row)
        for (int col = 0; col * 24 < kW; ++col)
            show({"tile-" + std::to_string((row * 5 + col * 3) % 6) + ".png", col * 24, row * 24 - 12, {}},
                 want);
    std::vector<Shown> panel;
    buildPanel(panel, 31, 40, 9, 5);
    buildPanel(panel, 200, 151, 1, 13);
    for (const Shown& s : panel) show(s, want);
    if (HasFatalFailure()) return;
    EXPECT_EQ(differences(renderOffscreen(kW, kH, clear, Size(kW, kH)), want, true), "");
}

TEST_F(PackedSheetRenderTest, TilesStretchedByAFractionStillMeetWithoutAGap) {
    // 400 design points across 333 pixels: no whole-number scale, so each tile takes, pixel by pixel,
    // the texel under the pixel's centre.
    const Color4B clear(255, 0, 255, 255);
    Reference unused(kW, kH, clear);
    for (int row = 0; row * 24 < kH; ++row)
        for (int col = 0; col * 24 < kW; ++col)
            show({"tile-" + std::to_string((row + col) % 6) + ".png", col * 24, row * 24, {}}, unused);
    std::vector<Shown> panel;
    buildPanel(panel, 31, 40, 9, 5);
    for (const Shown& s : panel) show(s, unused);
    if (HasFatalFailure()) return;
    const int w = 333, h = 250;
    const std::vector<uint8_t> got = renderOffscreen(w, h, clear, Size(kW, kH));
    ASSERT_EQ(got.size(), size_t(w) * h * 4);
    int gaps = 0;
    for (size_t i = 0; i < got.size(); i += 4) gaps += got[i] == 255 && got[i + 1] == 0 && got[i + 2] == 255;
    EXPECT_EQ(gaps, 0) << "pixels where the clear colour shows between tiles";
}

TEST_F(PackedSheetRenderTest, TheSoftwareWindowShowsTheSameFramesAsTheirSources) {
    test_support::VirtualDisplay display;
    if (!display.ok()) GTEST_SKIP() << display.whyNot();
    auto window = engine::WindowRenderer::create("Duvovo pixels", Size(kW, kH));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isSoftware()) << "SDL_RENDER_DRIVER=software asks for SDL's software renderer";
    const Color4B clear(30, 60, 90, 255);  // the window has no alpha of its own: an opaque backdrop
    window->setClearColor(clear);
    Reference want(kW, kH, clear);
    int x = 2;
    for (const char* frame : {"gem.png", "badge.png", "mast.png", "pillar.png", "chip.png"}) {
        show({frame, x, 3, {}}, want);
        x += source(frame).getWidth() + 3;
    }
    show({"button.png", 2, 180, {0, true, false}}, want);
    show({"pillar.png", 190, 110, {1, false, true}}, want);
    show({"badge.png", 200, 160, {2, false, false, 2, 2}}, want);
    std::vector<Shown> panel;
    buildPanel(panel, 340, 120, 2, 9);
    for (const Shown& s : panel) show(s, want);
    if (HasFatalFailure()) return;
    DrawList list;
    root->visit(list, AffineTransform::IDENTITY, true);
    window->render(list, Size(kW, kH));
    EXPECT_EQ(differences(window->readPixels(), want, false), "");
}

}  // namespace
