#pragma once
// Reading the rows of the gazetteer files: lines, tab-separated fields and
// the numbers in them, as the data files write them. Rows point into the file
// texts, so reading them allocates next to nothing; the gazetteer copies only
// the places it keeps.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace virelda::places {

struct RawRow {
  std::string_view name;  // trimmed
  std::string_view region;
  std::string_view country;   // trimmed and upper-cased
  std::string_view postcode;  // trimmed; empty when none
  float lat = 0;
  float lon = 0;
  std::uint32_t population = 0;
  std::string_view counties;     // the counties the place lies in, joined by ";"; empty for most
  std::uint32_t key_offset = 0;  // the name key, in RawRows::keys
  std::uint32_t key_length = 0;
};

struct RawRows {
  std::vector<RawRow> rows;
  std::string keys;               // every row's name key, one after the other
  std::deque<std::string> owned;  // the few texts that reading had to change

  [[nodiscard]] std::string_view key(const RawRow& row) const {
    return std::string_view(keys).substr(row.key_offset, row.key_length);
  }
};

// A 32-bit float of the whole field (optional sign, decimal point, exponent);
// 0 when the field is not such a number.
[[nodiscard]] float read_coordinate(std::string_view field);
// An unsigned 32-bit number of the whole field, with an optional leading "+";
// 0 when the field is not such a number.
[[nodiscard]] std::uint32_t read_population(std::string_view field);

// One row of "names.tsv": an English name of a place whose own name differs
// (Vienna for Wien), with that place's own name, country and position.
struct EnglishName {
  std::string_view english;  // trimmed, as are the name and the country
  std::string_view name;
  std::string_view country;
  float lat = 0;
  float lon = 0;
};

// One row per usable line after the header of "postcodes.tsv", appended in
// order. The rows point into `text`, which must outlive them.
void read_postcode_rows(std::string_view text, RawRows& out);
// The same for "cities.tsv"; its eighth field, the counties, may be missing.
void read_city_rows(std::string_view text, RawRows& out);
// One row per usable line after the header of "names.tsv", pointing into `text`.
[[nodiscard]] std::vector<EnglishName> read_english_names(std::string_view text);

}  // namespace virelda::places
