#include "tools/duvovo-assets/BmFontWriter.h"

#include <algorithm>
#include <sstream>

namespace tools::assets {

namespace {
std::string quoted(std::string s) {
    std::replace(s.begin(), s.end(), '"', '_');
    return "\"" + s + "\"";
}
}  // namespace

std::string BmFontWriter::write(const BmFontInfo& f) {
    std::ostringstream o;
    o << "info face=" << quoted(f.face) << " size=" << f.size << " bold=" << (f.bold ? 1 : 0)
      << " italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=" << f.spacing
      << "," << f.spacing << "\n";
    o << "common lineHeight=" << f.lineHeight << " base=" << f.base << " scaleW=" << f.scaleW
      << " scaleH=" << f.scaleH << " pages=1 packed=0\n";
    o << "page id=0 file=" << quoted(f.pageFile) << "\n";
    o << "chars count=" << f.glyphs.size() << "\n";
    for (const auto& g : f.glyphs) {
        o << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
          << " height=" << g.height << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
          << " xadvance=" << g.xadvance << " page=" << g.page << " chnl=15\n";
    }
    if (!f.kernings.empty()) {
        o << "kernings count=" << f.kernings.size() << "\n";
        for (const auto& k : f.kernings) {
            o << "kerning first=" << k.first << " second=" << k.second << " amount=" << k.amount << "\n";
        }
    }
    return o.str();
}

}  // namespace tools::assets
