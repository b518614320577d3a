/*
 * Turns typed text into suggestion rows: the resolver reads it, a lone country or region word is
 * reread as a name, and at most the first row is marked certain.
 */
#include "places/suggestions.hpp"

#include "gedcom/node.hpp"
#include "gedcom/place_text.hpp"

namespace virelda::places {

std::vector<PlaceRow> suggest_places(const PlaceResolver& resolver, std::string_view query,
                                     const std::optional<std::string>& hint, std::size_t limit) {
  PlaceReading reading = resolver.read(query);
  // Only a first word still being typed; ", , , NY, USA" is done and names no town.
  if (reading.names_no_town() && query.find(',') == std::string_view::npos) {
    // A fresh reading drops what the resolver recognised and keeps the trimmed text as a name.
    reading = PlaceReading();
    reading.name = gedcom::trim_unicode(query);
  }
  std::vector<PlaceRow> rows = resolver.rows(reading, limit, hint);
  // The first row must be an exact match and have the same formatted name as the resolver's
  // certain place.
  if (!rows.empty())
    if (const GazetteerPlace* certain = resolver.certain_place(reading))
      rows.front().certain = rows.front().exact && rows.front().canonical == gedcom::format_place(certain->parts);
  return rows;
}

std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, std::string_view query,
                                     const std::optional<std::string>& hint, std::size_t limit) {
  return suggest_places(PlaceResolver(&gazetteer), query, hint, limit);
}

}  // namespace virelda::places
