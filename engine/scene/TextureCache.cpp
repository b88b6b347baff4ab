/*
 * Shares one texture per image file by keying a map on the resolved path. addImage() is the only
 * way in: it resolves the name, returns a hit, or creates and stores a texture. The map's
 * references keep textures alive until one of the remove methods erases them.
 */
#include "engine/scene/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/FileUtils.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache;  // never destroyed: textures may outlive static teardown
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        ENGINE_LOG_ERROR("TextureCache: empty image name");
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        ENGINE_LOG_ERROR("TextureCache: image '%s' not found", name.c_str());
        return nullptr;
    }
    // Looking up the resolved path lets different names for the same file share one texture.
    // Failures are not stored, so a later call tries again.
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    Texture2D* texture = Texture2D::createWithFile(path);
    if (!texture) {
        ENGINE_LOG_ERROR("TextureCache: image '%s' cannot be used", name.c_str());
        return nullptr;
    }
    textures_.emplace(path, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    // An exact path wins; otherwise the first suffix match in path order is taken.
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    for (const auto& [path, texture] : textures_) {
        // A bare name matches the cached path that ends in "/name".
        if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
            path[path.size() - name.size() - 1] == '/')
            return texture.get();
    }
    return nullptr;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (Texture2D* texture = getTextureForKey(name)) removeTexture(texture);
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. erase() invalidates its iterator, so the loop
        // goes on from the one it returns.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
