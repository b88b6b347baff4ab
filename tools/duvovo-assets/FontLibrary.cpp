#include "tools/duvovo-assets/FontLibrary.h"

#include <utility>

#include "engine/core/Log.h"

namespace tools::assets {

namespace {
// Only faces from the core DejaVu package, so any Debian box with fonts-dejavu-core can build the pack.
struct FaceFile {
    const char* face;
    const char* file;
};
constexpr FaceFile kFaces[] = {
    {"sans", "DejaVuSans.ttf"},     {"sans-bold", "DejaVuSans-Bold.ttf"},
    {"serif", "DejaVuSerif.ttf"},   {"serif-bold", "DejaVuSerif-Bold.ttf"},
    {"mono", "DejaVuSansMono.ttf"}, {"mono-bold", "DejaVuSansMono-Bold.ttf"},
};
}  // namespace

FontLibrary::FontLibrary(std::string fontDir) : dir_(std::move(fontDir)) {
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            ENGINE_LOG_ERROR("duvovo-assets: TTF_Init failed: %s", TTF_GetError());
        } else {
            ttfStarted_ = true;
        }
    }
}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : open_) {
        if (f) TTF_CloseFont(f);
    }
    if (ttfStarted_) TTF_Quit();
}

std::optional<std::string> FontLibrary::fileForFace(const std::string& face) {
    for (const auto& f : kFaces) {
        if (face == f.face) return std::string(f.file);
    }
    return std::nullopt;
}

std::string FontLibrary::pathForFace(const std::string& face) const {
    auto file = fileForFace(face);
    if (!file) return {};
    return dir_ + "/" + *file;
}

TTF_Font* FontLibrary::font(const std::string& face, int pointSize) {
    if (TTF_WasInit() == 0) return nullptr;
    auto it = open_.find(face);
    if (it == open_.end()) {
        std::string path = pathForFace(face);
        TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pointSize);
        if (!f) {
            ENGINE_LOG_ERROR("duvovo-assets: can't open face '%s' (%s): %s", face.c_str(), path.c_str(),
                             path.empty() ? "unknown face" : TTF_GetError());
        }
        // A failed open is remembered too, so a missing file is reported once, not per label.
        it = open_.emplace(face, f).first;
        return f;
    }
    if (it->second && TTF_SetFontSize(it->second, pointSize) != 0) {
        ENGINE_LOG_ERROR("duvovo-assets: can't size face '%s' to %d: %s", face.c_str(), pointSize,
                         TTF_GetError());
        return nullptr;
    }
    return it->second;
}

}  // namespace tools::assets
