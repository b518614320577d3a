#include "places/map_points.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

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

MapPointsResult compute_map_points(const store::Project& project, const gedcom::RecordIndex& records,
                                   const PlaceResolver& resolver, const std::vector<std::string>& xrefs) {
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
  MapPointsResult result;
  result.persons = xrefs.size();
  for (const std::string& xref : xrefs) {
    const gedcom::Node* person = records.find_person(xref);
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
        MissingPlace& tally = missing[looked.printed];
        ++tally.count;
        if (const auto rank = static_cast<std::size_t>(phase_rank(station.phase)); rank < tally.phases.size())
          ++tally.phases[rank];
        continue;
      }
      result.points.push_back({row, std::move(station.phase), looked.printed, looked.point->name,
                               std::move(station.date), looked.point->at.lat, looked.point->at.lon});
    }
  }
  result.missing.reserve(missing.size());
  for (auto& [place, tally] : missing) {
    tally.place = place;
    result.missing.push_back(std::move(tally));
  }
  std::stable_sort(result.missing.begin(), result.missing.end(),
                   [](const MissingPlace& a, const MissingPlace& b) { return a.count > b.count; });
  return result;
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
