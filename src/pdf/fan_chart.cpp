/*
 * Draws the two fans as SVG text appended to the svg of a ChartDrawing. draw_ancestor_fan computes
 * each sector straight from a person's Kekule number, while draw_descendant_fan walks the tree
 * through write_fan_chart and divides each parent's angle among its children. Both fix the size of
 * the square first, then draw the centre disc with write_box_lines and each sector with
 * write_fan_segment, which also chooses the size, direction and number of its text lines. Angles
 * are in degrees throughout and turn to radians only where a sine, a cosine or an arc length is
 * needed.
 */
#include "pdf/fan_chart.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "base/angles.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "pdf/svg_append.hpp"
#include "pdf/text_width.hpp"
#include "places/report_map.hpp"

namespace virelda::pdf {

namespace {

// Hues in degrees for hsl(). fan_hue wraps around, so a ninth child of the root gets 210 again.
constexpr std::array<float, 8> kPalette = {210, 140, 28, 285, 0, 180, 55, 320};
constexpr float kMinFontSize = 1.3F;
constexpr float kMaxFontSize = 2.4F;
constexpr float kLineHeight = 1.15F;  // of the font size
constexpr float kCentreWidth = 42;    // the room of a line in the centre disc

struct Point {
  float x;
  float y;
};

// SVG's y axis points down, so a growing angle turns clockwise: -90 degrees gives (cx, cy -
// radius), straight up.
Point on_circle(float cx, float cy, float degrees, float radius) {
  const float radians = degrees * base::kRadiansPerDegree;
  return {cx + std::cos(radians) * radius, cy + std::sin(radians) * radius};
}

std::string fixed(float value, int decimals) { return places::fixed_text(value, decimals); }

// The first given name, with the suffix that tells a son from his father.
std::string short_given(const ChartPerson& person) {
  std::string text = first_word(person.given);
  if (!person.suffix.empty()) text += text.empty() ? person.suffix : " " + person.suffix;
  return text;
}

// The pointers lead into the node's own families, so the tree must stay unchanged while they are
// in use. The order, family by family, fixes both the angles and the hues of the root's children.
std::vector<const ChartNode*> children_of(const ChartNode& node) {
  std::vector<const ChartNode*> children;
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) children.push_back(&child);
  }
  return children;
}

// An arc between identical points draws nothing, so a sector of the whole
// circle is two circles, each of two half arcs, the inner one turning the
// other way: the ring between them is filled and both edges are stroked.
void append_full_ring(std::string& out, float cx, float cy, float a0, float r_in, float r_out) {
  const Point outer_start = on_circle(cx, cy, a0, r_out);
  const Point outer_half = on_circle(cx, cy, a0 + 180, r_out);
  const Point inner_start = on_circle(cx, cy, a0, r_in);
  const Point inner_half = on_circle(cx, cy, a0 + 180, r_in);
  append_svg(out, "M", outer_start.x, " ", outer_start.y);
  for (const Point& to : {outer_half, outer_start})
    append_svg(out, " A", r_out, " ", r_out, " 0 0 1 ", to.x, " ", to.y);
  append_svg(out, " Z M", inner_start.x, " ", inner_start.y);
  for (const Point& to : {inner_half, inner_start}) append_svg(out, " A", r_in, " ", r_in, " 0 0 0 ", to.x, " ", to.y);
  out += " Z";
}

// The path runs clockwise along the inner edge (sweep 1), straight out, and back along the outer
// edge (sweep 0).
void append_sector(std::string& out, float cx, float cy, float a0, float a1, float r_in, float r_out) {
  const Point p1 = on_circle(cx, cy, a0, r_in);
  const Point p2 = on_circle(cx, cy, a1, r_in);
  const Point p3 = on_circle(cx, cy, a1, r_out);
  const Point p4 = on_circle(cx, cy, a0, r_out);
  // Two points on a circle leave a short and a long arc to choose from. A sector of 270 degrees
  // needs the flag 1, or the short arc of 90 would be drawn.
  const std::string_view large = a1 - a0 > 180 ? "1" : "0";
  append_svg(out, "M", p1.x, " ", p1.y, " A", r_in, " ", r_in, " 0 ", large, " 1 ", p2.x, " ", p2.y, " L", p3.x, " ",
             p3.y, " A", r_out, " ", r_out, " 0 ", large, " 0 ", p4.x, " ", p4.y, " Z");
}

}  // namespace

