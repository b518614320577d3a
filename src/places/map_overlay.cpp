/*
 * Writes the SVG elements that lie over the map's outlines: a line per person, arrows on the
 * steps, a disc per place and the place names. Each stage hands on what the next ones need:
 * draw_paths returns its steps for the arrows and for keeping labels off the lines, and
 * draw_markers returns the discs that draw_labels works around. All geometry is in projected map
 * units with y growing downwards, while steps and places are told apart by latitude and longitude,
 * before projection.
 */
#include "places/map_overlay.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/svg_text.hpp"
#include "base/utf8.hpp"
#include "base/xml_escape.hpp"

namespace virelda::places {

namespace {

struct PathSegment {
  float x1, y1, x2, y2;
};

// The top is the smaller y; overlaps and segment_meets_box both rely on left <= right and top <=
// bottom.
struct Box {
  float left, top, right, bottom;
};

// The reverse key is the same step's key with its ends swapped, kept so that draw_arrows can look
// up the return journey.
struct StepEntry {
  PathSegment segment;
  std::string reverse_key;
};

struct PlaceMarker {
  std::string label;
  std::size_t count = 0;
  float x = 0;
  float y = 0;
  float radius = 0;
};

// The text is a view into a PlaceMarker's label, so the markers must outlive the placed labels and
// stay where they are.
struct PlacedLabel {
  Box box;
  std::string_view text;
  float x, y;
  std::string_view anchor;
};

struct Steps {
  std::vector<PathSegment> list;            // every step, duplicates included
  std::map<std::string, StepEntry> by_key;  // the first step of each key
};

using Projected = std::pair<float, float>;

[[nodiscard]] Projected project(const MapProjection& p, const MapPoint& point) {
  return project_point(p, point.lat, point.lon);
}

void append_xy(std::string& out, Projected point) {
  base::append_fixed(out, point.first, 2);
  out += ',';
  base::append_fixed(out, point.second, 2);
}

// Steps and places are told apart by their coordinates to three decimals.
[[nodiscard]] std::string coordinate_key(const MapPoint& point, char separator) {
  // For example, 52.3702 and 4.8952 with a comma give "52.370,4.895"; points that differ only
  // beyond the third decimal can share a key and so count as one place.
  std::string key;
  base::append_fixed(key, point.lat, 3);
  key += separator;
  base::append_fixed(key, point.lon, 3);
  return key;
}

// Persons in byte order of their xref, each with its points in list order.
[[nodiscard]] std::map<std::string, std::vector<const MapPoint*>> person_groups(const std::vector<MapPoint>& points) {
  // The groups hold pointers into `points`, which must not change while they are in use.
  std::map<std::string, std::vector<const MapPoint*>> groups;
  for (const MapPoint& point : points) groups[point.person.xref].push_back(&point);
  return groups;
}

// One line per person through the phases of its life, in phase order.
[[nodiscard]] Steps draw_paths(const std::vector<MapPoint>& points, const MapProjection& projection, std::string& out) {
  Steps steps;
  for (auto& [xref, person_points] : person_groups(points)) {
    if (person_points.size() < 2) continue;
    // Stable, so points of the same phase keep their list order; a phase unknown to phase_rank
    // gets 9 and sorts last.
    std::stable_sort(person_points.begin(), person_points.end(),
                     [](const MapPoint* a, const MapPoint* b) { return phase_rank(a->phase) < phase_rank(b->phase); });
    out += "<polyline points=\"";
    for (std::size_t i = 0; i < person_points.size(); ++i) {
      if (i > 0) out += ' ';
      append_xy(out, project(projection, *person_points[i]));
    }
    out += R"(" fill="none" stroke="#5a4a2f" stroke-width="0.3" opacity="0.5"/>)";
    for (std::size_t i = 0; i + 1 < person_points.size(); ++i) {
      const MapPoint& p = *person_points[i];
      const MapPoint& q = *person_points[i + 1];
      const Projected from = project(projection, p);
      const Projected to = project(projection, q);
      const PathSegment segment{from.first, from.second, to.first, to.second};
      steps.list.push_back(segment);
      const std::string p_key = coordinate_key(p, ',');
      const std::string q_key = coordinate_key(q, ',');
      // try_emplace keeps the first segment for a key, so a step made by many persons gets one
      // arrow, while steps.list above receives every copy.
      steps.by_key.try_emplace(p_key + '>' + q_key, StepEntry{segment, q_key + '>' + p_key});
    }
  }
  return steps;
}

// A small triangle on each distinct step, pointing where the life went; a step
// also travelled the other way gets its arrow off-centre so both show.
void draw_arrows(const Steps& steps, std::string& out) {
  for (const auto& [key, entry] : steps.by_key) {
    // A step between two points with the same key is its own reverse; the first test keeps it from
    // counting as two-way.
    const bool two_way = entry.reverse_key != key && steps.by_key.contains(entry.reverse_key);
    const float t = two_way ? 0.3f : 0.5f;
    const PathSegment& s = entry.segment;
    const float dx = s.x2 - s.x1;
    const float dy = s.y2 - s.y1;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Too short to carry an arrow; this also keeps a zero length out of the divisions below.
    if (len < 4.0f) continue;
    const float ux = dx / len;
    const float uy = dy / len;
    const float mx = s.x1 + t * dx;
    const float my = s.y1 + t * dy;
    // The tip lies 1 unit ahead of the chosen point and the base 1 unit behind it, 0.75 to either
    // side: a triangle 2 long and 1.5 wide.
    const float bx = mx - ux;
    const float by = my - uy;
    out += "<path d=\"M";
    append_xy(out, {mx + ux, my + uy});
    out += " L";
    append_xy(out, {bx - 0.75f * uy, by + 0.75f * ux});
    out += " L";
    append_xy(out, {bx + 0.75f * uy, by - 0.75f * ux});
    out += R"( Z" fill="#5a4a2f" opacity="0.7"/>)";
  }
}

