#pragma once
// Reading a place text: the town it asks for, without the clutter around it
// (question marks, remarks in brackets, a country word), a postcode, and the
// country and first-level region it names. Every named part binds every
// answer about the text: its coordinates, its proposals and its suggestions
// come from that country and region or from nowhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.hpp"

namespace virelda::places {

struct PlaceQuery {
  std::string query;                        // the bare search text
  std::optional<std::string_view> country;  // a country word found in the text
  friend bool operator==(const PlaceQuery&, const PlaceQuery&) = default;
};

// "Lille (Nord) (F)" -> ("Lille", FRANCE); "Brugge?" -> ("Brugge", none).
[[nodiscard]] PlaceQuery place_query(std::string_view text);

struct PlaceReading {
  std::string name;  // the town as written, bare; empty when the text names none
  std::optional<std::string> postcode;
  std::string region;                  // the parts between the town and the country
  std::optional<std::string> country;  // the country the text names, as the gazetteer writes it
  // The last part of the text as written, when that part named the country.
  // Some countries share their name with regions elsewhere ("Atlanta,
  // Georgia", "Arlon, Luxembourg").
  std::string country_part;
  bool country_only = false;  // the text names a country and no town
  // The regions the text names, each a region of the named country: those
  // that the last part naming a region may mean, by name or abbreviation
  // ("MA", "Gelderland", "Limburg" in two countries). Empty when it names none.
  std::vector<Region> regions;
  bool region_only = false;  // the text names a region and no town (", , , NY, USA")
  // The widest part after the town that may name a town itself ("London" in
  // "Buckingham,Palace,London,England"): the last part before the country or
  // before the counties the text names. None before a state or province,
  // where trees write the town's county ("Canton, Stark, Ohio, USA"), and
  // none after a postcode.
  std::string later_town;
  // The parts before it, the town's own first: one of them may be a place
  // inside that later town ("Kensington, London, England").
  std::vector<std::string> earlier_parts;
  // Only places this near a point count: that of the later town, when an
  // earlier part names a place inside it.
  struct Near {
    float lat = 0;
    float lon = 0;
    float km = 0;
    friend bool operator==(const Near&, const Near&) = default;
  };
  std::optional<Near> near;
  [[nodiscard]] bool names_no_town() const { return country_only || region_only; }
  friend bool operator==(const PlaceReading&, const PlaceReading&) = default;
};

// "Vienna, Austria" -> (Vienna, AUSTRIA, part "Austria"); "Lille (F)" ->
// (Lille, FRANCE); ",,,Russia" and "U.S.A." -> a country only;
// "Westminster, Palace, London" -> (Westminster, region "Palace", no country).
// Countries are known through the country words and, with a gazetteer, by
// the gazetteer's own spelling of each; regions only with a gazetteer, by the
// names its places give them and by the usual abbreviations ("Springfield,
// IL" -> Illinois; ", , , NY, USA" and "Virginia, USA" -> the state only, but
// "Utrecht, Nederland" -> the town), and so are the counties of Britain and
// Ireland ("Kings Langley, Herts", "Youghal, Co. Cork"). A part names a region
// only of the country the text names, when it names one.
[[nodiscard]] PlaceReading read_place(const Gazetteer* gazetteer, std::string_view text);

// How a gazetteer place stands to the country a reading names. Every place is
// inside when the reading names none.
enum class CountryFit : std::uint8_t { outside, region, inside };

// `region` when the place lies elsewhere but its region is written as the
// named country: such a text may name that region ("Atlanta, Georgia").
[[nodiscard]] CountryFit country_fit(const PlaceReading& reading, const GazetteerPlace& place);

// Whether the place lies in one of the regions or counties the reading
// names, and near the point it binds to; every place does when it names none.
[[nodiscard]] bool in_named_region(const PlaceReading& reading, const GazetteerPlace& place);

}  // namespace virelda::places