// Separators in a row give empty pieces, which are skipped: ", Anna Maria" gives "Anna". At the
// last piece end is the text's size, so start passes it and the loop ends.
std::string first_word(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(" ,", start), text.size());
    const std::string_view piece = gedcom::trim_unicode(text.substr(start, end - start));
    if (!piece.empty()) return std::string(piece);
    start = end + 1;
  }
  return {};
}

// Lengths count code points, not bytes, so no character is cut in half: "Johannes" with n = 5
// becomes "Joha…". The test for 0 keeps n - 1 from wrapping.
std::string truncate_with_ellipsis(std::string_view text, std::size_t n) {
  if (base::count_code_points(text) <= n) return std::string(text);
  if (n == 0) return {};
  return std::string(base::first_code_points(text, n - 1)) + "…";
}

std::optional<std::string> couple_label(const std::vector<ChartFamily>& families) {
  std::optional<std::string> label;
  for (const ChartFamily& family : families) {
    if (!family.partner) continue;
    // The separator is added only once a label exists, so families without a partner leave no
    // stray " / ".
    label = label ? *label + " / " : std::string();
    *label += base::to_upper(family.partner->surname) + " " + first_word(family.partner->given);
  }
  return label;
}

float fan_leaf_count(const ChartNode& node) {
  if (node.families.empty()) return 1;
  float sum = 0;
  for (const ChartNode* child : children_of(node)) sum += fan_leaf_count(*child);
  // A couple without children sums to 0 but still needs an angle of its own, and callers divide by
  // these counts.
  return std::max(sum, 1.0F);
}

std::uint32_t chart_depth(const ChartNode& node) {
  const std::vector<const ChartNode*> children = children_of(node);
  if (children.empty()) return 0;
  std::uint32_t deepest = 0;
  for (const ChartNode* child : children) deepest = std::max(deepest, chart_depth(*child));
  return deepest + 1;
}

std::string ring_colour(float hue, std::uint32_t ring) {
  // Signed, because 60 - 5 * g falls below 0 from ring 13 on and would wrap if unsigned. Ring 1
  // gives 55% and 68%; the lightness stops at 90% in ring 5 and the saturation at 30% in ring 6.
  const std::int64_t g = ring;
  const std::int64_t saturation = std::max<std::int64_t>(60 - 5 * g, 30);
  const std::int64_t lightness = std::min<std::int64_t>(62 + 6 * g, 90);
  return "hsl(" + fixed(hue, 0) + " " + std::to_string(saturation) + "% " + std::to_string(lightness) + "%)";
}

float fan_hue(std::size_t k) { return kPalette.at(k % kPalette.size()); }

void write_box_lines(ChartDrawing& drawing, float cx, float cy, const ChartPerson& person,
                     const std::optional<std::string>& label) {
  std::string& out = drawing.svg;
  append_svg(out, R"(<circle cx=")", cx, R"(" cy=")", cy, R"(" r=")", kFanRing,
             R"(" fill="#f7f4ee" stroke="#555" stroke-width="0.3"/><g text-anchor="middle"><text x=")", cx, R"(" y=")",
             cy - 2.5F, R"(" font-size="2.8" font-weight="bold">)",
             places::xml_escape(fit_text(base::to_upper(person.surname), kCentreWidth, 2.8F, Weight::Bold)),
             R"(</text><text x=")", cx, R"(" y=")", cy + 1.3F, R"(" font-size="2.5">)",
             places::xml_escape(fit_text(short_given(person), kCentreWidth, 2.5F, Weight::Regular)),
             R"(</text><text x=")", cx, R"(" y=")", cy + 5, R"(" font-size="2.1" fill="#444">)",
             life_years_label(person), "</text>");
  // The group stays open until here so that the label is centred like the other lines. Its width
  // is 3 less because the "∞ " is written outside the fitted text.
  if (label) {
    append_svg(out, R"(<text x=")", cx, R"(" y=")", cy + 8.5F, R"(" font-size="2.0" fill="#444">∞ )",
               places::xml_escape(fit_text(*label, kCentreWidth - 3, 2.0F, Weight::Regular)), "</text>");
  }
  out += "</g>";
}