void append_circle_start(std::string& out, Projected centre, float radius) {
  out += "<circle cx=\"";
  base::append_fixed(out, centre.first, 2);
  out += "\" cy=\"";
  base::append_fixed(out, centre.second, 2);
  out += "\" r=\"";
  base::append_fixed(out, radius, 2);
  out += '"';
}

// A disc divided clockwise from the top, one slice per phase present.
void draw_slices(const std::vector<std::pair<std::string_view, std::size_t>>& kept, std::size_t n, Projected centre,
                 float radius, std::string& out) {
  const auto [x, y] = centre;
  // Minus a quarter turn is the top of the disc, and because y grows downwards, increasing angles
  // run clockwise.
  float a = -1.5707964f;
  for (const auto& [phase, count] : kept) {
    // With 1 point of 4, the first slice spans 1.57 radians, from -1.57 to 0: from the top to the
    // right-hand side.
    const float a2 = static_cast<float>(count) * 6.2831855f / static_cast<float>(n) + a;
    out += "<path d=\"M";
    append_xy(out, centre);
    out += " L";
    append_xy(out, {x + radius * std::cos(a), y + radius * std::sin(a)});
    out += " A";
    base::append_fixed(out, radius, 2);
    out += ',';
    base::append_fixed(out, radius, 2);
    // The large-arc flag is needed beyond half a turn: 3 points of 4 span 4.71 radians, and
    // without it the arc would take the short way round.
    out += a2 - a > 3.1415927f ? " 0 1 1 " : " 0 0 1 ";
    append_xy(out, {x + radius * std::cos(a2), y + radius * std::sin(a2)});
    out += R"( Z" fill=")";
    out += phase_colour(phase);
    out += R"(" opacity="0.9"/>)";
    a = a2;
  }
  append_circle_start(out, centre, radius);
  out += R"( fill="none" stroke="#fff" stroke-width="0.3"/>)";
}

