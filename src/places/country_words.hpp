#pragma once
// How place texts write countries: in Dutch, French, German and English, in
// full or as a code ("Frankrijk", "Belgique", "Österreich", "England",
// "U.S.A.", "NL"), or as the gazetteer spells them ("RUSSIA"). Each word
// names one country in the gazetteer's upper-case English form; words are
// compared through base::fold_key.

#include <optional>
#include <string>
#include <string_view>

#include "places/gazetteer.hpp"

namespace virelda::places {

// The country that the whole text names as a country word.
[[nodiscard]] std::optional<std::string_view> country_for_word(std::string_view text);

// The same, for a word that ends a town's name after a blank or a dash
// ("Maastricht NL", "Lille - F"). Fewer words count there: the last word of
// "New South Wales" or "Northern Ireland" names no country.
[[nodiscard]] std::optional<std::string_view> country_for_trailing_word(std::string_view text);

// The country part of a place text as the gazetteer writes countries: a
// country word in any language becomes its country ("Nederland" ->
// "NETHERLANDS"); any other text is upper-cased as it stands. Empty stays empty.
[[nodiscard]] std::string country_of_part(std::string_view part);

// The country that a part of a place text names: a country word, or a
// country of the gazetteer in its own spelling ("Russia", "Czech Republic").
// Without a gazetteer only the country words count. The text lives in the
// word tables or in the gazetteer.
[[nodiscard]] std::optional<std::string_view> named_country(const Gazetteer* gazetteer, std::string_view part);

}  // namespace virelda::places
