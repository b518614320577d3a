#include "places/gazetteer_rows.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "gedcom/node.hpp"
#include "gedcom/utf8.hpp"
#include "places/fold_key.hpp"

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

template <std::size_t N>
std::string_view renamed(std::string_view field, const Renaming (&table)[N]) {
  for (const Renaming& row : table)
    if (row.from == field) return row.to;
  return field;
}

std::string_view province(std::string_view country_field, std::string_view region) {
  return country_field == "NETHERLANDS" ? renamed(region, kDutchProvinces) : region;
}

bool is_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// PlaceParts::make with a quick path for the plain ASCII countries of the data files.
gedcom::PlaceParts make_parts(std::optional<std::string_view> postcode, std::string_view name, std::string_view region,
                              std::string_view country) {
  const std::string_view trimmed_country = gedcom::trim_unicode(country);
  if (!is_ascii(trimmed_country)) return gedcom::PlaceParts::make(postcode, name, region, country);
  gedcom::PlaceParts parts;
  parts.name = gedcom::trim_unicode(name);
  parts.region = gedcom::trim_unicode(region);
  parts.country = trimmed_country;
  for (char& c : parts.country)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (postcode) {
    const std::string_view code = gedcom::trim_unicode(*postcode);
    if (!code.empty()) parts.postcode = std::string(code);
  }
  return parts;
}

// Calls `row` with the first N fields of every line after the header that
// has at least N fields.
template <std::size_t N, class Row>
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
    while (count < N) {
      const std::size_t tab = line.find('\t', start);
      fields[count++] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (count == N) row(fields);
  }
}

}  // namespace

float read_coordinate(std::string_view field) {
  if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+') field.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return 0;
  return value;
}

std::uint32_t read_population(std::string_view field) {
  if (field.size() > 1 && field.front() == '+' && field[1] >= '0' && field[1] <= '9') field.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return 0;
  return value;
}

void read_postcode_rows(std::string_view text, std::vector<KeyedPlace>& out) {
  for_each_row<6>(text, [&](const std::array<std::string_view, 6>& f) {
    KeyedPlace row;
    row.place.parts = make_parts(f[1], f[2], province(f[0], f[3]), f[0]);
    row.place.lat = read_coordinate(f[4]);
    row.place.lon = read_coordinate(f[5]);
    row.key = fold_key(row.place.parts.name);
    out.push_back(std::move(row));
  });
}

void read_city_rows(std::string_view text, std::vector<KeyedPlace>& out) {
  for_each_row<7>(text, [&](const std::array<std::string_view, 7>& f) {
    const std::string_view country = renamed(f[2], kCityCountries);
    KeyedPlace row;
    row.place.parts = make_parts(std::nullopt, f[0], province(country, f[3]), country);
    row.place.lat = read_coordinate(f[4]);
    row.place.lon = read_coordinate(f[5]);
    row.place.population = read_population(f[6]);
    row.key = fold_key(row.place.parts.name);
    out.push_back(std::move(row));
  });
}

}  // namespace virelda::places
