#include "Shell/GlobalUtils.h"

#include <cstdio>

namespace {

// "1234567" -> "1,234,567".
std::string groupThousands(unsigned long long n) {
    std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator before every digit that starts a group of three counted from the right.
        if (i != 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string formatMagnitude(unsigned long magnitude) {
    float x = 0.f;
    const char* suffix = nullptr;
    if (magnitude >= 1'000'000'000UL) {
        x = static_cast<float>(magnitude) / 1'000'000'000.f;
        suffix = "B";
    } else if (magnitude >= 1'000'000UL) {
        x = static_cast<float>(magnitude) / 1'000'000.f;
        suffix = "M";
    } else if (magnitude >= 100'000UL) {
        x = static_cast<float>(magnitude) / 1'000.f;
        suffix = "K";
    } else {
        // Small figures are shown exactly, without a trip through float.
        return groupThousands(magnitude);
    }
    const auto whole = static_cast<unsigned long long>(x);
    int hundredths = static_cast<int>((x - static_cast<float>(whole)) * 100.f);
    if (hundredths < 0) hundredths = 0;
    if (hundredths > 99) hundredths = 99;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d", hundredths);
    return groupThousands(whole) + fraction + suffix;
}

}  // namespace

std::string GlobalUtils::getFormatedNumberText(long value) {
    if (value >= 0) return formatMagnitude(static_cast<unsigned long>(value));
    // Nothing on screen should ever be negative, but a debt or a bad sum must still read sensibly.
    // Negating in unsigned arithmetic keeps the most negative long intact.
    // The sign goes in front by appending the figure to it: prepending to a temporary trips g++ 12's
    // overlap check on the string's own buffer.
    std::string text = "-";
    text += formatMagnitude(0UL - static_cast<unsigned long>(value));
    return text;
}
