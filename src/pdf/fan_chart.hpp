#pragma once
// The radial chart of a report: the root in a disc at the centre and each
// generation in a ring of 24 units around it, one coloured sector per person
// with its text turned to read along the ring or along the radius. In the
// descendant fan a child's share of its parent's angle follows the leaves
// below it, and every sector keeps the hue of the root's child above it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/chart_pages.hpp"
#include "pdf/chart_tree.hpp"

namespace virelda::pdf {

inline constexpr float kFanRing = 24;  // the disc's radius and each ring's width

// The first piece, trimmed, that is not empty when the text is split at
// blanks and commas.
[[nodiscard]] std::string first_word(std::string_view text);
// At most n scalar values: the first n - 1 and "…" when the text is longer.
[[nodiscard]] std::string truncate_with_ellipsis(std::string_view text, std::size_t n);
// "{SURNAME} {first given name}" of each family's partner, joined by " / ";
// nothing when no family has a partner.
[[nodiscard]] std::optional<std::string> couple_label(const std::vector<ChartFamily>& families);
// Leaves below the node, at least 1.
[[nodiscard]] float fan_leaf_count(const ChartNode& node);
// Generations below the node; 0 without children.
[[nodiscard]] std::uint32_t chart_depth(const ChartNode& node);

// "hsl({hue} {saturation}% {lightness}%)", paler for deeper rings.
[[nodiscard]] std::string ring_colour(float hue, std::uint32_t ring);
// The palette entry of the k-th child of the root.
[[nodiscard]] float fan_hue(std::size_t k);

// The centre disc: surname, first given name, years and the partners' label.
void write_box_lines(ChartDrawing& drawing, float cx, float cy, const ChartPerson& person,
                     const std::optional<std::string>& label);
// The sector of ring `ring` (at least 1) from angle a0 to a1 (degrees,
// clockwise from +x, a0 < a1) with its text.
void write_fan_segment(ChartDrawing& drawing, float cx, float cy, std::uint32_t ring, float a0, float a1,
                       const ChartPerson& person, float hue, const std::optional<std::string>& label);
// The node's sector (the root, ring 0, has none) and those of its descendants.
void write_fan_chart(ChartDrawing& drawing, const ChartNode& node, float cx, float cy, std::uint32_t ring, float a0,
                     float a1, float hue);

// The hue of an ancestor's sector: that of the root's parent or grandparent
// (Kekule numbers 2 to 7) the ancestor descends from.
[[nodiscard]] float ancestor_hue(std::uint32_t n);
// The ancestor fan: the root in the disc and generation g in ring g, each
// person's sector 360 / 2^g degrees wide, counter-clockwise from straight up
// in Kekule order. Sized by the generations asked for, at least one ring.
[[nodiscard]] ChartDrawing draw_ancestor_fan(const AncestorTable& ancestors, std::uint32_t generations);

// The descendant fan: a square drawing with a margin of 3 around the outer
// ring, the root's children sharing the circle clockwise from straight up.
[[nodiscard]] ChartDrawing draw_descendant_fan(const ChartNode& root);

}  // namespace virelda::pdf
