#pragma once
// The persons of the report's charts as they are read from the tree: one
// person with the texts the charts show, and the descendant tree of numbered
// nodes with their families, partners and children.

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/events.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::pdf {

struct ChartPerson {
  std::string given;
  std::string surname;
  std::string suffix;                // "Jr.", "III": name_suffix
  std::string birth;                 // date_place_text of the first BIRT
  std::string death;                 // of the first DEAT
  std::vector<std::string> notes;    // only when asked for
  std::optional<std::string> photo;  // a thumbnail's data address, only when asked for
  // The photo's FILE value when it names a file outside the tree folder, which
  // no report takes in; only when photos were asked for.
  std::optional<std::string> photo_left_out = std::nullopt;
  // The years of those dates (`date_year`) that boxes and fans show, taken
  // from the dates as stored: the texts above are worded for the reader.
  std::optional<std::int32_t> birth_year{};
  std::optional<std::int32_t> death_year{};
};

struct ChartFamily;

struct ChartNode {
  ChartPerson person;
  std::string number;  // "1" for the root, "{parent}.{i}" below it
  std::vector<ChartFamily> families;
  std::uint32_t depth = 0;
  // The number of the person's own entry when this node reaches him or her
  // along a second line; such a node has no families of its own.
  std::string first;
};

struct ChartFamily {
  std::string xref;
  std::string marriage;
  std::vector<ChartNode> children;
  std::optional<ChartPerson> partner;
};

// The persons of an ancestor chart by their Kekule numbers: the root is 1, the
// father of n is 2n and the mother 2n + 1, so n stands in generation
// floor(log2 n) at index n - 2^generation.
using AncestorTable = std::map<std::uint32_t, ChartPerson>;

[[nodiscard]] inline std::uint32_t kekule_generation(std::uint32_t n) {
  return n == 0 ? 0 : static_cast<std::uint32_t>(std::bit_width(n)) - 1;
}

// How many persons a descendant tree may still take. A tree that reaches the
// limit stops growing there and says so, so that a loop in the data or a
// huge family cannot exhaust memory or the stack.
struct ChartBudget {
  std::uint64_t left = 0;
  bool exhausted = false;
};

// The deepest line a budgeted walk follows. No family has this many
// generations, and the drawings and the tree's destruction recurse once a
// generation, so the walk gives up here, long before the stack.
inline constexpr std::uint32_t kMaxChartDepth = 300;

// The longest side of the photos in boxes, in pixels.
inline constexpr std::uint32_t kChartPhotoSide = 160;

// Nothing when the first record with that xref is missing or not an INDI.
// A photo whose thumbnail cannot be made is left out without an error; so is
// one outside the tree folder, whose value `photo_left_out` keeps.
[[nodiscard]] std::optional<ChartPerson> chart_person(const store::Project& project, std::string_view xref, bool photos,
                                                      bool notes);
// The same with the tree's records looked up in `records`, for a walk that
// meets many persons.
[[nodiscard]] std::optional<ChartPerson> chart_person(const store::Project& project, const gedcom::RecordIndex& records,
                                                      std::string_view xref, bool photos, bool notes);

// The person's descendants, `left` generations deep; a node at the limit has
// no families. A child that resolves to no person takes no number. A person
// reached along several lines (cousins who married) is described once, where
// the fewest generations lead to him or her and, of those, first in the
// order the generations are printed; every other place is a node that names
// that one in `first`, without the branch below. With a budget, each node
// takes one from it, and none is made once it is spent.
[[nodiscard]] std::optional<ChartNode> build_chart_tree(const store::Project& project, std::string_view xref,
                                                        std::string number, std::uint32_t depth, std::uint32_t left,
                                                        bool photos, bool notes, ChartBudget* budget = nullptr);
[[nodiscard]] std::optional<ChartNode> build_chart_tree(const store::Project& project,
                                                        const gedcom::RecordIndex& records, std::string_view xref,
                                                        std::string number, std::uint32_t depth, std::uint32_t left,
                                                        bool photos, bool notes, ChartBudget* budget = nullptr);

// "zie {number}": how a node met again points to the person's own entry.
[[nodiscard]] std::string see_entry(std::string_view number);

// The text of each NOTE line of the person, trimmed, in order; blank ones left
// out. The index finds pointed-to notes without a scan of the tree per note.
[[nodiscard]] std::vector<std::string> notes_of(const gedcom::Document& document, const gedcom::Node& person);
[[nodiscard]] std::vector<std::string> notes_of(const gedcom::RecordIndex& records, const gedcom::Node& person);

// "{date}, {place}", or only the one that is not empty; empty without an event.
// The date is worded for the reader (`gedcom::worded_date`).
[[nodiscard]] std::string date_place_text(const std::optional<gedcom::EventSummary>& event);

// "{birth year} – {death year}", or the birth year alone without a death year.
[[nodiscard]] std::string life_years_label(const ChartPerson& person);

}  // namespace virelda::pdf
