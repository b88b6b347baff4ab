#pragma once
// The parsed form of assets/manifest.json. Plain data: the reader fills it, the generator consumes it.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tools::assets {

/// \brief A straight-alpha RGBA colour as written in the manifest ("#rrggbb" or "#rrggbbaa").
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

/// \brief The silhouettes a placeholder can take.
enum class Shape {
    None,
    Rect,
    RoundRect,
    Circle,
    Ellipse,
    Diamond,
    Triangle,
    Pentagon,
    Hexagon,
    Octagon,
    Star,
    SquareGem,
    /// \brief Head and shoulders: a profile picture with no photograph.
    Person
};

/// \brief A border drawn just inside the shape's edge.
struct Outline {
    Rgba color;
    int width = 2;
};

/// \brief Everything needed to paint one placeholder picture (a standalone image or a sheet frame).
struct Drawing {
    int width = 0;
    int height = 0;
    Rgba fill{255, 255, 255, 255};
    Rgba background{0, 0, 0, 0};
    Shape shape = Shape::Rect;
    std::optional<Outline> outline;
    std::string label;
    std::optional<Rgba> labelColor;
    bool gradient = false;
    bool soft = false;
    float radius = -1.f;
    /// \brief When set, the shape (with its outline, shading and label) is drawn inside this rectangle
    /// of the picture, in pixels from the top-left; the rest is background.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<Box> box;
};

/// \brief A standalone PNG or JPEG picture.
struct ImageEntry {
    Drawing drawing;
    bool jpeg = false;
};

/// \brief One named frame of a sprite sheet.
struct SheetFrame {
    std::string name;
    Drawing drawing;
    bool rotated = false;
    /// \brief Further names of the same picture (format 3 only): a long animation of few drawings.
    std::vector<std::string> aliases;
};

/// \brief A .plist + .png atlas.
struct SheetEntry {
    int format = 3;
    std::vector<SheetFrame> frames;
};

/// \brief A bitmap font rendered from a system face.
struct BmFontEntry {
    std::string face = "sans";
    int size = 32;
    Rgba color{255, 255, 255, 255};
    std::vector<uint32_t> chars;
};

/// \brief A TrueType file copied from a system face.
struct TtfEntry {
    std::string face = "sans";
};

/// \brief The character of a generated sound.
enum class SoundKind { Click, Chime, Whoosh, Boom, Tone, MusicLoop };

/// \brief A short synthesized PCM clip.
struct SoundEntry {
    SoundKind kind = SoundKind::Tone;
    double duration = 0.2;
    double pitch = 440.0;
    double volume = 0.8;
};

/// \brief A file taken as-is from the assets source folder.
struct CopyEntry {
    std::string source;
};

/// \brief One manifest entry: its output name, its original JSON (for change detection) and its payload.
struct ManifestEntry {
    std::string kind;
    std::string name;
    Json::Value raw;
    std::variant<ImageEntry, SheetEntry, BmFontEntry, TtfEntry, SoundEntry, CopyEntry> payload;
};

/// \brief The whole manifest.
struct Manifest {
    std::vector<ManifestEntry> entries;
};

}  // namespace tools::assets
