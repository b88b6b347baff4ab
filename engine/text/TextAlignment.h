#pragma once

namespace engine {

/// \brief Where each line sits across a label's box.
enum class TextHAlignment { LEFT, CENTER, RIGHT };

/// \brief Where the block of lines sits up and down a label's box (when the box has a height).
enum class TextVAlignment { TOP, CENTER, BOTTOM };

}  // namespace engine
