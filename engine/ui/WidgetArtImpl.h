#pragma once
// Private to engine/ui: choosing and making the label a widget's text is drawn with.

#include <string>

#include "engine/text/TextAlignment.h"

namespace engine {
class Label;
}

namespace engine::ui::detail {

/// \brief True when `name` names a bitmap font (".fnt", any case).
bool isBitmapFontName(const std::string& name);
/// \brief True when `name` names a TrueType file (".ttf" or ".otf", any case).
bool isTrueTypeFileName(const std::string& name);
/// \brief A label in `fontName`: a bitmap font, a TrueType file, or a font name (DejaVu Sans when it
/// does not resolve). Autoreleased; null only when out of memory.
Label* makeLabel(const std::string& text, const std::string& fontName, float fontSize);

}  // namespace engine::ui::detail
