#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/duvovo-assets/Manifest.h"

namespace tools::assets {

/// \brief Turns manifest JSON into a Manifest, checking every field; each problem names its entry.
class ManifestReader {
public:
    /// \brief Parses manifest text. Returns nullopt when anything is wrong; `errors` then lists every
    /// problem.
    static std::optional<Manifest> parse(const std::string& text, std::vector<std::string>& errors);
    /// \brief Reads and parses a manifest file.
    static std::optional<Manifest> readFile(const std::string& path, std::vector<std::string>& errors);
    /// \brief Parses "#rrggbb" or "#rrggbbaa".
    static std::optional<Rgba> parseColor(const std::string& text);
    /// \brief Decodes UTF-8 into code points; nullopt on malformed input.
    static std::optional<std::vector<uint32_t>> decodeUtf8(const std::string& text);
};

}  // namespace tools::assets
