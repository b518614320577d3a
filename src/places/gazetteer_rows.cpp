/*
 * Turns the tab-separated texts of the data files into rows of string views, skipping each header
 * line. The three readers share one line splitter and differ in their column order and in how many
 * fields they demand. Postcode and city rows then pass through one step that trims the fields,
 * upper-cases the country, parses the coordinates and appends the name key to a shared string.
 * Variant spellings of countries and provinces are replaced before that step.
 */
#include "places/gazetteer_rows.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"

namespace virelda::places {

namespace {

struct Renaming {
  std::string_view from;
  std::string_view to;
};

constexpr Renaming kCityCountries[] = {{"CZECHIA", "CZECH REPUBLIC"}, {"THE NETHERLANDS", "NETHERLANDS"}};

constexpr Renaming kDutchProvinces[] = {{"North Holland", "Noord-Holland"},
                                        {"South Holland", "Zuid-Holland"},
                                        {"North Brabant", "Noord-Brabant"},
                                        {"Guelders", "Gelderland"},
                                        {"Frisia", "Friesland"}};

// The match is exact, case included, and a field without an entry comes back unchanged. Either
// result is a view that needs no storage of its own, as the table's literals live as long as the
// program.
template <std::size_t N>
std::string_view renamed(std::string_view field, const Renaming (&table)[N]) {
  for (const Renaming& row : table)
    if (row.from == field) return row.to;
  return field;
}

std::string_view province(std::string_view country_field, std::string_view region) {
  return country_field == "NETHERLANDS" ? renamed(region, kDutchProvinces) : region;
}

// The trimmed country, upper-cased; kept as a view of the file when it already is.
std::string_view upper_country(std::string_view field, RawRows& out) {
  const std::string_view trimmed = gedcom::trim_unicode(field);
  const bool upper = std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && !(c >= 'a' && c <= 'z');
  });
  if (upper) return trimmed;
  // A deque keeps its elements in place when it grows at the end, so the views handed out for
  // earlier rows stay valid; a vector could move the strings.
  return out.owned.emplace_back(base::to_upper(trimmed));
}

void add_row(RawRows& out, std::string_view name, std::string_view region, std::string_view country,
             std::string_view postcode, std::string_view lat, std::string_view lon, std::uint32_t population,
             std::string_view counties = {}) {
  RawRow row;
  row.name = gedcom::trim_unicode(name);
  row.region = gedcom::trim_unicode(region);
  row.country = upper_country(country, out);
  row.postcode = gedcom::trim_unicode(postcode);
  row.lat = read_coordinate(lat);
  row.lon = read_coordinate(lon);
  row.population = population;
  row.counties = gedcom::trim_unicode(counties);
  const std::string key = base::fold_key(row.name);
  // Offset and length instead of a view, because appending to the key string can reallocate it.
  // The offset has to be taken before the append.
  row.key_offset = static_cast<std::uint32_t>(out.keys.size());
  row.key_length = static_cast<std::uint32_t>(key.size());
  out.keys += key;
  out.rows.push_back(row);
}

// Calls `row` with the first N fields of every line after the header that
// has at least `Required` of them; the fields it lacks are empty.
template <std::size_t N, std::size_t Required = N, class Row>
void for_each_row(std::string_view text, Row&& row) {
  std::size_t pos = text.find('\n');
  if (pos == std::string_view::npos) return;  // the header alone
  ++pos;
  std::array<std::string_view, N> fields;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t count = 0;
    std::size_t start = 0;
    // Clears what the previous line left, so that a missing eighth city field reads as empty and
    // not as the counties of the city before.
    fields.fill({});
    while (count < N) {
      const std::size_t tab = line.find('\t', start);
      fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (count >= Required) row(fields);
  }
}

}  // namespace

float read_coordinate(std::string_view field) {
  // std::from_chars takes no leading plus, so it is dropped here, but not before a second sign:
  // "+-5" must stay unreadable and give 0 rather than -5.
  if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return 0;
  return value;
}

std::uint32_t read_population(std::string_view field) {
  if (field.size() > 1 && field.front() == '+' && field[1] >= '0' && field[1] <= '9') field.remove_prefix(1);
  std::uint32_t value = 0;
  // A number too large for 32 bits is an error too: 4294967296 gives 0, not a wrapped value.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return 0;
  return value;
}

void read_postcode_rows(std::string_view text, RawRows& out) {
  for_each_row<6>(text, [&](const std::array<std::string_view, 6>& f) {
    add_row(out, f[2], province(f[0], f[3]), f[0], f[1], f[4], f[5], 0);
  });
}

void read_city_rows(std::string_view text, RawRows& out) {
  for_each_row<8, 7>(text, [&](const std::array<std::string_view, 8>& f) {
    // The country is settled first because the province lookup tests for "NETHERLANDS": a row with
    // "THE NETHERLANDS" and "Guelders" ends up with "NETHERLANDS" and "Gelderland".
    const std::string_view country = renamed(f[2], kCityCountries);
    add_row(out, f[0], province(country, f[3]), country, {}, f[4], f[5], read_population(f[6]), f[7]);
  });
}

std::vector<EnglishName> read_english_names(std::string_view text) {
  std::vector<EnglishName> out;
  for_each_row<5>(text, [&](const std::array<std::string_view, 5>& f) {
    // The country stays as the file writes it, neither upper-cased nor renamed.
    out.push_back({gedcom::trim_unicode(f[0]), gedcom::trim_unicode(f[1]), gedcom::trim_unicode(f[2]),
                   read_coordinate(f[3]), read_coordinate(f[4])});
  });
  return out;
}

}  // namespace virelda::places
