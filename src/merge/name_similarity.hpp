#pragma once
// How alike two names are, for the fuzzy matching of persons: a misspelt or
// differently spelt surname ("Jansen", "Janssen") still scores high.

#include <string_view>

namespace virelda::merge {

// The Jaro-Winkler similarity over Unicode characters, from 0 to 1: 1 for
// texts equal byte for byte (two empty texts included), 0 when only one is
// empty or nothing matches. The prefix bonus (scale 0.1, at most four
// characters) is added whatever the Jaro value. Never fails.
[[nodiscard]] float jaro_winkler(std::string_view a, std::string_view b);

// From these similarities on, two folded surnames, or two first given names,
// count as the same name spelt otherwise.
inline constexpr float kSurnamesAlike = 0.92F;
inline constexpr float kGivenNamesAlike = 0.9F;
// From this similarity on, two folded surnames may be one surname written
// another way ("Stuart", "Stewart"; "Meyer", "Mayer"): worth comparing where
// the given names, dates or relatives agree, never enough by itself.
inline constexpr float kSurnameVariants = 0.85F;

}  // namespace virelda::merge
