#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// \brief Decoded RGBA8 pixels (straight alpha, rows top to bottom) and their size.
class Image {
public:
    /// \brief An empty image; fill it with one of the init methods.
    Image() = default;

    /// \brief Decodes PNG or JPEG bytes; false with a log line when they are not a readable image.
    bool initWithImageData(const uint8_t* data, size_t size);
    /// \brief Copies `width` × `height` RGBA8 pixels; false when the size is not positive or data is null.
    bool initWithRawData(int width, int height, const uint8_t* rgba);

    /// \brief Reads the pixel size from a PNG IHDR or a JPEG SOFn marker without decoding anything.
    static bool readSizeFromHeader(const uint8_t* data, size_t size, int& width, int& height);
    /// \brief Writes RGBA8 pixels as a PNG file; false with a log line on failure.
    static bool savePixelsToPNG(const std::string& path, int width, int height, const uint8_t* rgba);
    /// \brief Writes this image as a PNG file.
    bool saveToPNG(const std::string& path) const;
    /// \brief Encodes RGBA8 pixels as PNG bytes in memory (for a file written atomically, or an answer
    /// sent over the wire); false with a log line on failure, `out` then empty.
    static bool encodePixelsToPNG(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out);

    /// \brief Width in pixels.
    int getWidth() const { return width_; }
    /// \brief Height in pixels.
    int getHeight() const { return height_; }
    /// \brief True until pixels were decoded or copied in.
    bool isEmpty() const { return pixels_.empty(); }
    /// \brief The pixels, 4 bytes each, `getWidth() * 4` bytes per row.
    const uint8_t* getData() const { return pixels_.data(); }
    /// \brief Size of the pixel data in bytes.
    size_t getDataLength() const { return pixels_.size(); }
    /// \brief One pixel (x from the left, y from the top); transparent black outside the image.
    Color4B pixelAt(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
