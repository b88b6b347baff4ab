#pragma once
// Private to engine/text: SDL_ttf handles stay behind this header.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

namespace engine {

/// \brief Open TrueType faces, one per (file, pixel size, outline), kept for the process lifetime.
class TtfFontCacheImpl {
public:
    /// \brief The process-wide cache.
    static TtfFontCacheImpl& instance();

    /// \brief The face for an already resolved path; null (logged once per key) when it cannot be opened.
    TTF_Font* get(const std::string& fullPath, int pixelSize, int outline = 0);
    /// \brief Closes every face.
    void clear();

private:
    TtfFontCacheImpl() = default;
    ~TtfFontCacheImpl();
    bool ensureInit();

    using Key = std::tuple<std::string, int, int>;
    std::map<Key, TTF_Font*> fonts_;  // null entries remember faces that failed to open
    bool initTried_ = false, initOk_ = false;
};

}  // namespace engine