void write_fan_segment(ChartDrawing& drawing, float cx, float cy, std::uint32_t ring, float a0, float a1,
                       const ChartPerson& person, float hue, const std::optional<std::string>& label) {
  std::string& out = drawing.svg;
  // Ring 1 spans the radii 24 to 48 and ring 2 those from 48 to 72. The subtraction is unsigned,
  // so ring 0 would wrap; write_fan_chart never passes it.
  const float r_in = static_cast<float>(ring - 1) * kFanRing + kFanRing;
  const float r_out = kFanRing + r_in;

  out += R"(<path d=")";
  // Reached when the root has a single child, which takes the whole circle, and again below it for
  // as long as each node has one child.
  if (a1 - a0 >= 360) {
    append_full_ring(out, cx, cy, a0, r_in, r_out);
  } else {
    append_sector(out, cx, cy, a0, a1, r_in, r_out);
  }
  append_svg(out, R"(" fill=")", ring_colour(hue, ring), R"(" stroke="#555" stroke-width="0.25"/>)");

  const float m = (a0 + a1) * 0.5F;
  const float rm = (r_in + r_out) * 0.5F;
  const Point anchor = on_circle(cx, cy, m, rm);
  const float radians = (a1 - a0) * base::kRadiansPerDegree;
  // The arc length at the ring's middle radius. In ring 1, where rm is 36, the limit of 27.6 is
  // passed by a sector wider than about 44 degrees.
  const float arc = radians * rm;
  // fmod keeps the sign of m, so a negative angle is lifted into 0 to 360 before the tests below.
  float t = std::fmod(m, 360.0F);
  if (t < 0) t += 360;
  // Across the ring in a wide sector, along the radius in a narrow one.
  const bool across_ring = arc > kFanRing * 1.15F;
  // Keeps text from standing on its head. A wide sector straight down (m = 90) turns by 0, as does
  // one straight up (m = -90, t = 270); a narrow one at the left (m = 180) turns by 360.
  const float turn = across_ring ? (t > 0 && t < 180 ? m - 90 : m + 90) : (t > 90 && t < 270 ? m + 180 : m);
  // The room across the lines: the ring's width, or the sector's width at
  // its inner edge, where it is narrowest.
  const float across = across_ring ? kFanRing * 0.9F : std::min(radians, 3.0F) * r_in * 0.9F;

  std::vector<std::pair<std::string, Weight>> lines = {{base::to_upper(person.surname), Weight::Bold},
                                                       {short_given(person), Weight::Regular}};
  if (label) lines.emplace_back("∞ " + *label, Weight::Regular);
  // As large as the lines fit across; lines that do not fit even at the
  // smallest size are left out from the last, and a sector too narrow for
  // one line stays without text.
  float fs = 0;
  // With 3 units across, three lines would get 0.8 and two 1.15, both below 1.3, while one gets
  // 2.07 and stays. The label goes first, then the given name, and the surname last.
  while (!lines.empty()) {
    const auto n = static_cast<float>(lines.size());
    fs = std::min(across / (n * kLineHeight + 0.3F), kMaxFontSize);
    if (fs >= kMinFontSize) break;
    lines.pop_back();
  }
  if (!lines.empty()) {
    const float height = static_cast<float>(lines.size()) * fs * kLineHeight;
    // A straight line across a ring leaves it before the arc does: the room
    // along is the chord that stays inside the ring's outer edge.
    const float outer = rm + height * 0.5F;
    // The comparison also keeps the square root from a negative number. Three lines of 2.4 in ring
    // 1 reach out to 40.14, which leaves a chord of about 52.6.
    const float chord = outer < r_out ? 2 * std::sqrt(r_out * r_out - outer * outer) : 0;
    const float along = across_ring ? std::min(arc * 0.88F, chord * 0.95F) : kFanRing * 0.9F;
    // Smaller, down to the smallest size, for a line that is too long.
    float widest = 0;
    for (const auto& [text, weight] : lines) widest = std::max(widest, text_width(text, fs, weight));
    // A widest line of 60 with 40 along brings 2.4 down to 1.6. Where the size stops at 1.3,
    // fit_text deals with what is still too long.
    if (widest > along) fs = std::max(fs * along / widest, kMinFontSize);
    std::vector<std::pair<std::string, Weight>> fitted;
    for (const auto& [text, weight] : lines) {
      std::string kept = fit_text(text, along, fs, weight);
      if (!kept.empty()) fitted.emplace_back(std::move(kept), weight);
    }
    lines = std::move(fitted);
  }
  if (lines.empty()) return;

  // Counted again, since fitting may have dropped lines and the rest must be centred anew.
  const auto n = static_cast<float>(lines.size());
  append_svg(out, R"(<g transform="translate()", anchor.x, " ", anchor.y, ") rotate(", turn,
             R"lit()" text-anchor="middle" font-size=")lit", fixed(fs, 2), R"(">)");
  for (std::size_t j = 0; j < lines.size(); ++j) {
    // Baselines relative to the anchor, the 0.35 lowering each one so that the letters sit around
    // the middle. Three lines of size 2 lie at -1.6, 0.7 and 3.0.
    const float ty = fs * 0.35F + (static_cast<float>(j) - (n - 1) * 0.5F) * fs * kLineHeight;
    append_svg(out, R"(<text y=")", fixed(ty, 2), "\"", lines[j].second == Weight::Bold ? R"( font-weight="bold")" : "",
               ">", places::xml_escape(lines[j].first), "</text>");
  }
  out += "</g>";
}

