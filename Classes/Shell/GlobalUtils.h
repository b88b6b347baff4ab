#pragma once

#include <string>

/// \brief Small helpers shared by many screens; no state.
class GlobalUtils {
public:
    /// \brief The on-screen text of a score, coin or lives figure: thousands separators below 100,000
    /// ("99,999"), then two truncated decimals and K, M or B ("123.45K", "1.23M", "2.14B").
    ///
    /// The scaled value is worked out in single precision, as the figures always were, so 1,050,000
    /// reads "1.04M". A negative figure reads "-" followed by the text of its magnitude.
    static std::string getFormatedNumberText(long value);
};
