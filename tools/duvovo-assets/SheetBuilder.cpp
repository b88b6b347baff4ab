/*
 * Turns one sheet entry into an atlas surface and its plist: paint, rotate, pack, copy, then
 * describe. The pictures, sizes and packed rectangles all share the index of the sheet's frames,
 * which ties a picture to its place. Any failure abandons the whole sheet.
 */
#include "tools/duvovo-assets/SheetBuilder.h"

#include "engine/core/Log.h"
#include "tools/duvovo-assets/ShelfPacker.h"

namespace tools::assets {

std::optional<BuiltSheet> SheetBuilder::build(const SheetEntry& sheet, const std::string& textureFile) {
    std::vector<SurfacePtr> pictures;
    std::vector<PackedRect> sizes;
    for (const auto& frame : sheet.frames) {
        SurfacePtr pic = painter_.paint(frame.drawing);
        // Rotation comes before the size is recorded, so the packer reserves the turned box: a
        // 40x20 frame is packed as 20x40.
        if (pic && frame.rotated) pic = SurfaceOps::rotateClockwise(pic.get());
        if (!pic) {
            ENGINE_LOG_ERROR("duvovo-assets: can't paint frame %s", frame.name.c_str());
            return std::nullopt;
        }
        sizes.push_back(PackedRect{0, 0, pic->w, pic->h});
        pictures.push_back(std::move(pic));
    }
    auto packed = ShelfPacker::pack(sizes);
    if (!packed) {
        ENGINE_LOG_ERROR("duvovo-assets: frames of %s don't fit a 4096x4096 atlas", textureFile.c_str());
        return std::nullopt;
    }
    BuiltSheet out;
    // The new atlas starts fully transparent, so the gaps between frames stay that way.
    out.atlas = SurfaceOps::create(packed->atlasWidth, packed->atlasHeight);
    if (!out.atlas) return std::nullopt;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const PackedRect& r = packed->rects[i];
        SurfaceOps::copyInto(out.atlas.get(), pictures[i].get(), r.x, r.y);
        const auto& f = sheet.frames[i];
        // The plist records the frame's own size; the atlas region of a rotated frame is that size swapped.
        out.frames.push_back(
            PlistFrame{f.name, r.x, r.y, f.drawing.width, f.drawing.height, f.rotated, f.aliases});
    }
    // Runs last because it needs both the final atlas size and the completed frame list.
    out.plist =
        PlistWriter::write(sheet.format, textureFile, packed->atlasWidth, packed->atlasHeight, out.frames);
    return out;
}

}  // namespace tools::assets
