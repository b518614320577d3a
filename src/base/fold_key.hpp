#pragma once
// The matching key of a text: its letters and digits only, lower-cased, with
// the accents of the Western European letters removed. Place names, regions
// and queries are compared through it, and the merge compares person names,
// titles and free texts with it, so it must not vary by caller.

#include <string>
#include <string_view>

namespace virelda::base {

// "'s-Hertogenbosch" -> "shertogenbosch", "Straße 12" -> "strase12",
// "Łódź" -> "łodź". Thread-safe, no state.
[[nodiscard]] std::string fold_key(std::string_view text);

}  // namespace virelda::base
