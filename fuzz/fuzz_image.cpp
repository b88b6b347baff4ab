// Image bytes from the override folder or the network, made into textures: header sniffing, the
// texture's size from it, and the decode a renderer asks for later.

#include <cstddef>
#include <cstdint>

#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"
#include "fuzz/FuzzSupport.h"

using engine::Image;
using engine::RefPtr;
using engine::Texture2D;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int headerW = -1, headerH = -1;
    const bool header = Image::readSizeFromHeader(data, size, headerW, headerH);
    if (header) FUZZ_CHECK(headerW > 0 && headerH > 0);

    RefPtr<Texture2D> texture = Texture2D::createWithImageData(data, size, "fuzz");
    // The texture trusts exactly what the header sniffing trusts.
    FUZZ_CHECK(header == (texture != nullptr));
    if (texture) {
        FUZZ_CHECK(texture->getPixelsWide() == headerW && texture->getPixelsHigh() == headerH);
        const Image* pixels = texture->pixels();
        if (pixels) {
            FUZZ_CHECK(pixels->getWidth() == headerW && pixels->getHeight() == headerH);
            FUZZ_CHECK(pixels->getDataLength() == size_t(headerW) * size_t(headerH) * 4);
            // Corners and one step outside: the last must read as transparent, not as memory.
            (void)pixels->pixelAt(0, 0);
            (void)pixels->pixelAt(headerW - 1, headerH - 1);
            FUZZ_CHECK(pixels->pixelAt(headerW, 0).a == 0 && pixels->pixelAt(-1, -1).a == 0);
            FUZZ_CHECK(texture->hasDecodedPixels() && texture->pixels() == pixels);
        } else {
            // A failed decode is remembered: no second attempt, still nothing to draw.
            FUZZ_CHECK(!texture->hasDecodedPixels() && texture->pixels() == nullptr);
        }
    }

    // The image on its own uses the same decoder: the texture draws exactly when that decode works
    // and matches the header.
    Image direct;
    const bool decoded = direct.initWithImageData(data, size);
    FUZZ_CHECK(decoded != direct.isEmpty());
    if (decoded) FUZZ_CHECK(header);
    if (texture) {
        const bool matches = decoded && direct.getWidth() == headerW && direct.getHeight() == headerH;
        FUZZ_CHECK(matches == (texture->pixels() != nullptr));
    }
    texture.reset();
    fuzz::drainAutoreleased();
    return 0;
}
