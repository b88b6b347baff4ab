// BMFont text files (.fnt) as an override folder may hold them: the parser on its own, then the same
// file through the cache and a label laying out and drawing a text with it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Image.h"
#include "engine/storage/FileUtils.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/Label.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

namespace {

std::string g_font;

void writePng(const std::string& path, int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0xff);
    if (!Image::savePixelsToPNG(path, w, h, rgba.data()))
        fuzz::fail("cannot write a page", __FILE__, __LINE__);
}

bool finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    const std::string& dir = fuzz::scratchDir();
    // Pages a font may name; the second one is smaller than a file may claim.
    writePng(dir + "font.png", 256, 256);
    writePng(dir + "font_1.png", 32, 16);
    // The shipped fonts' pages, so the shipped .fnt files work as seeds as they are.
    std::error_code ec;
    for (const std::string& folder : fuzz::resourceFolders())
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".png" && entry.path().parent_path().filename() == "Fonts")
                std::filesystem::copy_file(entry.path(), dir + entry.path().filename().string(),
                                           std::filesystem::copy_options::skip_existing, ec);
    FileUtils::getInstance()->setSearchPaths({dir});
    g_font = dir + "font.fnt";
    return 0;
}

// Input: [4 bytes of label settings][label text, up to the first NUL][.fnt contents].
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Read by hand, front to back, so seeds keep their meaning.
    uint8_t settings[4] = {0, 0, 0, 0};
    size_t pos = 0;
    for (; pos < 4 && pos < size; ++pos) settings[pos] = data[pos];
    const uint8_t align = settings[0], wrap = settings[1], lineHeight = settings[2], fontSize = settings[3];
    const uint8_t* textEnd = static_cast<const uint8_t*>(std::memchr(data + pos, 0, size - pos));
    const size_t textSize = textEnd ? size_t(textEnd - (data + pos)) : size - pos;
    const std::string text(reinterpret_cast<const char*>(data + pos), textSize);
    pos += textSize + (textEnd ? 1 : 0);
    const std::string fnt(reinterpret_cast<const char*>(data + pos), size - pos);

    auto parsed = BMFontConfiguration::createWithString(fnt, fuzz::scratchDir(), "fuzz.fnt");
    if (parsed) {
        // What survived parsing is drawable: glyphs inside the declared page size, on a declared page.
        FUZZ_CHECK(parsed->getGlyphCount() > 0 && parsed->getLineHeight() > 0);
        for (uint32_t id = 0; id < 0x80; ++id) {
            const BMFontGlyph* g = parsed->getGlyph(id);
            if (!g || g->rect.size.width <= 0.f || g->rect.size.height <= 0.f) continue;
            FUZZ_CHECK(!parsed->getPagePath(g->page).empty());
            if (parsed->getScaleW() > 0) FUZZ_CHECK(g->rect.getMaxX() <= float(parsed->getScaleW()));
            if (parsed->getScaleH() > 0) FUZZ_CHECK(g->rect.getMaxY() <= float(parsed->getScaleH()));
        }
    }

    fuzz::writeFile(g_font, fnt.data(), fnt.size());
    auto cached = BMFontConfiguration::create("font.fnt");
    // The file and the string give the same verdict.
    FUZZ_CHECK((cached != nullptr) == (parsed != nullptr));

    static const TextHAlignment kAlign[] = {TextHAlignment::LEFT, TextHAlignment::CENTER,
                                            TextHAlignment::RIGHT};
    RefPtr<Label> label = Label::createWithBMFont("font.fnt", text, kAlign[align % 3], float(wrap) * 2.f);
    if (label) {
        if (lineHeight & 1) label->setLineHeight(float(lineHeight));
        if (fontSize & 1) label->setBMFontSize(float(fontSize) / 4.f);
        FUZZ_CHECK(std::isfinite(label->getContentSize().width) &&
                   std::isfinite(label->getContentSize().height));
        (void)label->getLines();
        for (size_t i = 0; i < size_t(label->getStringNumLines()); ++i) (void)label->getLineRect(i);
        DrawList list;
        label->draw(list, AffineTransform::IDENTITY);
        for (const DrawCommand& cmd : list) {
            for (int k = 0; k < 4; ++k) {
                FUZZ_CHECK(finite(cmd.corners[k]));
                // Never sample outside the page, whatever the file claims.
                FUZZ_CHECK(cmd.uv[k].x >= -1e-5f && cmd.uv[k].x <= 1.f + 1e-5f);
                FUZZ_CHECK(cmd.uv[k].y >= -1e-5f && cmd.uv[k].y <= 1.f + 1e-5f);
            }
        }
    }
    label.reset();
    // The font file changes with every input; the page textures do not and stay cached.
    BMFontConfiguration::purgeCachedData();
    fuzz::drainAutoreleased();
    return 0;
}
