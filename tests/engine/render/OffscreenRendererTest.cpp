/*
 * Draws small lists of quads into memory with OffscreenRenderer and compares single pixels with
 * values worked out by hand. The quad helper fills a DrawList in design points with y upwards,
 * render maps the visible design area onto the frame, and pixelAt reads it back with rows counted
 * downwards. Further tests follow texture handles through the deaths of textures and renderers,
 * and turn quads through many angles using a node's transform. The last ones cover the counting
 * NullRenderer and the View that owns a renderer, including its replaceable factory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "RenderTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/View.h"
#include "engine/scene/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"
#include "support/LogCapture.h"

namespace {

using engine::Color4B;
using engine::DrawCommand;
using engine::DrawList;
using engine::Image;
using engine::OffscreenRenderer;
using engine::RefPtr;
using engine::Size;
using engine::Texture2D;
using engine::Vec2;
using render_test::near;
using render_test::str;

// An axis-aligned quad in design points with the texture upright on it.
DrawCommand& quad(DrawList& list, float x, float y, float w, float h, Color4B color,
                  const Texture2D* texture = nullptr) {
    // Corners run bottom left, bottom right, top left, top right. Texture v is 1 along the bottom
    // because pixel rows are stored from the top down. Callers use the returned reference to
    // change one command afterwards, such as its blending or a corner.
    DrawCommand& c = list.add();
    c.texture = texture;
    c.corners[0] = {x, y};
    c.corners[1] = {x + w, y};
    c.corners[2] = {x, y + h};
    c.corners[3] = {x + w, y + h};
    c.uv[0] = {0.f, 1.f};
    c.uv[1] = {1.f, 1.f};
    c.uv[2] = {0.f, 0.f};
    c.uv[3] = {1.f, 0.f};
    for (Color4B& k : c.colors) k = color;
    c.additive = false;
    return c;
}

// Uses the default quadrant colours, which a default-constructed Quadrants in the tests repeats as
// the expected values.
Texture2D* quadrantTexture(int side) {
    std::vector<uint8_t> px = render_test::solid(side, side, Color4B::TRANSPARENT);
    render_test::paintQuadrants(px, side, 0, 0, side, side, false);
    return Texture2D::createWithPixels(side, side, px.data(), "quadrants");
}

class OffscreenRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Frame and visible area are both 64 by 64, so a design point equals a pixel, and at()
        // needs only the flip: y = 0 is row 63.
        renderer = OffscreenRenderer::create(Size(64, 64));
        ASSERT_NE(renderer, nullptr);
    }
    // The pixel whose bottom-left corner is design point (x, y) when design and frame match.
    Color4B at(int x, int y) const { return renderer->pixelAt(x, 63 - y); }

    std::unique_ptr<OffscreenRenderer> renderer;
    const Size visible{64, 64};
};

TEST_F(OffscreenRendererTest, ClearsAndFillsPlainQuads) {
    DrawList list;
    renderer->setClearColor(Color4B(10, 20, 30, 255));
    quad(list, 8, 8, 16, 8, Color4B(200, 100, 50, 255));
    renderer->render(list, visible);
    EXPECT_EQ(at(0, 0), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(63, 63), Color4B(10, 20, 30, 255));
    // The quad covers x from 8 up to but not including 24, and y from 8 up to 16. These two pixels
    // are its opposite inner corners; (24, 8) and (8, 16) below are the first ones outside.
    EXPECT_EQ(at(8, 8), Color4B(200, 100, 50, 255));
    EXPECT_EQ(at(23, 15), Color4B(200, 100, 50, 255));
    // Design y grows upwards, image rows downwards: the quad sits in the lower part of the image.
    EXPECT_EQ(renderer->pixelAt(10, 50), Color4B(200, 100, 50, 255));
    EXPECT_EQ(renderer->pixelAt(10, 10), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(24, 8), Color4B(10, 20, 30, 255));
    EXPECT_EQ(at(8, 16), Color4B(10, 20, 30, 255));
    // Reading outside the frame gives transparent instead of failing, which no drawn pixel here
    // can be confused with.
    EXPECT_EQ(renderer->pixelAt(-1, 0), Color4B::TRANSPARENT);
    EXPECT_EQ(renderer->pixelAt(64, 0), Color4B::TRANSPARENT);
}

TEST_F(OffscreenRendererTest, BlendsStraightAlphaAndAdds) {
    DrawList list;
    // Commands are drawn in list order, so this opaque blue is the ground that the next three
    // blend with.
    quad(list, 0, 0, 64, 64, Color4B(0, 0, 255, 255));
    quad(list, 0, 0, 32, 32, Color4B(255, 255, 255, 128));  // half white over blue
    quad(list, 32, 0, 32, 32, Color4B(255, 0, 0, 255)).additive = true;
    quad(list, 0, 32, 32, 32, Color4B(0, 255, 0, 0));  // invisible
    renderer->render(list, visible);
    // Alpha 128 of 255 lifts red and green from 0 to about 128, while blue stays at 255 because
    // both layers have it. The tolerance of 2 leaves room for rounding.
    EXPECT_TRUE(near(at(10, 10), Color4B(128, 128, 255, 255), 2)) << str(at(10, 10));
    EXPECT_EQ(at(40, 10), Color4B(255, 0, 255, 255));
    EXPECT_EQ(at(10, 40), Color4B(0, 0, 255, 255));
}

TEST_F(OffscreenRendererTest, ModulatesTexturesAndKeepsTheirOrientation) {
    // Eight texels across 32 points give quadrants 16 pixels wide. The samples lie well inside
    // them, so exact comparison is possible.
    RefPtr<Texture2D> texture = quadrantTexture(8);
    DrawList list;
    quad(list, 0, 0, 32, 32, Color4B::WHITE, texture.get());
    quad(list, 32, 32, 32, 32, Color4B(255, 0, 0, 255), texture.get());  // red tint
    renderer->render(list, visible);
    render_test::Quadrants q;
    EXPECT_EQ(at(4, 28), q.topLeft);
    EXPECT_EQ(at(28, 28), q.topRight);
    EXPECT_EQ(at(4, 4), q.bottomLeft);
    EXPECT_EQ(at(28, 4), q.bottomRight);
    // Tinting multiplies: green and blue quadrants turn black, red stays, yellow becomes red.
    EXPECT_EQ(at(36, 60), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(60, 60), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(60, 36), Color4B(255, 0, 0, 255));
}

TEST_F(OffscreenRendererTest, InterpolatesCornerColours) {
    DrawList list;
    DrawCommand& c = quad(list, 0, 0, 64, 64, Color4B::BLACK);
    c.colors[2] = c.colors[3] = Color4B(255, 255, 255, 255);  // white along the top
    renderer->render(list, visible);
    // Pixel centres decide the shade: y = 62 gives 62.5 / 64 of 255, about 249; y = 32 gives about
    // 129; y = 1 gives about 6.
    Color4B top = at(32, 62), middle = at(32, 32), bottom = at(32, 1);
    EXPECT_GT(top.r, 240) << str(top);
    EXPECT_LT(bottom.r, 15) << str(bottom);
    EXPECT_TRUE(near(middle, Color4B(128, 128, 128, 255), 8)) << str(middle);
}

TEST(OffscreenRendererScale, MapsTheVisibleDesignAreaOntoTheFrame) {
    auto renderer = OffscreenRenderer::create(Size(32, 64));
    ASSERT_NE(renderer, nullptr);
    DrawList list;
    // The scale is a quarter both ways, so the quad lands on columns 16 to 31 and the lower rows
    // 32 to 63. Of the three samples, one is inside, one above it and one to its left.
    quad(list, 64, 0, 64, 128, Color4B(255, 0, 0, 255));  // right half of a 128 × 256 design area
    renderer->render(list, Size(128, 256));
    EXPECT_EQ(renderer->pixelAt(20, 60), Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer->pixelAt(20, 20), Color4B::BLACK);
    EXPECT_EQ(renderer->pixelAt(10, 60), Color4B::BLACK);
    EXPECT_EQ(renderer->getFrameSize(), Size(32, 64));

    ASSERT_TRUE(renderer->setFrameSize(Size(16, 16)));
    EXPECT_EQ(renderer->getFrameSize(), Size(16, 16));
    // Capturing starts after the valid resize, so the line must come from the refused one.
    test_support::LogCapture log;
    EXPECT_FALSE(renderer->setFrameSize(Size(0, 16)));
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(OffscreenRenderer::create(Size(-5, 10)), nullptr);
}

TEST_F(OffscreenRendererTest, SavesWhatItDrew) {
    render_test::TempDir dir;
    DrawList list;
    quad(list, 0, 0, 64, 32, Color4B(0, 128, 255, 255));
    renderer->render(list, visible);
    ASSERT_TRUE(renderer->saveToPNG(dir.file("frame.png")));
    std::ifstream in(dir.file("frame.png"), std::ios::binary);
    // The extra parentheses around the first iterator matter: without them this would declare a
    // function called bytes.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size()));
    ASSERT_EQ(image.getWidth(), 64);
    // Two of these points are on the quad and two on the background. The fixed colour checked
    // afterwards catches a frame and a file that are wrong in the same way.
    for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {10, 40}, {50, 20}})
        EXPECT_EQ(image.pixelAt(x, y), renderer->pixelAt(x, y));
    EXPECT_EQ(image.pixelAt(5, 60), Color4B(0, 128, 255, 255));
}

TEST_F(OffscreenRendererTest, SkipsTexturesThatCannotBeDecoded) {
    render_test::TempDir dir;
    std::vector<uint8_t> png =
        render_test::pngBytes(dir, "t.png", 8, 8, render_test::solid(8, 8, Color4B::WHITE));
    // The last 12 bytes of a PNG are its IEND chunk, so removing 30 also cuts into the chunk
    // before it.
    png.resize(png.size() - 30);  // header intact, data cut
    // Creation succeeds because the header still gives a size; the damage comes to light when the
    // texture is drawn.
    RefPtr<Texture2D> broken = Texture2D::createWithImageData(png.data(), png.size(), "cut.png");
    ASSERT_TRUE(broken);
    RefPtr<Texture2D> good = Texture2D::createWithColor(Color4B(0, 255, 0, 255));
    // Started after creation, so the one expected line has to come from rendering.
    test_support::LogCapture log;
    DrawList list;
    quad(list, 0, 0, 32, 32, Color4B::WHITE, broken.get());
    quad(list, 32, 0, 32, 32, Color4B::WHITE, good.get());
    renderer->render(list, visible);
    // The second frame checks that the failure is remembered: trying again would log the name
    // twice.
    renderer->render(list, visible);
    EXPECT_EQ(at(10, 10), Color4B::BLACK) << "an undecodable texture draws nothing";
    EXPECT_EQ(at(40, 10), Color4B(0, 255, 0, 255));
    EXPECT_TRUE(log.contains("cut.png"));
    size_t mentions = 0;
    for (const std::string& l : log.lines()) mentions += l.find("cut.png") != std::string::npos;
    EXPECT_EQ(mentions, 1u) << "logged once, not every frame";
}

TEST_F(OffscreenRendererTest, ForgetsTexturesThatDieAndReleasesItsOwnOnDestruction) {
    // A quad that is no parallelogram (no affine transform makes one) goes through SDL's triangles,
    // which need an SDL texture.
    DrawList list;
    {
        RefPtr<Texture2D> texture = Texture2D::createWithColor(Color4B(255, 0, 0, 255));
        // In a parallelogram corner 3 equals corner 1 plus corner 2 minus corner 0. Half a point
        // on its x breaks that, which forces the path that caches an SDL texture.
        quad(list, 0, 0, 16, 16, Color4B::WHITE, texture.get()).corners[3].x += 0.5f;
        renderer->render(list, visible);
        EXPECT_EQ(renderer->getCachedTextureCount(), 1u);
        EXPECT_EQ(texture->getBackendHandleCount(), 1u);
        // The list was given a bare pointer, so it is emptied while the texture still lives.
        list.clear();
    }
    // Leaving the scope drops the RefPtr, and draining gives up the reference the pool still
    // holds. The texture then dies, and the renderer's cache must shrink without another render.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(renderer->getCachedTextureCount(), 0u);

    RefPtr<Texture2D> survivor = Texture2D::createWithColor(Color4B(0, 0, 255, 255));
    {
        auto second = OffscreenRenderer::create(Size(8, 8));
        quad(list, 0, 0, 16, 16, Color4B::WHITE, survivor.get()).corners[3].x += 0.5f;
        // Both renderers draw the same list, and each adds a handle of its own to the shared
        // texture.
        second->render(list, visible);
        renderer->render(list, visible);
        EXPECT_EQ(survivor->getBackendHandleCount(), 2u);
    }
    EXPECT_EQ(survivor->getBackendHandleCount(), 1u) << "a dead renderer leaves no handle behind";
    // Here the renderer dies before the texture, the opposite order to the first half, so it must
    // take its handle back itself.
    renderer.reset();
    EXPECT_EQ(survivor->getBackendHandleCount(), 0u);
}

TEST_F(OffscreenRendererTest, ReuploadsUpdatedPixels) {
    RefPtr<Texture2D> texture = Texture2D::createWithColor(Color4B(255, 0, 0, 255));
    DrawList list;
    quad(list, 0, 0, 16, 16, Color4B::WHITE, texture.get());
    renderer->render(list, visible);
    EXPECT_EQ(at(4, 4), Color4B(255, 0, 0, 255));
    const std::vector<uint8_t> green = render_test::solid(2, 2, Color4B(0, 255, 0, 255));
    // The list is not touched between the frames, so the new colour can come only from the
    // renderer noticing that the texture's pixels changed.
    ASSERT_TRUE(texture->updateWithPixels(2, 2, green.data()));
    EXPECT_EQ(texture->getPixelsWide(), 2);
    renderer->render(list, visible);
    EXPECT_EQ(at(4, 4), Color4B(0, 255, 0, 255));
}

TEST(OffscreenRendererBigArt, ReadsTheRightTexelsOfALargeTextureAcrossAWholeFrame) {
    // Each texel carries its own coordinates: x and y in red and green, their high bits in blue.
    constexpr int kSide = 1024;
    std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = px.data() + (size_t(y) * kSide + size_t(x)) * 4;
            p[0] = uint8_t(x & 255);
            p[1] = uint8_t(y & 255);
            p[2] = uint8_t((x >> 8) | ((y >> 8) << 4));
            p[3] = 255;
        }
    }
    RefPtr<Texture2D> atlas = Texture2D::createWithPixels(kSide, kSide, px.data(), "big atlas");
    auto renderer = OffscreenRenderer::create(Size(768, 1136));
    ASSERT_NE(renderer, nullptr);
    // A background the size of the frame cut from the right three quarters of the atlas, upright and
    // stored turned (as a sheet packer turns frames), reaching past the frame's top by a fifth; once
    // more with one corner a twentieth of a pixel out, so that SDL's triangles draw it.
    for (int kind : {0, 1, 2}) {
        const bool turned = kind == 1;
        SCOPED_TRACE(kind == 0 ? "upright" : turned ? "stored turned" : "through SDL's triangles");
        DrawList list;
        DrawCommand& c = quad(list, 0, 0, 768, 1136 * 1.2f, Color4B::WHITE, atlas.get());
        if (kind == 2) c.corners[3].x += 0.05f;
        for (Vec2& uv : c.uv) {
            // The turn comes before the squeeze into the right three quarters, since the squeeze
            // applies to the atlas's own x axis. The expected point below is computed in the same
            // order.
            if (turned) uv = Vec2(1.f - uv.y, uv.x);  // the picture's top runs down the atlas's right side
            uv.x = 0.25f + 0.75f * uv.x;
        }
        renderer->render(list, Size(768, 1136));
        int wrong = 0;
        // Steps of 71 and 48 give 16 rows by 16 columns, 256 samples spread over the frame.
        for (int row = 0; row < 1136; row += 71) {
            for (int col = 0; col < 768; col += 48) {
                // Where the pixel's centre falls in the picture (0..1, y up), then in the atlas.
                const float s = (float(col) + 0.5f) / 768.f,
                            t = (1136.f - float(row) - 0.5f) / (1136.f * 1.2f);
                // The same mapping as for the corners, applied to one point. Upright, pixel (0, 0)
                // has s = 0.00065 and t = 0.833, so it should show a texel near (256.5, 171).
                Vec2 uv = turned ? Vec2(t, s) : Vec2(s, 1.f - t);
                uv.x = 0.25f + 0.75f * uv.x;
                const Color4B k = renderer->pixelAt(col, row);
                const float x = float(k.r | ((k.b & 15) << 8)), y = float(k.g | ((k.b >> 4) << 8));
                // The rasteriser lands within a texel or two of the exact point; a wild read is far off.
                if (std::fabs(x - uv.x * kSide) > 2.5f || std::fabs(y - uv.y * kSide) > 2.5f) {
                    // Only the first five misses are printed, but all are counted, so a wholly
                    // wrong frame does not flood the output.
                    if (++wrong <= 5)
                        ADD_FAILURE() << "pixel (" << col << ", " << row << ") shows texel (" << x << ", "
                                      << y << "), not (" << uv.x * kSide << ", " << uv.y * kSide << ")";
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A quad turned about its centre as a node turns a sprite: the corners go through a node's own transform,
// so they carry the same rounding as a sprite's on screen.
struct RotationCase {
    int degrees;
    bool additive;
    bool textured;
    bool square;
};

// Becomes part of the test name, so it must be unique for each case and use only characters
// allowed there: {45, true, false, true} gives Turned45AddedPlainSquare.
std::string describe(const RotationCase& c) {
    return "Turned" + std::to_string(c.degrees) + (c.additive ? "Added" : "Blended") +
           (c.textured ? "Textured" : "Plain") + (c.square ? "Square" : "Wide");
}

// GoogleTest finds this by argument type and prints the readable name instead of the raw bytes of
// the struct.
void PrintTo(const RotationCase& c, std::ostream* out) {
    *out << describe(c);
}

class OffscreenRotationTest : public ::testing::TestWithParam<RotationCase> {
protected:
    // Added to any of the colours used here, this ground stays below 255 in every channel; the
    // highest is 150 + 90 = 240. Different colours therefore remain different after adding.
    static constexpr Color4B kGround{0, 0, 90, 255};
    static constexpr Color4B kPlain{180, 90, 30, 255};

    void SetUp() override {
        // Four colours far from white and from each other, also once added onto the ground.
        colours.topLeft = {200, 60, 0, 255};
        colours.topRight = {0, 160, 40, 255};
        colours.bottomLeft = {120, 0, 70, 255};
        colours.bottomRight = {60, 110, 150, 255};
        std::vector<uint8_t> px = render_test::solid(8, 8, Color4B::TRANSPARENT);
        render_test::paintQuadrants(px, 8, 0, 0, 8, 8, false, colours);
        texture = Texture2D::createWithPixels(8, 8, px.data(), "turned quadrants");
        renderer = OffscreenRenderer::create(Size(96, 96));
        ASSERT_NE(renderer, nullptr);
        // Stays set for all the draws of a case; every render starts again from this ground, so
        // earlier quads leave no trace.
        renderer->setClearColor(kGround);
    }

    // Draws the case's quad alone, `size` design points, centred on `centre`, and checks what shows.
    void drawAndCheck(const Vec2& centre, const Size& size) {
        const RotationCase& param = GetParam();
        RefPtr<engine::Node> node = engine::Node::create();
        node->setContentSize(size);
        // With the anchor in the middle, the node's position is the quad's centre and the rotation
        // turns about it.
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setPosition(centre);
        node->setRotation(float(param.degrees));
        const engine::AffineTransform& t = node->getNodeToParentTransform();
        DrawList list;
        DrawCommand& c = quad(list, 0, 0, size.width, size.height, param.textured ? Color4B::WHITE : kPlain,
                              param.textured ? texture.get() : nullptr);
        // quad() laid the corners out in the node's own space, from (0, 0) to the size; this moves
        // them into the frame's space. The same transform places the sample points, so both agree
        // at any angle.
        for (Vec2& corner : c.corners) corner = t.apply(corner);
        c.additive = param.additive;
        renderer->render(list, Size(96, 96));

        // The pixel under the quad's own point (lx, ly).
        auto seen = [&](float lx, float ly) {
            const Vec2 p = t.apply({lx, ly});
            // Takes the pixel that contains the point and flips the row. With a square of side 32
            // centred on (48, 48) and not turned, the point (8, 24) falls on (40, 56), which is
            // column 40, row 39.
            return renderer->pixelAt(int(std::floor(p.x)), 95 - int(std::floor(p.y)));
        };
        auto onGround = [&](Color4B k) {
            // The colours are opaque, so ordinary blending replaces the ground. Adding turns (200,
            // 60, 0) into (200, 60, 90).
            if (!param.additive) return k;
            auto add = [](int a, int b) { return uint8_t(std::min(255, a + b)); };
            return Color4B(add(k.r, kGround.r), add(k.g, kGround.g), add(k.b, kGround.b), 255);
        };
        const float w = size.width, h = size.height;
        // Centres of the four quadrants, as far as possible from the seams where neighbouring
        // colours meet. A larger y is higher up, so the top pair uses 0.75.
        const struct {
            float x, y;
            Color4B picture;
        } quarters[] = {{w * 0.25f, h * 0.75f, colours.topLeft},
                        {w * 0.75f, h * 0.75f, colours.topRight},
                        {w * 0.25f, h * 0.25f, colours.bottomLeft},
                        {w * 0.75f, h * 0.25f, colours.bottomRight}};
        for (const auto& quarter : quarters) {
            const Color4B want = onGround(param.textured ? quarter.picture : kPlain);
            EXPECT_EQ(seen(quarter.x, quarter.y), want)
                << "the quarter around (" << quarter.x << ", " << quarter.y << ") shows "
                << str(seen(quarter.x, quarter.y)) << ", not " << str(want);
        }
        if (!param.textured) {  // for the picture the quarters meet in the middle
            EXPECT_EQ(seen(w * 0.5f, h * 0.5f), onGround(kPlain)) << str(seen(w * 0.5f, h * 0.5f));
        }
        // Just beyond each edge and corner the ground shows: nothing is filled around the quad.
        for (auto [lx, ly] : {std::pair{-4.f, h * 0.5f},
                              {w + 4.f, h * 0.5f},
                              {w * 0.5f, -4.f},
                              {w * 0.5f, h + 4.f},
                              {-3.f, -3.f},
                              {w + 3.f, h + 3.f},
                              {-3.f, h + 3.f},
                              {w + 3.f, -3.f}})
            EXPECT_EQ(seen(lx, ly), kGround)
                << "beside the quad at (" << lx << ", " << ly << ") shows " << str(seen(lx, ly));
    }

    render_test::Quadrants colours;
    RefPtr<Texture2D> texture;
    std::unique_ptr<OffscreenRenderer> renderer;
};

TEST_P(OffscreenRotationTest, DrawsTheWholeQuadInItsOwnColoursAtEveryAngle) {
    // Whole and fractional centres and a few sizes: the shapes the software rasteriser sees differ.
    for (Vec2 centre : {Vec2(48, 48), Vec2(40, 52), Vec2(47.5f, 48.5f), Vec2(50.25f, 44)}) {
        for (float side : {32.f, 16.f, 22.f}) {
            SCOPED_TRACE(testing::Message()
                         << "centre (" << centre.x << ", " << centre.y << "), side " << side);
            drawAndCheck(centre, GetParam().square ? Size(side, side) : Size(side * 1.25f, side * 0.75f));
        }
    }
}

std::vector<RotationCase> rotationCases() {
    std::vector<RotationCase> cases;
    // Multiples of 45 include the right angles, where the edges run along the pixel grid again;
    // the last four angles lie between. With three two-way choices this makes 12 * 8 = 96 cases.
    for (int degrees : {0, 45, 90, 135, 180, 225, 270, 315, 30, 100, 200, 333})
        for (bool additive : {false, true})
            for (bool textured : {true, false})
                for (bool square : {true, false}) cases.push_back({degrees, additive, textured, square});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Angles, OffscreenRotationTest, ::testing::ValuesIn(rotationCases()),
                         [](const ::testing::TestParamInfo<RotationCase>& info) {
                             return describe(info.param);
                         });

TEST(NullRendererTest, CountsCommandsAndDrawsNothing) {
    engine::NullRenderer renderer(Size(100, 200));
    EXPECT_FALSE(renderer.needsPixels());
    DrawList list;
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    // The visible size differs from the frame size so that the two getters below cannot be mixed
    // up.
    renderer.render(list, Size(768, 1536));
    list.clear();
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    renderer.render(list, Size(768, 1536));
    // Two commands and then one: the last count is replaced by each frame, while the total adds up
    // to 3.
    EXPECT_EQ(renderer.getFrameCount(), 2u);
    EXPECT_EQ(renderer.getLastCommandCount(), 1u);
    EXPECT_EQ(renderer.getTotalCommandCount(), 3u);
    EXPECT_EQ(renderer.getLastVisibleSize(), Size(768, 1536));
    EXPECT_EQ(renderer.getFrameSize(), Size(100, 200));
}

TEST(ViewTest, MakesViewsOfEachKind) {
    RefPtr<engine::View> null = engine::View::createNull(Size(320, 480));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->getFrameSize(), Size(320, 480));
    EXPECT_FALSE(null->isWindow());
    // Without a window there is nothing to close, so polling must report that the program goes on;
    // the callback fails the test if it is ever called.
    EXPECT_TRUE(null->pollEvents([](int, int, float, float) { FAIL() << "no events without a window"; }));
    DrawList list;
    quad(list, 0, 0, 1, 1, Color4B::WHITE);
    null->present(list, Size(768, 1152));
    EXPECT_EQ(null->getPresentedFrames(), 1u);
    auto* counter = dynamic_cast<engine::NullRenderer*>(null->getRenderer());
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getLastCommandCount(), 1u);
    null->setFrameSize(Size(640, 1136));
    EXPECT_EQ(null->getFrameSize(), Size(640, 1136));

    test_support::LogCapture log;
    // A view that draws nothing has no picture to save, so it must refuse and say so in the log.
    EXPECT_FALSE(null->screenshot("/tmp/duvovo-null-view.png"));
    EXPECT_FALSE(log.lines().empty());

    render_test::TempDir dir;
    RefPtr<engine::View> offscreen = engine::View::createOffscreen(Size(16, 16));
    ASSERT_TRUE(offscreen);
    // The list still holds the quad presented to the null view.
    list.clear();
    quad(list, 0, 0, 768, 384, Color4B(255, 0, 0, 255));
    // 768 points on 16 pixels is 48 points a pixel, so the quad's height of 384 fills the lower
    // eight rows. Row 12 is therefore red and row 3 stays black.
    offscreen->present(list, Size(768, 768));
    ASSERT_TRUE(offscreen->screenshot(dir.file("shot.png")));
    std::ifstream in(dir.file("shot.png"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image shot;
    ASSERT_TRUE(shot.initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(shot.pixelAt(8, 12), Color4B(255, 0, 0, 255));
    EXPECT_EQ(shot.pixelAt(8, 3), Color4B::BLACK);

    EXPECT_EQ(engine::View::createNull(Size(0, 0)), nullptr);
}

TEST(ViewTest, CreateWithTitleUsesTheFactory) {
    // No factory is set at this point, so the view falls back to the null renderer.
    RefPtr<engine::View> plain = engine::View::createWithTitle("plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getTitle(), "plain");
    EXPECT_NE(dynamic_cast<engine::NullRenderer*>(plain->getRenderer()), nullptr);

    std::string asked;
    // The factory captures a local string by reference, so it must be removed before this test
    // ends.
    engine::View::setFactory([&](const std::string& title) {
        asked = title;
        return engine::View::createOffscreen(Size(10, 20));
    });
    RefPtr<engine::View> made = engine::View::createWithTitle("Duvovo");
    // An empty function restores the default. This happens before the assertions, because a
    // failing ASSERT returns at once and would leave the factory in place for later tests.
    engine::View::setFactory({});
    ASSERT_TRUE(made);
    EXPECT_EQ(asked, "Duvovo");
    EXPECT_NE(dynamic_cast<engine::OffscreenRenderer*>(made->getRenderer()), nullptr);
    EXPECT_EQ(made->getFrameSize(), Size(10, 20));

    RefPtr<engine::View> again = engine::View::createWithTitle("after reset");
    EXPECT_NE(dynamic_cast<engine::NullRenderer*>(again->getRenderer()), nullptr);
}

}  // namespace
