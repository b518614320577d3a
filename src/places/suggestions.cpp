#include "places/suggestions.hpp"

#include "gedcom/node.hpp"

namespace virelda::places {

std::vector<PlaceRow> suggest_places(const PlaceResolver& resolver, std::string_view query,
                                     const std::optional<std::string>& hint, std::size_t limit) {
  PlaceReading reading = resolver.read(query);
  // Only a first word still being typed; ", , , NY, USA" is done and names no town.
  if (reading.names_no_town() && query.find(',') == std::string_view::npos) {
    reading = PlaceReading();
    reading.name = gedcom::trim_unicode(query);
  }
  return resolver.rows(reading, limit, hint);
}

std::vector<PlaceRow> suggest_places(const Gazetteer& gazetteer, std::string_view query,
                                     const std::optional<std::string>& hint, std::size_t limit) {
  return suggest_places(PlaceResolver(&gazetteer), query, hint, limit);
}

}  // namespace virelda::places