void write_fan_chart(ChartDrawing& drawing, const ChartNode& node, float cx, float cy, std::uint32_t ring, float a0,
                     float a1, float hue) {
  if (ring != 0) write_fan_segment(drawing, cx, cy, ring, a0, a1, node.person, hue, couple_label(node.families));
  const std::vector<const ChartNode*> children = children_of(node);
  if (children.empty()) return;
  float total = 0;
  for (const ChartNode* child : children) total += fan_leaf_count(*child);
  float a = a0;
  for (std::size_t k = 0; k < children.size(); ++k) {
    // The root's children take their hue by position; deeper nodes inherit it, so a branch keeps
    // one colour.
    const float child_hue = ring != 0 ? hue : fan_hue(k);
    // The total is at least 1, as each child counts at least 1. Children of 1 and 3 leaves under
    // the root get -90 to 0 and 0 to 270.
    const float e = fan_leaf_count(*children[k]) * (a1 - a0) / total + a;
    write_fan_chart(drawing, *children[k], cx, cy, ring + 1, a, e, child_hue);
    a = e;
  }
}

// Halving a Kekule number gives the child of that ancestor, so 22 goes to 11 and then 5, whose hue
// is 140.
float ancestor_hue(std::uint32_t n) {
  while (n > 7) n /= 2;
  constexpr std::array<float, 8> kBranchHues = {210, 210, 210, 28, 210, 140, 28, 285};
  return kBranchHues.at(n);
}

ChartDrawing draw_ancestor_fan(const AncestorTable& ancestors, std::uint32_t generations) {
  // The root's own generation needs no ring: 4 generations give 3 rings and a size of 198. Raising
  // 0 to 1 first keeps the unsigned subtraction from wrapping.
  const auto rings = static_cast<float>(std::max<std::uint32_t>(std::max<std::uint32_t>(generations, 1) - 1, 1));
  const float size = 2 * (kFanRing * rings + kFanRing) + 6;
  ChartDrawing drawing;
  drawing.width = size;
  drawing.height = size;
  const float centre = size / 2;
  if (const auto root = ancestors.find(1); root != ancestors.end()) {
    write_box_lines(drawing, centre, centre, root->second, std::nullopt);
  }
  for (const auto& [n, person] : ancestors) {
    if (n < 2) continue;
    const std::uint32_t g = kekule_generation(n);
    const float span = 360 / std::exp2(static_cast<float>(g));
    // The place within the generation, from 0. Number 5 has g = 2, i = 1 and a span of 90, so its
    // sector runs from -270 to -180, keeping a0 below a1.
    const auto i = static_cast<float>(n - (std::uint32_t{1} << g));
    write_fan_segment(drawing, centre, centre, g, -90 - (i + 1) * span, -90 - i * span, person, ancestor_hue(n),
                      std::nullopt);
  }
  return drawing;
}

ChartDrawing draw_descendant_fan(const ChartNode& root) {
  const auto rings = static_cast<float>(std::max<std::uint32_t>(chart_depth(root), 1));
  const float size = 2 * (kFanRing * rings + kFanRing) + 6;
  ChartDrawing drawing;
  drawing.width = size;
  drawing.height = size;
  const float centre = size / 2;
  write_box_lines(drawing, centre, centre, root.person, couple_label(root.families));
  // The circle starts straight up and closes at 270. The hue 210 is never drawn, as ring 0 has no
  // sector and its children take theirs from the palette.
  write_fan_chart(drawing, root, centre, centre, 0, -90, 270, 210);
  return drawing;
}

}  // namespace virelda::pdf
