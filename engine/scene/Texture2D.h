#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"

namespace engine {

class Image;

/// \brief An image a sprite can draw: its pixel size is known up front, the pixels are decoded the
/// first time a renderer asks for them.
///
/// Sizes are in pixels, which are points here (content scale 1).
class Texture2D : public Ref {
public:
    /// \brief Told when a texture whose handle it cached goes away (or changes its pixels).
    class HandleOwner {
    public:
        /// \brief `handle` is what the owner stored; it must free it and forget `texture`.
        virtual void onTextureGone(const Texture2D* texture, void* handle) = 0;

    protected:
        ~HandleOwner() = default;
    };

    /// \brief A texture backed by an image file at `fullPath`; only the header is read now.
    /// Textures from files normally come through `TextureCache::addImage`.
    static Texture2D* createWithFile(const std::string& fullPath);
    /// \brief A texture from PNG/JPEG bytes (copied); null with a log line when the header is unreadable.
    static Texture2D* createWithImageData(const uint8_t* bytes, size_t size, const std::string& name = "");
    /// \brief A texture from raw RGBA8 pixels (copied), e.g. rendered text.
    static Texture2D* createWithPixels(int width, int height, const uint8_t* rgba,
                                       const std::string& name = "");
    /// \brief A one-pixel texture of one colour.
    static Texture2D* createWithColor(const Color4B& color);

    /// \brief Fills `width` × `height` RGBA8 pixels, handed over cleared to transparent black.
    using PixelMaker = std::function<void(uint8_t* rgba, int width, int height)>;
    /// \brief A texture whose size is known now and whose pixels `make` produces the first time a
    /// renderer asks for them, so a frame that no one looks at (headless, no screenshot) costs no
    /// pixels. Null for a size that is not positive.
    static Texture2D* createWithPixelMaker(int width, int height, PixelMaker make,
                                           const std::string& name = "");
    ~Texture2D() override;

    /// \brief Replaces the pixels (size may change); renderers drop what they cached.
    bool updateWithPixels(int width, int height, const uint8_t* rgba);
    /// \brief Replaces the pixels with ones `make` produces when first asked for (size may change);
    /// renderers drop what they cached. False, changing nothing, for a size that is not positive.
    bool updateWithPixelMaker(int width, int height, PixelMaker make);

    /// \brief Width in pixels.
    int getPixelsWide() const { return width_; }
    /// \brief Height in pixels.
    int getPixelsHigh() const { return height_; }
    /// \brief Size in points (= pixels).
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    /// \brief The file path, or the name given at creation.
    const std::string& getPath() const { return path_; }

    /// \brief The decoded pixels, decoding on the first call; null (logged once) when decoding fails.
    const Image* pixels() const;
    /// \brief True once the pixels are in memory.
    bool hasDecodedPixels() const { return image_ != nullptr; }

    /// \brief Stores a renderer's handle for this texture; `owner` is told when the texture dies.
    void setBackendHandle(HandleOwner* owner, void* handle) const;
    /// \brief The handle `owner` stored, or null.
    void* getBackendHandle(const HandleOwner* owner) const;
    /// \brief Forgets `owner`'s handle without telling it (the owner freed it itself).
    void clearBackendHandle(const HandleOwner* owner) const;
    /// \brief Number of renderers holding a handle for this texture.
    size_t getBackendHandleCount() const { return handles_.size(); }

protected:
    Texture2D();
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    enum class Source { None, File, Bytes, Pixels, Maker };
    struct Slot {
        HandleOwner* owner;
        void* handle;
    };
    void releaseHandles() const;

    Source source_ = Source::None;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> encoded_;  // only for textures made from image bytes
    PixelMaker maker_;              // only for textures whose pixels are made on demand
    mutable std::unique_ptr<Image> image_;
    mutable bool decodeFailed_ = false;
    mutable std::vector<Slot> handles_;
};

}  // namespace engine
