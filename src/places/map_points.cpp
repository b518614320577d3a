#include "places/map_points.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

#include "app/json_text.hpp"
#include "base/progress.hpp"
#include "base/text_set.hpp"
#include "gedcom/events.hpp"
#include "gedcom/place_text.hpp"
#include "places/home_country.hpp"
#include "places/overrides.hpp"
#include "places/place_matching.hpp"
#include "places/place_row.hpp"

namespace virelda::places {

namespace {

// The residence types of the three middle phases, as the residences are
// written; the phase key is the same word in lower case.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kResidencePhases = {{
    {"Youth", "youth"},
    {"Adult", "adult"},
    {"Senior", "senior"},
}};

// The phases in the order of their rank.
constexpr std::array<std::string_view, 5> kMapPhases = {"geboorte", "youth", "adult", "senior", "overleden"};

// A station from an event or residence summary; none when it names no place.
void add_station(std::vector<LifeStation>& stations, std::string_view phase,
                 std::optional<gedcom::EventSummary> summary) {
  if (!summary || summary->place.empty()) return;
  stations.push_back({std::string(phase), std::move(summary->place), std::move(summary->date)});
}

}  // namespace

int phase_rank(std::string_view phase) {
  const auto* it = std::find(kMapPhases.begin(), kMapPhases.end(), phase);
  return it != kMapPhases.end() ? static_cast<int>(it - kMapPhases.begin()) : 9;
}

std::vector<LifeStation> life_stations(const gedcom::Node& person) {
  std::vector<LifeStation> stations;
  // A christening stands in for a birth that names no place.
  std::optional<gedcom::EventSummary> birth = gedcom::event_summary(person, "BIRT");
  if (!birth || birth->place.empty()) birth = gedcom::event_summary(person, "CHR");
  add_station(stations, "geboorte", std::move(birth));
  for (const auto& [type, phase] : kResidencePhases) add_station(stations, phase, gedcom::find_residence(person, type));
  add_station(stations, "overleden", gedcom::event_summary(person, "DEAT"));
  return stations;
}

MapPointsResult compute_map_points(const store::Project& project, const Gazetteer* gazetteer,
                                   const std::vector<std::string>& xrefs) {
  const gedcom::RecordIndex records(project.doc);
  return compute_map_points(project, records, PlaceResolver(gazetteer, tree_countries(project, gazetteer)), xrefs);
}

namespace {

// What one walk over the scope's stations leaves besides its points.
struct Tally {
  std::vector<MissingPlace> missing;  // most frequent first
  std::uint64_t persons = 0;
};

// Walks the persons' stations in scope order, giving each placed one to
// `placed(at, row, station, printed, point)` as it is found (`at` the
// person's place in `xrefs`, `printed` the place text as documents print it);
// the place texts that got no point are counted by their printed form.
template <class Placed>
Tally walk_map_points(const store::Project& project, const gedcom::RecordIndex& records, const PlaceResolver& resolver,
                      const std::vector<std::string>& xrefs, Placed&& placed) {
  const base::ProgressJob job("Kaartpunten berekenen…");
  const OverrideMap overrides = read_overrides(project);
  // Each distinct place text is looked up and printed once per call, found
  // or not.
  struct Looked {
    std::optional<PlacePoint> point;
    std::string printed;
  };
  base::TextMap<Looked> cache;
  std::map<std::string, MissingPlace, std::less<>> missing;
  Tally tally;
  tally.persons = xrefs.size();
  for (std::size_t at = 0; at < xrefs.size(); ++at) {
    const gedcom::Node* person = records.find_person(xrefs[at]);
    if (person == nullptr) continue;
    const app::PersonRow row = app::person_row(project, records, *person);
    for (LifeStation& station : life_stations(*person)) {
      const std::string_view place = gedcom::trim_unicode(station.place);
      auto cached = cache.find(place);
      if (cached == cache.end())
        cached = cache
                     .emplace(std::string(place),
                              Looked{place_point(resolver, overrides, place), gedcom::printed_place(place)})
                     .first;
      const Looked& looked = cached->second;
      if (!looked.point) {
        MissingPlace& count = missing[looked.printed];
        ++count.count;
        if (const auto rank = static_cast<std::size_t>(phase_rank(station.phase)); rank < count.phases.size())
          ++count.phases[rank];
        continue;
      }
      placed(at, row, station, looked.printed, *looked.point);
    }
  }
  tally.missing.reserve(missing.size());
  for (auto& [place, count] : missing) {
    count.place = place;
    tally.missing.push_back(std::move(count));
  }
  std::stable_sort(tally.missing.begin(), tally.missing.end(),
                   [](const MissingPlace& a, const MissingPlace& b) { return a.count > b.count; });
  return tally;
}

void append_count(std::string& out, std::uint64_t count) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, count);
  out.append(digits, written.ptr);
}

}  // namespace

