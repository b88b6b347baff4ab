#include "engine/text/TtfFontCacheImpl.h"

#include "engine/core/Log.h"

namespace engine {

TtfFontCacheImpl& TtfFontCacheImpl::instance() {
    // Leaked on purpose: labels may still ask for faces while statics are torn down.
    static auto* cache = new TtfFontCacheImpl;
    return *cache;
}

TtfFontCacheImpl::~TtfFontCacheImpl() {
    clear();
}

bool TtfFontCacheImpl::ensureInit() {
    if (!initTried_) {
        initTried_ = true;
        // SDL_ttf needs no video, so headless layout measures with the real faces.
        initOk_ = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!initOk_) ENGINE_LOG_ERROR("text: TrueType support failed to start: %s", TTF_GetError());
    }
    return initOk_;
}

TTF_Font* TtfFontCacheImpl::get(const std::string& fullPath, int pixelSize, int outline) {
    if (!ensureInit() || fullPath.empty() || pixelSize <= 0 || outline < 0) return nullptr;
    Key key{fullPath, pixelSize, outline};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pixelSize);
    if (!font) {
        ENGINE_LOG_ERROR("text: cannot open font '%s' at size %d: %s", fullPath.c_str(), pixelSize,
                         TTF_GetError());
    } else if (outline > 0) {
        TTF_SetFontOutline(font, outline);
    }
    fonts_.emplace(std::move(key), font);
    return font;
}

void TtfFontCacheImpl::clear() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

}  // namespace engine
