#pragma once
// Place texts: the comma-separated PLAC value read as town, region, country
// and an optional postcode, the places in use, and renaming a place.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

struct PlaceParts {
  std::string name;    // the town itself, without the postcode
  std::string region;  // everything between name and country, ", "-joined
  std::string country;
  std::optional<std::string> postcode;  // a numeric postcode before the name

  // Trims every part, upper-cases the country (full Unicode) and drops a blank
  // postcode.
  [[nodiscard]] static PlaceParts make(std::optional<std::string_view> postcode, std::string_view name,
                                       std::string_view region, std::string_view country);

  friend bool operator==(const PlaceParts&, const PlaceParts&) = default;
};

// Parses a PLAC value; the parts keep the letter case of the text.
[[nodiscard]] PlaceParts split_place(std::string_view text);
// "[postcode ]name[, region][, country]"; the name piece is always there.
[[nodiscard]] std::string format_place(const PlaceParts& parts);

// A PLAC value as it is printed: its trimmed, non-empty parts joined by ", ",
// so "Richmond Palace,,England" reads "Richmond Palace, England". The stored
// text is left as it is.
[[nodiscard]] std::string printed_place(std::string_view text);

// Every trimmed, non-empty PLAC value at any depth under INDI and FAM records,
// with how often it occurs, sorted by text.
[[nodiscard]] std::map<std::string, std::size_t> place_counts(const Document& document);

// Replaces every PLAC under INDI and FAM records whose trimmed value equals
// `from` by `to`, and answers how many were replaced. With a non-blank
// `former`, each affected person gets the note "originele plaatsnaam: {former}"
// unless a NOTE of theirs already says so.
std::size_t rename_place(Document& document, std::string_view from, std::string_view to,
                         std::optional<std::string_view> former);

}  // namespace virelda::gedcom
