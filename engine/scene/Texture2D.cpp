/*
 * Holds an image whose size is known from creation while its pixels can wait until pixels() is
 * called. The source_ tag says where they come from: a file, copied PNG or JPEG bytes, a maker
 * function, or raw pixels already held in image_. Both update methods switch the source and go
 * through releaseHandles() first, so renderers drop what they built from the old pixels. The
 * decoded image, the failure flag and the handle list are mutable because const methods fill them
 * on demand.
 */
#include "engine/scene/Texture2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Image.h"
#include "engine/storage/FileUtils.h"

namespace engine {

Texture2D::Texture2D() = default;

// Handle owners keep their own resources for this texture, so they must hear of its end while the
// object can still be passed to them.
Texture2D::~Texture2D() {
    releaseHandles();
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    return createAutoreleased<Texture2D>([&](Texture2D* t) {
        // The size is all that is needed now: a PNG gives it in its first bytes, a JPEG after its
        // leading segments (the whole file is read only for one whose size comes later still).
        constexpr size_t kHeaderBytes = 64 * 1024;
        FileUtils* files = FileUtils::getInstance();
        std::vector<uint8_t> bytes = files->getDataFromFile(fullPath, kHeaderBytes);
        if (bytes.empty()) {
            ENGINE_LOG_ERROR("Texture2D: cannot read image file '%s'", fullPath.c_str());
            return false;
        }
        bool sized = Image::readSizeFromHeader(bytes.data(), bytes.size(), t->width_, t->height_);
        // A full 65536 bytes means the file may go on, so a second, unlimited read can help. A
        // shorter result was already the whole file, and reading it again would give the same
        // answer.
        if (!sized && bytes.size() == kHeaderBytes) {
            bytes = files->getDataFromFile(fullPath);
            sized = Image::readSizeFromHeader(bytes.data(), bytes.size(), t->width_, t->height_);
        }
        if (!sized) {
            ENGINE_LOG_ERROR("Texture2D: '%s' is not a PNG or JPEG image", fullPath.c_str());
            return false;
        }
        t->source_ = Source::File;
        t->path_ = fullPath;
        return true;
    });
}

Texture2D* Texture2D::createWithImageData(const uint8_t* bytes, size_t size, const std::string& name) {
    return createAutoreleased<Texture2D>([&](Texture2D* t) {
        if (!Image::readSizeFromHeader(bytes, size, t->width_, t->height_)) {
            ENGINE_LOG_ERROR("Texture2D: image data '%s' (%zu bytes) is not a PNG or JPEG image",
                             name.c_str(), size);
            return false;
        }
        t->source_ = Source::Bytes;
        t->path_ = name;
        t->encoded_.assign(bytes, bytes + size);
        return true;
    });
}

Texture2D* Texture2D::createWithPixels(int width, int height, const uint8_t* rgba, const std::string& name) {
    return createAutoreleased<Texture2D>([&](Texture2D* t) {
        t->path_ = name;
        // The size and source are set by the update method; a new texture has no handles yet, so
        // the release step there does nothing.
        return t->updateWithPixels(width, height, rgba);
    });
}

Texture2D* Texture2D::createWithColor(const Color4B& color) {
    const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
    return createWithPixels(1, 1, rgba, "<colour>");
}

Texture2D* Texture2D::createWithPixelMaker(int width, int height, PixelMaker make, const std::string& name) {
    return createAutoreleased<Texture2D>([&](Texture2D* t) {
        t->path_ = name;
        return t->updateWithPixelMaker(width, height, std::move(make));
    });
}

bool Texture2D::updateWithPixelMaker(int width, int height, PixelMaker make) {
    if (width <= 0 || height <= 0 || !make) {
        ENGINE_LOG_ERROR("Texture2D: no pixels can be made for '%s' (%dx%d)", path_.c_str(), width, height);
        return false;
    }
    // Runs before any field changes, so an owner called back from here still sees the old size and
    // path.
    releaseHandles();
    image_.reset();
    source_ = Source::Maker;
    maker_ = std::move(make);
    encoded_.clear();
    // clear() alone keeps the capacity; this asks for the old encoded bytes to be given back.
    encoded_.shrink_to_fit();
    // A failure belonged to the old source; left set, it would make pixels() return null without
    // calling the new maker.
    decodeFailed_ = false;
    width_ = width;
    height_ = height;
    return true;
}

bool Texture2D::updateWithPixels(int width, int height, const uint8_t* rgba) {
    // The image is built aside first, so refused pixels leave the texture and its handles as they
    // were.
    auto image = std::make_unique<Image>();
    if (!image->initWithRawData(width, height, rgba)) {
        ENGINE_LOG_ERROR("Texture2D: bad pixels for '%s'", path_.c_str());
        return false;
    }
    releaseHandles();
    image_ = std::move(image);
    source_ = Source::Pixels;
    maker_ = nullptr;
    encoded_.clear();
    encoded_.shrink_to_fit();
    decodeFailed_ = false;
    width_ = width;
    height_ = height;
    return true;
}

const Image* Texture2D::pixels() const {
    // A failed decode is remembered: image_ is null then, and later calls return it at once
    // instead of decoding and logging every frame. Only an update clears the flag.
    if (image_ || decodeFailed_) return image_.get();
    if (source_ == Source::Maker) {
        // Widening each factor before multiplying keeps large sizes from overflowing int. A 2x3
        // texture needs 2 * 3 * 4 = 24 bytes.
        std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4, 0);
        maker_(rgba.data(), width_, height_);
        auto image = std::make_unique<Image>();
        if (!image->initWithRawData(width_, height_, rgba.data())) {
            decodeFailed_ = true;
            return nullptr;
        }
        image_ = std::move(image);
        return image_.get();
    }
    std::vector<uint8_t> fromFile;
    // Points at the kept bytes or at the local file buffer, which spares copying encoded_. The
    // file is read afresh here because creation kept only its size.
    const std::vector<uint8_t>* bytes = &encoded_;
    if (source_ == Source::File) {
        fromFile = FileUtils::getInstance()->getDataFromFile(path_);
        bytes = &fromFile;
    }
    auto image = std::make_unique<Image>();
    if (source_ == Source::None || !image->initWithImageData(bytes->data(), bytes->size())) {
        ENGINE_LOG_ERROR("Texture2D: cannot decode '%s'; it will not be drawn", path_.c_str());
        decodeFailed_ = true;
        return nullptr;
    }
    // getContentSize() has been giving out the header's size since creation, so pixels of another
    // size are refused rather than changing it late.
    if (image->getWidth() != width_ || image->getHeight() != height_) {
        ENGINE_LOG_ERROR("Texture2D: '%s' decoded to %dx%d but its header said %dx%d; it will not be drawn",
                         path_.c_str(), image->getWidth(), image->getHeight(), width_, height_);
        decodeFailed_ = true;
        return nullptr;
    }
    image_ = std::move(image);
    return image_.get();
}

// One slot per owner: storing again replaces the handle in place, and the previous one is not
// reported to the owner.
void Texture2D::setBackendHandle(HandleOwner* owner, void* handle) const {
    for (Slot& slot : handles_) {
        if (slot.owner == owner) {
            slot.handle = handle;
            return;
        }
    }
    handles_.push_back({owner, handle});
}

void* Texture2D::getBackendHandle(const HandleOwner* owner) const {
    for (const Slot& slot : handles_)
        if (slot.owner == owner) return slot.handle;
    return nullptr;
}

void Texture2D::clearBackendHandle(const HandleOwner* owner) const {
    handles_.erase(
        std::remove_if(handles_.begin(), handles_.end(), [&](const Slot& s) { return s.owner == owner; }),
        handles_.end());
}

// With the swap done first, an owner that calls clearBackendHandle() from its callback finds an
// empty list and cannot disturb the loop.
void Texture2D::releaseHandles() const {
    // Owners may not touch our slots while we walk them, so hand them a detached list.
    std::vector<Slot> slots;
    slots.swap(handles_);
    for (const Slot& slot : slots) slot.owner->onTextureGone(this, slot.handle);
}

}  // namespace engine