MapPointsResult compute_map_points(const store::Project& project, const gedcom::RecordIndex& records,
                                   const PlaceResolver& resolver, const std::vector<std::string>& xrefs) {
  MapPointsResult result;
  Tally tally =
      walk_map_points(project, records, resolver, xrefs,
                      [&](std::size_t, const app::PersonRow& row, LifeStation& station, std::string_view printed,
                          const PlacePoint& point) {
                        result.points.push_back({row, std::move(station.phase), std::string(printed), point.name,
                                                 std::move(station.date), point.at.lat, point.at.lon});
                      });
  result.missing = std::move(tally.missing);
  result.persons = tally.persons;
  return result;
}

std::string map_points_json(const store::Project& project, const gedcom::RecordIndex& records,
                            const PlaceResolver& resolver, const std::vector<std::string>& xrefs) {
  std::string out = "{\"points\":[";
  std::string row_json;
  std::size_t row_of = xrefs.size();  // whose row `row_json` holds
  bool first = true;
  // A person's row is written once for all its points.
  const auto write_point = [&](std::size_t person, const app::PersonRow& row, const LifeStation& station,
                               std::string_view printed, const PlacePoint& point) {
    if (row_of != person) {
      row_json.clear();
      app::append_person_row_json(row_json, row);
      row_of = person;
    }
    out += first ? "{\"person\":" : ",{\"person\":";
    first = false;
    out += row_json;
    out += ",\"phase\":";
    app::append_json_string(out, station.phase);
    out += ",\"place\":";
    app::append_json_string(out, printed);
    out += ",\"name\":";
    app::append_json_string(out, point.name);
    out += ",\"date\":";
    app::append_json_string(out, station.date);
    out += ",\"lat\":";
    app::append_json_float(out, point.at.lat);
    out += ",\"lon\":";
    app::append_json_float(out, point.at.lon);
    out += '}';
  };
  const Tally tally = walk_map_points(project, records, resolver, xrefs, write_point);
  // Each missing place as [text, count, {phase: count}], the phases that
  // have stations only.
  out += "],\"missing\":[";
  for (std::size_t m = 0; m < tally.missing.size(); ++m) {
    const MissingPlace& place = tally.missing[m];
    if (m > 0) out += ',';
    out += '[';
    app::append_json_string(out, place.place);
    out += ',';
    append_count(out, place.count);
    out += ",{";
    bool first_phase = true;
    for (std::size_t i = 0; i < place.phases.size(); ++i) {
      if (place.phases[i] == 0) continue;
      if (!first_phase) out += ',';
      first_phase = false;
      app::append_json_string(out, kMapPhases[i]);
      out += ':';
      append_count(out, place.phases[i]);
    }
    out += "}]";
  }
  out += "],\"persons\":";
  append_count(out, tally.persons);
  out += '}';
  return out;
}

void to_json(app::json& j, const MapPointsResult& result) {
  app::json points = app::json::array();
  for (const MapPoint& point : result.points) {
    points.push_back({{"person", point.person},
                      {"phase", point.phase},
                      {"place", point.place},
                      {"name", point.name},
                      {"date", point.date},
                      {"lat", float_json(point.lat)},
                      {"lon", float_json(point.lon)}});
  }
  // Each missing place as [text, count, {phase: count}], the phases that
  // have stations only.
  app::json missing = app::json::array();
  for (const MissingPlace& place : result.missing) {
    app::json phases = app::json::object();
    for (std::size_t i = 0; i < place.phases.size(); ++i)
      if (place.phases[i] != 0) phases[std::string(kMapPhases[i])] = place.phases[i];
    missing.push_back(app::json::array({place.place, place.count, std::move(phases)}));
  }
  j = app::json::object();
  j["points"] = std::move(points);
  j["missing"] = std::move(missing);
  j["persons"] = result.persons;
}

}  // namespace virelda::places
