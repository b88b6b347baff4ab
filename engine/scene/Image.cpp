/*
 * Turns PNG and JPEG bytes into tightly packed RGBA8 rows, and such rows back into PNG. Decoding
 * first reads the format and size from the header by hand, so oversized or cut-off input is turned
 * away before SDL_image works on it; then the matching decoder runs and its surface is converted
 * and copied row by row. The object's size and pixels change only after those checks, so a refused
 * init leaves the earlier image in place. The static encoders borrow the caller's buffer, and
 * saveToPNG passes its own pixels to one of them.
 */
#include "engine/scene/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Anything bigger than this is a broken header or an asset we would never ship; refuse it before
// the decoder asks for gigabytes.
constexpr int kMaxSide = 16384;
// 67,108,864 pixels, or 256 MiB at four bytes each. 16384 x 4096 just fits; 16384 x 16384 does
// not, although each side alone is allowed.
constexpr long long kMaxPixels = 8192LL * 8192LL;

// The casts come before the shifts because a byte promotes to signed int, where a high byte of
// 0x89 shifted by 24 would not fit.
uint32_t readBE32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t readBE16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

// IHDR has to be the first chunk, so the offsets are fixed: signature at 0, chunk length at 8,
// type at 12, width at 16, height at 20. That is why 24 bytes are enough. The outputs are written
// only on success.
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    uint32_t w = readBE32(data + 16), h = readBE32(data + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    width = int(w);
    height = int(h);
    return true;
}

// Every chunk from IHDR to IEND lies wholly inside the bytes. The image library ignores short reads
// and decodes stale buffer contents instead, which on a cut-off file can loop for ever.
bool pngChunksComplete(const uint8_t* data, size_t size) {
    // Needs data that readPngSize accepted: with at least 24 bytes, size - pos cannot wrap below
    // zero here.
    size_t pos = 8;
    while (size - pos >= 12) {
        const uint32_t length = readBE32(data + pos);
        // The 12 bytes are the chunk's length, type and CRC. Comparing with what is left, instead
        // of adding to pos first, keeps pos within size. An IHDR of 13 bytes at 8 puts the next
        // chunk at 8 + 12 + 13 = 33.
        if (length > 0x7fffffffu || length > size - pos - 12) return false;
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + size_t(length);
    }
    return false;
}

bool isJpegSof(uint8_t marker) {
    // C0..CF are frame headers except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Hops from marker to marker until a frame header gives the size; the segments in between are
// skipped by their length, not parsed.
bool readJpegSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) return false;
        while (pos < size && data[pos] == 0xFF) ++pos;  // fill bytes
        if (pos >= size) return false;
        uint8_t marker = data[pos++];
        // These markers stand alone with no length field, so the next marker follows at once.
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame header
        if (pos + 2 > size) return false;
        // The length counts its own two bytes, so less than 2 is malformed. pos stays on the
        // length field: at 4 with length 16, the next marker is at 20.
        uint16_t length = readBE16(data + pos);
        if (length < 2) return false;
        if (isJpegSof(marker)) {
            if (length < 7 || pos + 7 > size) return false;
            // Height comes before width, after the length and one byte of sample precision.
            uint16_t h = readBE16(data + pos + 3), w = readBE16(data + pos + 5);
            if (w == 0 || h == 0) return false;
            width = w;
            height = h;
            return true;
        }
        pos += length;
    }
    return false;
}

// The product is taken in 64 bits.
bool sizeIsSane(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<long long>(width) * height <= kMaxPixels;
}

enum class Format { None, Png, Jpeg };

// Sets the size only when it returns a format.
Format sniff(const uint8_t* data, size_t size, int& width, int& height) {
    if (!data || size == 0) return Format::None;
    if (readPngSize(data, size, width, height)) return Format::Png;
    if (readJpegSize(data, size, width, height)) return Format::Jpeg;
    return Format::None;
}

}  // namespace

