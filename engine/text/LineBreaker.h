#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// \brief One laid-out line: a range of the code points (break spaces and '\n' left out) and its width.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    float width = 0.f;
};

/// \brief Greedy line breaking shared by both font kinds.
///
/// '\n' always breaks. With a positive width, lines break at spaces, and an over-long word is cut
/// wherever it has to be to fit; every line except a single too-wide character fits the width.
class LineBreaker {
public:
    /// \brief Width of the code points [begin, end) as one run (kerning inside the run included).
    using Measure = std::function<float(size_t begin, size_t end)>;

    /// \brief Breaks `text` into lines no wider than `maxWidth` (0 or less: only at '\n').
    /// An empty text has no lines; a trailing '\n' starts an empty last line.
    static std::vector<TextLine> breakLines(const std::u32string& text, float maxWidth,
                                            const Measure& measure);
};

}  // namespace engine
