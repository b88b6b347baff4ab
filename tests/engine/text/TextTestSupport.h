#pragma once
// Helpers shared by the text tests: a scratch folder and a small bitmap font written from scratch (a
// .fnt and its page PNG).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "engine/scene/Image.h"

namespace text_test {

inline constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using TempDir = test_support::TempDir;

/// The metrics of the hand-made test font, so tests can work out widths on their own.
///   'A' advance 10, 'B' 9, 'V' 11, ' ' 5 (no picture), kerning A→V −2, V→A −3.
///   Line height 16, drawn at size 14, one 64×32 page.
inline std::string testFontText(const std::string& pageFile = "testfont.png", int scaleW = 64,
                                int scaleH = 32) {
    return "info face=\"Test Sans\" size=14 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
           "aa=1 "
           "padding=0,0,0,0 spacing=1,1\n"
           "common lineHeight=16 base=12 scaleW=" +
           std::to_string(scaleW) + " scaleH=" + std::to_string(scaleH) +
           " pages=1 packed=0\n"
           "page id=0 file=\"" +
           pageFile +
           "\"\n"
           "chars count=4\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
           "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
           "char id=66 x=8 y=0 width=7 height=10 xoffset=1 yoffset=2 xadvance=9 page=0 chnl=15\n"
           "char id=86 x=16 y=0 width=9 height=10 xoffset=0 yoffset=2 xadvance=11 page=0 chnl=15\n"
           "kernings count=2\n"
           "kerning first=65 second=86 amount=-2\n"
           "kerning first=86 second=65 amount=-3\n";
}

/// Writes the test font (.fnt plus a white-glyph page PNG) into `dir`; returns the .fnt path.
inline std::string writeTestFont(const TempDir& dir, const std::string& fntName = "testfont.fnt",
                                 int pageW = 64, int pageH = 32) {
    std::vector<uint8_t> px(size_t(pageW) * size_t(pageH) * 4, 0);
    for (int y = 0; y < 10 && y < pageH; ++y)
        for (int x = 0; x < 25 && x < pageW; ++x)
            for (int c = 0; c < 4; ++c) px[(size_t(y) * size_t(pageW) + size_t(x)) * 4 + size_t(c)] = 255;
    engine::Image::savePixelsToPNG(dir.file("testfont.png"), pageW, pageH, px.data());
    return dir.write(fntName, testFontText());
}

}  // namespace text_test
