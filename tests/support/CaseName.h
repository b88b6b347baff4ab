#pragma once
// Readable names for the cases of a parametrized test, so that a listing or a failure says which case
// it is ("HostileFnt.IsSkipped.../GlyphOutsideThePage") rather than a number and raw bytes.

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

/// \brief A case's words as a test name: "glyph outside the page" → "GlyphOutsideThePage"; anything
/// but letters and digits separates words; nothing left gives "Empty".
inline std::string caseName(std::string_view words) {
    std::string name;
    bool start = true;
    for (char c : words) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            start = true;
            continue;
        }
        name += start ? static_cast<char>(std::toupper(u)) : c;
        start = false;
    }
    return name.empty() ? "Empty" : name;
}

/// \brief The name generator for cases that carry their description in `what` (or another member
/// `Member`): `INSTANTIATE_TEST_SUITE_P(S, T, Values(...), test_support::NamedBy<&Case::what>())`.
template <auto Member>
struct NamedBy {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return caseName(info.param.*Member);
    }
};

}  // namespace test_support
