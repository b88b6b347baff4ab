/*
 * Picks how a widget's text is drawn from the ending of the font name alone, without opening the
 * file.
 */
#include "engine/ui/WidgetArtImpl.h"

#include <algorithm>
#include <cctype>

#include "engine/text/Label.h"

namespace engine::ui::detail {

namespace {
bool endsWithNoCase(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    // A name shorter than the suffix, such as "a.b" against ".fnt", would otherwise put the start
    // iterator before the string.
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}
}  // namespace

bool isBitmapFontName(const std::string& name) {
    return endsWithNoCase(name, ".fnt");
}

bool isTrueTypeFileName(const std::string& name) {
    return endsWithNoCase(name, ".ttf") || endsWithNoCase(name, ".otf");
}

Label* makeLabel(const std::string& text, const std::string& fontName, float fontSize) {
    if (isBitmapFontName(fontName)) return Label::createWithBMFont(fontName, text);
    if (isTrueTypeFileName(fontName)) return Label::createWithTTF(text, fontName, fontSize);
    // Any other name is taken as a font name. fontSize reaches this label and the TrueType one,
    // but not the bitmap font.
    return Label::createWithSystemFont(text, fontName, fontSize);
}

}  // namespace engine::ui::detail
