#pragma once
#include <string>
#include <vector>

namespace tools::assets {

/// \brief One frame as the atlas holds it. width/height are the frame's own size; a rotated frame
/// occupies height x width pixels in the atlas, turned 90° clockwise.
struct PlistFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    std::vector<std::string> aliases;  ///< format 3 only
};

/// \brief Writes the XML property list that describes a sprite sheet (format 2 or 3).
class PlistWriter {
public:
    /// \brief The plist text; `textureFile` is relative to the plist's own folder.
    static std::string write(int format, const std::string& textureFile, int atlasWidth, int atlasHeight,
                             const std::vector<PlistFrame>& frames);
    /// \brief Escapes the five XML special characters.
    static std::string escape(const std::string& text);
};

}  // namespace tools::assets
