#include "pdf/box_chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "pdf/svg_append.hpp"
#include "places/report_map.hpp"

namespace virelda::pdf {

namespace {

constexpr std::string_view kLine = R"(" fill="none" stroke="#888" stroke-width="0.3"/>)";
constexpr float kPhotoHeight = kBoxHeight - 2;
constexpr float kPhotoWidth = kPhotoHeight * 0.8F;
constexpr float kRailDrop = 5.5F;

std::size_t partner_count(const ChartNode& node) {
  return static_cast<std::size_t>(
      std::ranges::count_if(node.families, [](const ChartFamily& family) { return family.partner.has_value(); }));
}

}  // namespace

float chart_subtree_width(const ChartNode& node) {
  if (node.families.empty()) return 1;
  float sum = 0;
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) sum += chart_subtree_width(child);
  }
  return std::max(static_cast<float>(partner_count(node) + 1), sum);
}

std::uint32_t chart_levels(const ChartNode& node) {
  std::uint32_t below = 0;
  for (const ChartFamily& family : node.families) {
    for (const ChartNode& child : family.children) below = std::max(below, chart_levels(child));
  }
  return below + 1;
}

void write_person_box(ChartDrawing& drawing, const ChartPerson& person, float x, float y, float width,
                      std::string_view label) {
  ++drawing.boxes;
  const std::string n = std::to_string(drawing.boxes);
  std::string& out = drawing.svg;
  append_svg(out, R"(<rect x=")", x, R"(" y=")", y, R"(" width=")", width, R"(" height=")", kBoxHeight,
             R"(" rx="1" fill="#f7f4ee" stroke="#555" stroke-width="0.3"/>)");
  float tx = x + 1.5F;
  if (person.photo) {
    const float px = x + 1;
    const float py = y + 1;
    const auto frame = [&] {
      append_svg(out, R"( x=")", px, R"(" y=")", py, R"(" width=")", kPhotoWidth, R"(" height=")", kPhotoHeight, "\"");
    };
    append_svg(out, R"(<clipPath id="c)", n, R"("><rect)");
    frame();
    append_svg(out, R"( rx="0.8"/></clipPath><image href=")", *person.photo, "\"");
    frame();
    append_svg(out, R"( preserveAspectRatio="xMidYMid slice" clip-path="url(#c)", n, R"x()"/>)x");
    tx = (x + 1.5F) + (1 + kPhotoWidth);
  }
  append_svg(out, R"(<text x=")", tx, R"(" y=")", y + 4, R"(" font-size="2.6" font-weight="bold">)",
             places::xml_escape(base::to_upper(person.surname)), R"(</text><text x=")", tx, R"(" y=")", y + 7.5F,
             R"(" font-size="2.4">)", places::xml_escape(person.given), R"(</text><text x=")", tx, R"(" y=")", y + 11,
             R"(" font-size="2.2" fill="#444">)", life_years_label(person), R"(</text><text x=")", tx, R"(" y=")",
             y + 14, R"(" font-size="1.8" fill="#999">)", places::xml_escape(label), "</text>");
}

void write_tree_chart(ChartDrawing& drawing, const ChartNode& node, float x, float pitch, float width) {
  const float w_n = chart_subtree_width(node);
  const float y = static_cast<float>(node.depth) * kBoxRowPitch + 2;
  const auto p = static_cast<float>(partner_count(node));
  const float left = (w_n * pitch - (p + 1) * pitch) * 0.5F + x;
  write_person_box(drawing, node.person, left + 2, y, width, node.number);

  float slot = left + pitch;
  for (const ChartFamily& family : node.families) {
    float drop = left + width * 0.5F + 2;
    if (family.partner) {
      write_person_box(drawing, *family.partner, slot + 2, y, width, "");
      append_svg(drawing.svg, R"(<text x=")", slot - 1.5F, R"(" y=")", y + kBoxHeight + 3,
                 R"(" font-size="2.2" fill="#444">∞ )", places::xml_escape(family.marriage), "</text>");
      append_svg(drawing.svg, R"(<path d="M)", slot, " ", y + 8, " H", slot + 2, kLine);
      drop = slot;
      slot += pitch;
    }

    const float x0 = x;
    float spans = 0;
    std::vector<float> line_points;
    line_points.reserve(family.children.size());
    for (const ChartNode& child : family.children) {
      const float w_c = chart_subtree_width(child);
      write_tree_chart(drawing, child, x, pitch, width);
      line_points.push_back((w_c * pitch) * 0.5F + x + 2 + width * 0.5F - pitch * 0.5F + (pitch - width - 4) * 0.5F);
      x += w_c * pitch;
      spans += w_c * pitch;
    }
    if (!line_points.empty()) {
      const float yb = y + kBoxHeight;
      const float yr = yb + kRailDrop;
      append_svg(drawing.svg, R"(<path d="M)", drop, " ", yb, " V", yr, kLine);
      append_svg(drawing.svg, R"(<path d="M)", std::min(line_points.front(), drop), " ", yr, " H",
                 std::max(line_points.back(), drop), kLine);
      for (const float cx : line_points) {
        append_svg(drawing.svg, R"(<path d="M)", cx, " ", yr, " V", y + kBoxRowPitch + 2, kLine);
      }
    }
    x = x0 + spans;
  }
}

ChartDrawing draw_ancestor_boxes(const AncestorTable& ancestors, std::uint32_t generations, bool photos) {
  const float width = photos ? 52 : 44;
  const float pitch = width + 8;
  const std::uint32_t columns = std::max<std::uint32_t>(generations, 1);
  ChartDrawing drawing;
  drawing.width = static_cast<float>(columns) * pitch;
  drawing.height = std::max(19 * std::exp2(static_cast<float>(columns - 1)), kPageViewHeight);
  const auto left_edge = [&](std::uint32_t n) { return static_cast<float>(kekule_generation(n)) * pitch + 2; };
  const auto centre_line = [&](std::uint32_t n) {
    const std::uint32_t g = kekule_generation(n);
    const float share = std::exp2(static_cast<float>(g));
    return (static_cast<float>(n - (std::uint32_t{1} << g)) + 0.5F) * drawing.height / share;
  };
  for (const auto& [n, person] : ancestors) {
    const float x1 = left_edge(n) + width;
    const float y1 = centre_line(n);
    for (const std::uint64_t parent : {std::uint64_t{n} * 2, std::uint64_t{n} * 2 + 1}) {
      if (parent > UINT32_MAX) break;
      const auto p = static_cast<std::uint32_t>(parent);
      if (!ancestors.contains(p)) continue;
      append_svg(drawing.svg, R"(<path d="M)", x1, " ", y1, " H", x1 + 4, " V", centre_line(p), " H", left_edge(p),
                 kLine);
    }
  }
  for (const auto& [n, person] : ancestors) {
    write_person_box(drawing, person, left_edge(n), centre_line(n) - 8, width, std::to_string(n));
  }
  return drawing;
}

ChartDrawing draw_descendant_boxes(const ChartNode& root, bool photos) {
  const float width = photos ? 52 : 44;
  const float pitch = width + 6;
  const float content_width = chart_subtree_width(root) * pitch + 4;
  const float content_height = kBoxRowPitch * static_cast<float>(chart_levels(root)) + 4;
  ChartDrawing drawing;
  drawing.width = std::max(content_width, kPageViewWidth);
  drawing.height = std::max(content_height, kPageViewHeight);
  write_tree_chart(drawing, root, std::max((drawing.width - content_width) * 0.5F, 0.0F), pitch, width);
  return drawing;
}

}  // namespace virelda::pdf
