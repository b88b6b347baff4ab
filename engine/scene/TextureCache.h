#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "engine/core/RefPtr.h"

namespace engine {

class Texture2D;

/// \brief Keeps one texture per image file, found through the search paths.
class TextureCache {
public:
    /// \brief The process-wide cache.
    static TextureCache* getInstance();

    /// \brief The texture for an image file name (cached by resolved path); only the header is read
    /// now. Null with a log line when the file is missing or not an image.
    Texture2D* addImage(const std::string& name);
    /// \brief The cached texture for a name or resolved path, or null; never loads.
    Texture2D* getTextureForKey(const std::string& name) const;
    /// \brief Drops one texture from the cache (it lives on while something else holds it).
    void removeTexture(Texture2D* texture);
    /// \brief Drops the texture cached for a name or resolved path.
    void removeTextureForKey(const std::string& name);
    /// \brief Drops every texture.
    void removeAllTextures();
    /// \brief Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    /// \brief Number of cached textures.
    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
