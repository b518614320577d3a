/*
 * Turns a gazetteer place into the flat row the interface shows, and rows into JSON. place_row
 * starts a row; serialize_place_rows passes each one to serialize_place_row and keeps their order.
 */
#include "places/place_row.hpp"
#include "app/json_answers.hpp"

namespace virelda::places {

// Leaves distance_km, former and certain at their defaults; a caller that knows them sets them
// afterwards.
PlaceRow place_row(const GazetteerPlace& place, bool exact) {
  PlaceRow row;
  row.canonical = gedcom::format_place(place.parts);
  row.postcode = place.parts.postcode;
  row.name = place.parts.name;
  row.region = place.parts.region;
  row.country = place.parts.country;
  row.lat = place.lat;
  row.lon = place.lon;
  row.exact = exact;
  return row;
}

json serialize_place_row(const PlaceRow& row) {
  json out = json::object();
  out["canonical"] = row.canonical;
  out["postcode"] = app::or_null(row.postcode);
  out["name"] = row.name;
  out["region"] = row.region;
  out["country"] = row.country;
  out["lat"] = float_json(row.lat);
  out["lon"] = float_json(row.lon);
  out["exact"] = row.exact;
  // Tests whether a distance is present, not its value, so 0 km is written as a number and not as
  // null.
  out["distance_km"] = row.distance_km ? float_json(*row.distance_km) : json(nullptr);
  out["former"] = app::or_null(row.former);
  out["certain"] = row.certain;
  return out;
}

json serialize_place_rows(const std::vector<PlaceRow>& rows) {
  json out = json::array();
  for (const PlaceRow& row : rows) out.push_back(serialize_place_row(row));
  return out;
}

}  // namespace virelda::places
