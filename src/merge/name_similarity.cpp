/*
 * Scores two names by pairing equal characters that stand near each other, then lowering the score
 * for pairs out of order and raising it for a shared beginning. It works on code points, so an
 * accented letter in UTF-8 is not compared byte by byte.
 */
#include "merge/name_similarity.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/utf8.hpp"

namespace virelda::merge {

namespace {

constexpr float kPrefixScale = 0.1f;
constexpr std::size_t kMaxPrefix = 4;

// `whole` must not be zero; the return on zero matches ensures it, as one match needs a character
// in both texts.
float ratio(std::size_t part, std::size_t whole) { return static_cast<float>(part) / static_cast<float>(whole); }

}  // namespace

float jaro_winkler(std::string_view a, std::string_view b) {
  if (a == b) return 1.0f;
  if (a.empty() || b.empty()) return 0.0f;
  const std::vector<char32_t> first = base::code_points(a);
  const std::vector<char32_t> second = base::code_points(b);
  const std::size_t longer = std::max(first.size(), second.size());
  // Seven characters give 7 / 2 - 1 = 2. The test keeps the unsigned subtraction from wrapping for
  // a single character.
  const std::size_t window = longer / 2 > 0 ? longer / 2 - 1 : 0;

  // Each character of the first text takes the first free equal character of
  // the second within the window.
  std::vector<bool> taken(second.size(), false);
  std::vector<char32_t> first_matched;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const std::size_t from = i > window ? i - window : 0;
    const std::size_t to = std::min(second.size(), i + window + 1);
    for (std::size_t j = from; j < to; ++j) {
      if (taken[j] || second[j] != first[i]) continue;
      taken[j] = true;
      first_matched.push_back(first[i]);
      break;
    }
  }
  const std::size_t matches = first_matched.size();
  if (matches == 0) return 0.0f;

  // Both texts' matched characters in their own order; a place where they
  // differ is half a transposition.
  std::size_t out_of_order = 0;
  std::size_t k = 0;
  for (std::size_t j = 0; j < second.size(); ++j) {
    if (!taken[j]) continue;
    // "Marta" and "Matra" differ at two places, r against t and t against r: one transposition.
    if (second[j] != first_matched[k]) ++out_of_order;
    ++k;
  }
  const float transpositions = static_cast<float>(out_of_order) / 2.0f;
  const float m = static_cast<float>(matches);
  const float jaro = (ratio(matches, first.size()) + ratio(matches, second.size()) + (m - transpositions) / m) / 3.0f;

  std::size_t prefix = 0;
  const std::size_t prefix_limit = std::min({kMaxPrefix, first.size(), second.size()});
  while (prefix < prefix_limit && first[prefix] == second[prefix]) ++prefix;
  // Scaling by 1 - jaro keeps the sum within 1. "Jansen" and "Janssen": jaro 0.952, prefix 4,
  // result about 0.971.
  return jaro + kPrefixScale * static_cast<float>(prefix) * (1.0f - jaro);
}

}  // namespace virelda::merge
