/*
 * Draws the report's map page as one SVG text: a clipped map on the left, a legend on the right.
 * fit_view derives a single MapView from the points, and the outlines, region names and overlay
 * all use it, so they line up. The append functions write to one output string in painting order,
 * later shapes covering earlier ones. In the legend a running y passes from block to block, so
 * each starts below the one before.
 */
#include "places/report_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/svg_text.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "base/xml_escape.hpp"
#include "gedcom/place_text.hpp"
#include "places/map_overlay.hpp"

namespace virelda::places {

namespace {

// Sizes are in units of the viewBox, 273 by 186. The map takes x 0 to 217 and the legend starts at
// 221, which leaves a gap of 4 and 52 units for the legend.
constexpr float PAGE_W = 273;
constexpr float PAGE_H = 186;
constexpr float MAP_W = 217;
constexpr float MAP_H = 186;
// open_legend_text and append_legend write 221 out as text, so a new value has to go there too.
constexpr float LEGEND_X = 221;
// The map area's fixed aspect, 217 : 186.
constexpr float MAP_ASPECT = 1.1666666f;
// The lines of the legend's title and of its missing places stay short.
constexpr std::size_t LEGEND_CHARS = 30;
constexpr std::size_t MISSING_ROWS = 10;

// The projection and the box of degrees it shows on the map area.
struct MapView {
  MapProjection projection;
  float east = 0;
  float south = 0;
  float lat_extent = 0;
};

// Filled by position, so the order of the members matters: latitudes first, then longitudes.
struct Bounds {
  float lat_min, lat_max, lon_min, lon_max;
};

// Without points the map shows the Low Countries.
[[nodiscard]] Bounds point_bounds(const std::vector<MapPoint>& points) {
  if (points.empty()) return {49.5f, 51.6f, 2.5f, 6.4f};
  // Starts at the first point and not at zero, since zeros would stretch the box to the equator
  // and the Greenwich meridian.
  Bounds bounds{points.front().lat, points.front().lat, points.front().lon, points.front().lon};
  for (const MapPoint& point : points) {
    bounds.lat_min = std::min(bounds.lat_min, point.lat);
    bounds.lat_max = std::max(bounds.lat_max, point.lat);
    bounds.lon_min = std::min(bounds.lon_min, point.lon);
    bounds.lon_max = std::max(bounds.lon_max, point.lon);
  }
  return bounds;
}

// Centres the box on the points and grows one axis until it has the map area's shape, so no point
// falls outside. Without points, half_lat is 1.3125, half_lon 2.4375 and lon_factor about 0.635.
// The aspect is then about 1.18, above 1.1667, so half_lat grows to about 1.33 and half_lon stays.
[[nodiscard]] MapView fit_view(const std::vector<MapPoint>& points) {
  const Bounds b = point_bounds(points);
  const float lat_mid = (b.lat_max + b.lat_min) * 0.5f;
  const float lon_mid = (b.lon_max + b.lon_min) * 0.5f;
  // Far north a degree of longitude would shrink to nothing; keep it readable.
  const float lon_factor = std::max(std::cos(lat_mid * 0.017453292f), 0.2f);
  // The factor 1.25 keeps the points within the middle 80% of the box. The floor of 0.35 degrees
  // gives a single point, whose span is zero, a box with a height; without it the divisions below
  // would be by zero.
  float half_lat = std::max((b.lat_max - b.lat_min) * 0.5f * 1.25f, 0.35f);
  float half_lon = std::max((b.lon_max - b.lon_min) * 0.5f * 1.25f, 0.35f / lon_factor);
  const float aspect = lon_factor * half_lon / half_lat;
  if (aspect < MAP_ASPECT) {
    half_lon = half_lat * MAP_ASPECT / lon_factor;
  } else {
    half_lat = lon_factor * half_lon / MAP_ASPECT;
  }
  MapView view;
  // In order: west edge, north edge, page units per degree of latitude, longitude factor. At the
  // smallest half_lat, 0.35, a degree of latitude takes 186 / 0.7, about 266 units.
  view.projection = {lon_mid - half_lon, lat_mid + half_lat, MAP_H / (half_lat * 2), lon_factor};
  view.east = lon_mid + half_lon;
  view.south = lat_mid - half_lat;
  view.lat_extent = 2 * half_lat;
  return view;
}

// Edges count: a region that only touches the box is drawn.
[[nodiscard]] bool meets_view(const GeoRegion& region, const MapView& view) {
  // bbox holds west, south, east and north, in that order.
  return region.bbox[0] <= view.east && region.bbox[2] >= view.projection.west &&
         region.bbox[1] <= view.projection.north && region.bbox[3] >= view.south;
}

void append_point(std::string& out, char command, std::pair<float, float> point) {
  out += command;
  base::append_fixed(out, point.first, 2);
  out += ' ';
  base::append_fixed(out, point.second, 2);
}

void append_outlines(std::string& out, const std::vector<GeoRegion>& regions, const MapView& view,
                     std::string_view style) {
  for (const GeoRegion& region : regions) {
    // A region that meets the box is written whole; the clip path in render_map_svg cuts off what
    // sticks out.
    if (!meets_view(region, view)) continue;
    out += "<path d=\"";
    out += ring_path(view.projection, region.rings);
    out += "\" ";
    out += style;
    out += "/>";
  }
}

// Region names on a map of a few provinces, country names on a wider one.
void append_region_names(std::string& out, const GeoLayers& layers, const MapView& view) {
  const bool regional = view.lat_extent < 8;
  const std::vector<GeoRegion>& regions = regional ? layers.admin1 : layers.countries;
  const std::string_view size = regional ? "2.6" : "3.2";
  const std::string_view style =
      regional ? R"(fill="#8a7d68" font-style="italic")" : R"(fill="#6b5d45" font-weight="bold" letter-spacing="0.2")";
  const MapProjection& p = view.projection;
  for (const GeoRegion& region : regions) {
    if (!meets_view(region, view) || shown_name(region).empty()) continue;
    // The label point is written latitude first.
    const auto [lat, lon] = region.label;
    if (lon < p.west || lon > view.east || lat < view.south || lat > p.north) continue;
    // Leaves out regions too small for a name: on a view 5 degrees high, those whose box has a
    // diagonal under 0.6 degrees.
    if (std::hypot(region.bbox[2] - region.bbox[0], region.bbox[3] - region.bbox[1]) < 0.12f * view.lat_extent) {
      continue;
    }
    const auto [x, y] = project_point(p, lat, lon);
    out += "<text x=\"";
    base::append_fixed(out, x, 1);
    out += "\" y=\"";
    base::append_fixed(out, y, 1);
    out += "\" font-size=\"";
    out += size;
    out += "\" text-anchor=\"middle\" ";
    out += style;
    out += " opacity=\"0.8\">";
    out += base::xml_escape(shown_name(region));
    out += "</text>";
  }
}

// Runs of spaces give no empty words, and a blank text gives no words at all. The words are views
// into text and must not outlive it.
[[nodiscard]] std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  std::size_t word_start = std::string_view::npos;
  while (pos < text.size()) {
    const std::size_t here = pos;
    const bool space = base::is_unicode_space(base::next_code_point(text, pos));
    if (space && word_start != std::string_view::npos) {
      words.push_back(text.substr(word_start, here - word_start));
      word_start = std::string_view::npos;
    } else if (!space && word_start == std::string_view::npos) {
      word_start = here;
    }
  }
  if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
  return words;
}

// Words joined into lines of at most 30 characters; a longer word stands
// alone on its line, unbroken.
[[nodiscard]] std::vector<std::string> title_lines(std::string_view title) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string_view word : words_of(title)) {
    if (!line.empty() && base::count_code_points(line) + base::count_code_points(word) > LEGEND_CHARS) {
      lines.push_back(std::move(line));
      // A moved-from string holds an unspecified value, so it is emptied before the next word goes
      // in.
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// `<text x="221" y="{y:.1}" {attributes}>`; the caller writes the content.
void open_legend_text(std::string& out, double y, std::string_view attributes) {
  out += "<text x=\"221\" y=\"";
  base::append_fixed(out, y, 1);
  out += "\" ";
  out += attributes;
  out += '>';
}

// A phase without points gets no row and takes no space. y is the baseline of the next row, on
// entry and again on return.
void append_phase_rows(std::string& out, const std::vector<MapPoint>& points, double& y) {
  for (std::string_view phase : LIFE_PHASES) {
    const auto count =
        std::count_if(points.begin(), points.end(), [&](const MapPoint& point) { return point.phase == phase; });
    if (count == 0) continue;
    out += "<circle cx=\"";
    base::append_fixed(out, LEGEND_X + 1.8, 1);
    out += "\" cy=\"";
    base::append_fixed(out, y - 1, 1);
    out += "\" r=\"1.6\" fill=\"";
    out += phase_colour(phase);
    out += "\" stroke=\"#fff\" stroke-width=\"0.3\"/><text x=\"";
    base::append_fixed(out, LEGEND_X + 5.0, 1);
    out += "\" y=\"";
    base::append_fixed(out, y, 1);
    out += "\" font-size=\"2.8\">";
    out += phase_label(phase);
    out += " <tspan fill=\"#888\">(";
    out += std::to_string(count);
    out += ")</tspan></text>";
    y += 5;
  }
}

// The text whole when it has at most `limit` characters, else its first
// `limit` - 1 and an ellipsis.
[[nodiscard]] std::string cut_with_ellipsis(std::string_view text, std::size_t limit) {
  // Counts characters, not bytes, so none is cut in two. At limit 30, a text of 30 stays whole and
  // one of 31 becomes 29 and an ellipsis. The limit must be at least 1, since 0 - 1 wraps around.
  if (base::count_code_points(text) <= limit) return std::string(text);
  return std::string(base::first_code_points(text, limit - 1)) + "…";
}

void append_missing_rows(std::string& out, const MapPointsResult& result, double& y) {
  if (result.missing.empty()) return;
  y += 3;
  open_legend_text(out, y, R"(font-size="2.6" fill="#8a5a1e")");
  out += base::tr("Niet op de kaart");
  out += ":</text>";
  const std::size_t rows = std::min(result.missing.size(), MISSING_ROWS);
  for (std::size_t i = 0; i < rows; ++i) {
    const MissingPlace& missing = result.missing[i];
    y += 3.6;
    open_legend_text(out, y, R"(font-size="2.3" fill="#555")");
    // Cut first and escaped after: the other way round, the cut could split an escape sequence.
    out += base::xml_escape(cut_with_ellipsis(gedcom::printed_place(missing.place), LEGEND_CHARS));
    out += " <tspan fill=\"#999\">×";
    out += std::to_string(missing.count);
    out += "</tspan></text>";
  }
}

void append_legend(std::string& out, const MapPointsResult& result, std::string_view title) {
  out += R"(<text x="221" y="6" font-size="4.2" font-weight="bold">)";
  out += base::tr("Kaart");
  out += "</text>";
  double y = 10.5;
  // A title of two lines stands at 10.5 and 13.9, the counts then at 17.3 and the first phase row
  // at 25.3.
  for (const std::string& line : title_lines(title)) {
    open_legend_text(out, y, R"(font-size="2.6" fill="#444")");
    out += base::xml_escape(line);
    out += "</text>";
    y += 3.4;
  }
  open_legend_text(out, y, R"(font-size="2.6" fill="#666")");
  out += base::tr_plural(result.persons, "{n} persoon", "{n} personen");
  out += " · ";
  out += base::tr_plural(result.points.size(), "{n} punt", "{n} punten");
  out += "</text>";
  y += 8;
  append_phase_rows(out, result.points, y);
  append_missing_rows(out, result, y);
  open_legend_text(out, PAGE_H - 2.0, R"(font-size="2.0" fill="#999")");
  out += base::tr("Kaart: Natural Earth · plaatsen: GeoNames");
  out += "</text>";
}

}  // namespace

// Gives the projection render_map_svg uses for the same points, so positions worked out with it
// fit the drawn map.
MapProjection map_projection(const std::vector<MapPoint>& points) { return fit_view(points).projection; }

// Thins each ring: after its first point, one is written only when it lies 0.15 units or more from
// the last written one in x or y. Measuring from the last written point lets small steps add up:
// of points at x 0, 0.1 and 0.2 on one height, the second is dropped and the third written. Z
// closes the ring, so a dropped last point leaves no gap.
std::string ring_path(const MapProjection& projection, const std::vector<std::vector<std::pair<float, float>>>& rings) {
  std::string out;
  std::optional<std::pair<float, float>> last;
  for (const auto& ring : rings) {
    bool first = true;
    for (const auto& [lon, lat] : ring) {
      const auto point = project_point(projection, lat, lon);
      // Testing first before the distances also ensures that last is set before it is read.
      if (first || std::abs(point.first - last->first) >= 0.15f || std::abs(point.second - last->second) >= 0.15f) {
        append_point(out, first ? 'M' : 'L', point);
        last = point;
      }
      first = false;
    }
    out += 'Z';
  }
  return out;
}

std::string render_map_svg(const GeoLayers* layers, const MapPointsResult& result, std::string_view title) {
  const MapView view = fit_view(result.points);
  std::string out;
  out.reserve(std::size_t{64} * 1024);
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )";
  base::append_shortest(out, PAGE_W);
  out += ' ';
  base::append_shortest(out, PAGE_H);
  out += "\" width=\"";
  base::append_shortest(out, PAGE_W);
  out += "\" height=\"";
  base::append_shortest(out, PAGE_H);
  out += R"(" font-family="Libertinus Serif, serif"><defs><clipPath id="m"><rect x="0" y="0" width=")";
  base::append_shortest(out, MAP_W);
  out += "\" height=\"";
  base::append_shortest(out, MAP_H);
  // The delimiter svg is needed because the text holds a closing parenthesis followed by a quote,
  // which would end a plain raw string.
  out += R"svg("/></clipPath></defs><g clip-path="url(#m)"><rect x="0" y="0" width=")svg";
  base::append_shortest(out, MAP_W);
  out += "\" height=\"";
  base::append_shortest(out, MAP_H);
  out += R"(" fill="#e8f0f7"/>)";
  // Without layers the map still shows its background, the points and the legend. Countries go
  // first because their fill would cover the region borders and names.
  if (layers != nullptr) {
    append_outlines(out, layers->countries, view,
                    R"(fill="#f4efe4" stroke="#9a8f7a" stroke-width="0.25" stroke-linejoin="round")");
    append_outlines(out, layers->admin1, view,
                    R"(fill="none" stroke="#b9ad98" stroke-width="0.18" stroke-dasharray="0.8 0.8")");
    append_region_names(out, *layers, view);
  }
  draw_map_overlay(result.points, view.projection, out);
  out += "</g><rect x=\"0\" y=\"0\" width=\"";
  base::append_shortest(out, MAP_W);
  out += "\" height=\"";
  base::append_shortest(out, MAP_H);
  out += R"(" fill="none" stroke="#9a8f7a" stroke-width="0.3"/>)";
  append_legend(out, result, title);
  out += "</svg>";
  return out;
}

// An unknown phase gets #333333. The views point to literals, so they stay valid.
std::string_view phase_colour(std::string_view phase) {
  if (phase == "geboorte") return "#2a7de1";
  if (phase == "youth") return "#3fa34d";
  if (phase == "adult") return "#e2a100";
  if (phase == "senior") return "#d2521e";
  if (phase == "overleden") return "#555555";
  return "#333333";
}

std::string phase_label(std::string_view phase) {
  if (phase == "geboorte") return base::tr("Geboorte");
  if (phase == "youth") return base::tr("Jeugd");
  if (phase == "adult") return base::tr("Volwassen");
  if (phase == "senior") return base::tr("Senior");
  if (phase == "overleden") return base::tr("Overleden");
  return base::tr("");
}

}  // namespace virelda::places