// One marker per place (coordinates to three decimals), in key order.
[[nodiscard]] std::vector<PlaceMarker> draw_markers(const std::vector<MapPoint>& points,
                                                    const MapProjection& projection, std::string& out) {
  std::map<std::string, std::vector<const MapPoint*>> places;
  for (const MapPoint& point : points) places[coordinate_key(point, '|')].push_back(&point);

  std::vector<PlaceMarker> markers;
  markers.reserve(places.size());
  for (const auto& [key, place_points] : places) {
    const std::size_t n = place_points.size();
    const Projected centre = project(projection, *place_points.front());
    // The square root tempers the growth: 1 point gives 1.8, 4 give 2.4 and 9 give 3.0.
    const float radius = std::sqrt(static_cast<float>(n)) * 0.6f + 1.2f;
    std::vector<std::pair<std::string_view, std::size_t>> kept;
    // Counting in the order of LIFE_PHASES gives the slices the same sequence on every disc.
    for (std::string_view phase : LIFE_PHASES) {
      const auto count = static_cast<std::size_t>(std::count_if(
          place_points.begin(), place_points.end(), [&](const MapPoint* point) { return point->phase == phase; }));
      if (count != 0) kept.emplace_back(phase, count);
    }
    // A single phase needs a plain circle: a full-turn slice would start and end its arc at the
    // same point, and SVG leaves such an arc out.
    if (kept.size() >= 2) {
      draw_slices(kept, n, centre, radius, out);
    } else {
      append_circle_start(out, centre, radius);
      out += " fill=\"";
      out += phase_colour(place_points.front()->phase);
      out += R"(" stroke="#fff" stroke-width="0.3" opacity="0.9"/>)";
    }
    markers.push_back({place_points.front()->name, n, centre.first, centre.second, radius});
  }
  return markers;
}

// Boxes overlap only when each reaches strictly into the other.
[[nodiscard]] bool overlaps(const Box& a, const Box& b) {
  return b.right > a.left && a.right > b.left && b.bottom > a.top && a.bottom > b.top;
}

}  // namespace

bool segment_meets_box(float x1, float y1, float x2, float y2, float left, float top, float right, float bottom) {
  // Liang–Barsky: clip the parameter range 0..1 against each edge, edges
  // included; the segment meets the box while the range stays non-empty.
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  // For each edge, p tells how the segment moves against it and q how far the start lies inside
  // it, negative when outside. From (0, 0) to (10, 0) against a box from x 4 to 6 and y -1 to 1,
  // the left edge raises t0 to 0.4 and the right edge lowers t1 to 0.6, so they meet.
  const std::array<float, 4> p = {-dx, dx, -dy, dy};
  const std::array<float, 4> q = {x1 - left, right - x1, y1 - top, bottom - y1};
  float t0 = 0;
  float t1 = 1;
  for (std::size_t i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to this edge and outside it
      continue;
    }
    const float r = q[i] / p[i];
    // Negative p means the segment is entering across this edge, which can only raise the start of
    // the range; positive p means leaving, which can only lower its end.
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return true;
}

