#pragma once
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>

namespace tools::assets {

/// \brief Maps the manifest's face names to DejaVu files and keeps one open font per face.
class FontLibrary {
public:
    /// \brief Where the DejaVu files live unless told otherwise.
    static constexpr const char* kDefaultDir = "/usr/share/fonts/truetype/dejavu";

    explicit FontLibrary(std::string fontDir = kDefaultDir);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// \brief File name (without folder) for a face like "sans-bold"; nullopt for unknown faces.
    static std::optional<std::string> fileForFace(const std::string& face);
    /// \brief Full path of a face's file, or empty for unknown faces.
    std::string pathForFace(const std::string& face) const;
    /// \brief An open font for the face at `pointSize`, or nullptr (logged) when the file can't be opened.
    TTF_Font* font(const std::string& face, int pointSize);

private:
    std::string dir_;
    std::map<std::string, TTF_Font*> open_;
    bool ttfStarted_ = false;
};

}  // namespace tools::assets