// No size limit applies here: a size reported by this call can still be refused by
// initWithImageData. On failure the caller's width and height stay untouched.
bool Image::readSizeFromHeader(const uint8_t* data, size_t size, int& width, int& height) {
    int w = 0, h = 0;
    if (sniff(data, size, w, h) == Format::None) return false;
    width = w;
    height = h;
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
    const Format format = sniff(data, size, w, h);
    if (format == Format::None) {
        ENGINE_LOG_ERROR("Image: %zu bytes are not a PNG or JPEG image (bad or truncated header)", size);
        return false;
    }
    // The byte count is limited too, because SDL takes the length as an int.
    if (!sizeIsSane(w, h) || size > size_t(INT32_MAX)) {
        ENGINE_LOG_ERROR("Image: refusing a %dx%d image (too large)", w, h);
        return false;
    }
    if (format == Format::Png && !pngChunksComplete(data, size)) {
        ENGINE_LOG_ERROR("Image: %dx%d PNG is cut short (a chunk runs past the end, or no IEND)", w, h);
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) {
        ENGINE_LOG_ERROR("Image: cannot wrap image bytes: %s", SDL_GetError());
        return false;
    }
    // Only the decoder of the format the header names: the library's own guessing would hand bytes
    // that merely start like a JPEG to its SVG, TGA, ... readers.
    SDL_Surface* decoded = format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    // Closes only the wrapper; the bytes still belong to the caller.
    SDL_RWclose(rw);
    if (!decoded) {
        ENGINE_LOG_ERROR("Image: cannot decode %dx%d image: %s", w, h, IMG_GetError());
        return false;
    }
    // RGBA32 means R, G, B, A in memory order on either endianness, the order pixelAt reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        ENGINE_LOG_ERROR("Image: cannot convert decoded image to RGBA: %s", SDL_GetError());
        return false;
    }
    // Only the header's size was checked so far, while the copy below goes by the surface's own.
    if (!sizeIsSane(rgba->w, rgba->h)) {
        ENGINE_LOG_ERROR("Image: decoder returned a %dx%d surface", rgba->w, rgba->h);
        SDL_FreeSurface(rgba);
        return false;
    }
    width_ = rgba->w;
    height_ = rgba->h;
    // The surface's pitch may be wider than a row of pixels, so rows are copied one at a time and
    // the padding is dropped.
    const size_t row = size_t(width_) * 4;
    pixels_.resize(row * size_t(height_));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_.data() + row * size_t(y), src + size_t(rgba->pitch) * size_t(y), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

bool Image::initWithRawData(int width, int height, const uint8_t* rgba) {
    if (!rgba || !sizeIsSane(width, height)) {
        ENGINE_LOG_ERROR("Image: bad raw pixel data (%dx%d)", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    return true;
}

Color4B Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B::TRANSPARENT;
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Image::savePixelsToPNG(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (!rgba || !sizeIsSane(width, height)) {
        ENGINE_LOG_ERROR("Image: nothing to save to '%s' (%dx%d)", path.c_str(), width, height);
        return false;
    }
    // SDL only reads through this pointer while saving.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOG_ERROR("Image: cannot wrap pixels for '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    // The surface only wraps the caller's pixels, so freeing it leaves them alone.
    SDL_FreeSurface(surface);
    if (rc != 0) {
        ENGINE_LOG_ERROR("Image: cannot write PNG '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

bool Image::encodePixelsToPNG(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out) {
    out.clear();
    if (!rgba || !sizeIsSane(width, height)) {
        ENGINE_LOG_ERROR("Image: nothing to encode (%dx%d)", width, height);
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        ENGINE_LOG_ERROR("Image: cannot wrap pixels to encode: %s", SDL_GetError());
        return false;
    }
    // Room for the worst case: stored deflate blocks (the raw rows plus their filter bytes and block
    // headers) and the PNG chunks around them.
    const size_t raw = size_t(width) * size_t(height) * 4 + size_t(height);
    // For 100 x 100, raw is 40,100 and the buffer 40,100 + 320 + 4,096 = 44,516 bytes.
    std::vector<uint8_t> buffer(raw + raw / 1000 * 8 + 4096);
    SDL_RWops* rw =
        buffer.size() <= size_t(INT32_MAX) ? SDL_RWFromMem(buffer.data(), int(buffer.size())) : nullptr;
    // The 0 keeps the stream open after saving, so its position can be read as the encoded length.
    int rc = rw ? IMG_SavePNG_RW(surface, rw, 0) : -1;
    const Sint64 written = rw ? SDL_RWtell(rw) : -1;
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    if (rc != 0 || written <= 0) {
        ENGINE_LOG_ERROR("Image: cannot encode a %dx%d PNG: %s", width, height, IMG_GetError());
        return false;
    }
    buffer.resize(size_t(written));
    out = std::move(buffer);
    return true;
}

// An empty image has size 0 x 0 and is refused there with a log line.
bool Image::saveToPNG(const std::string& path) const {
    return savePixelsToPNG(path, width_, height_, pixels_.data());
}

}  // namespace engine