namespace {

// `own` is the index of the label's own marker, which is not tested. A null `steps` leaves the
// paths out of the test.
[[nodiscard]] bool free_of(const Box& box, std::size_t own, const std::vector<Box>& marker_boxes,
                           const std::vector<PlacedLabel>& placed, const std::vector<PathSegment>* steps) {
  for (const PlacedLabel& label : placed) {
    if (overlaps(box, label.box)) return false;
  }
  for (std::size_t i = 0; i < marker_boxes.size(); ++i) {
    if (i != own && overlaps(box, marker_boxes[i])) return false;
  }
  if (steps == nullptr) return true;
  return std::none_of(steps->begin(), steps->end(), [&](const PathSegment& s) {
    return segment_meets_box(s.x1, s.y1, s.x2, s.y2, box.left, box.top, box.right, box.bottom);
  });
}

// Labels of the busiest places first, each on the first side of its disc that
// is clear of other markers, labels and paths; paths give way when no side is
// clear of them.
void draw_labels(const std::vector<PlaceMarker>& markers, const std::vector<PathSegment>& steps, std::string& out) {
  // Kept in the order of `markers`, so that one index serves both lists.
  std::vector<Box> marker_boxes;
  marker_boxes.reserve(markers.size());
  for (const PlaceMarker& m : markers)
    marker_boxes.push_back({m.x - m.radius, m.y - m.radius, m.x + m.radius, m.y + m.radius});
  std::vector<std::size_t> order(markers.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so places with equal counts keep their key order and the same input gives the same
  // labels.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return markers[a].count > markers[b].count; });

  std::vector<PlacedLabel> placed;
  for (std::size_t index : order) {
    const PlaceMarker& m = markers[index];
    if (m.label.empty()) continue;
    // An estimate, as no font is measured: 0.55 of the font size 2.4 per code point, so a name of
    // 9 letters is taken to be 11.88 wide.
    const float w = static_cast<float>(base::count_code_points(m.label)) * 2.4f * 0.55f;
    const float g = m.radius + 0.6f;
    // In order of preference: right, left, above, below. Each box is 2.76 high and starts 0.6
    // outside the disc; the 0.84 lowers the text's baseline from the middle of the box so that the
    // letters look centred.
    const std::array<PlacedLabel, 4> candidates = {{
        {{m.x + g, m.y - 1.38f, m.x + g + w, m.y + 1.38f}, m.label, m.x + g, m.y + 0.84f, "start"},
        {{m.x - g - w, m.y - 1.38f, m.x - g, m.y + 1.38f}, m.label, m.x - g, m.y + 0.84f, "end"},
        {{m.x - w * 0.5f, m.y - g - 2.76f, m.x + w * 0.5f, m.y - g}, m.label, m.x, m.y - g - 1.38f + 0.84f, "middle"},
        {{m.x - w * 0.5f, m.y + g, m.x + w * 0.5f, m.y + g + 2.76f}, m.label, m.x, m.y + g + 1.38f + 0.84f, "middle"},
    }};
    std::optional<PlacedLabel> chosen;
    // The first round tests the paths too, the second passes null and ignores them; markers and
    // earlier labels are respected in both.
    for (const std::vector<PathSegment>* tested_steps :
         {&steps, static_cast<const std::vector<PathSegment>*>(nullptr)}) {
      for (const PlacedLabel& candidate : candidates) {
        if (free_of(candidate.box, index, marker_boxes, placed, tested_steps)) {
          chosen = candidate;
          break;
        }
      }
      if (chosen) break;
    }
    // When all four sides are taken in both rounds the name is left out, though the disc stays.
    if (chosen) placed.push_back(*chosen);
  }
  for (const PlacedLabel& label : placed) {
    out += "<text x=\"";
    base::append_fixed(out, label.x, 2);
    out += "\" y=\"";
    base::append_fixed(out, label.y, 2);
    out += "\" text-anchor=\"";
    out += label.anchor;
    out += R"(" font-size="2.4" fill="#222" stroke="#fff" stroke-width="0.5" paint-order="stroke">)";
    out += base::xml_escape(label.text);
    out += "</text>";
  }
}

}  // namespace

// SVG paints in document order, so the calls also set the layering: discs cover the line ends and
// arrows, and labels come on top.
void draw_map_overlay(const std::vector<MapPoint>& points, const MapProjection& projection, std::string& out) {
  const Steps steps = draw_paths(points, projection, out);
  draw_arrows(steps, out);
  const std::vector<PlaceMarker> markers = draw_markers(points, projection, out);
  draw_labels(markers, steps.list, out);
}

}  // namespace virelda::places
