#pragma once
// How two persons are related by blood: their nearest common ancestor, found
// by walking up from each of them, breadth first, through every FAMC family's
// HUSB and WIFE.
//
// The walks have no depth limit and no recursion: a line of many thousand
// generations costs one queue entry per parent link, and a person who appears
// among their own ancestors is expanded once, so a loop in the data ends the
// walk. Relations by marriage are not followed.
//
// Xrefs are kept as views into the tree that the record index borrows (the
// start person of a walk as the view it was given), so the tree, and the
// start xref, must outlive the maps and lines made from them.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/json_args.hpp"
#include "app/tree_view.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::letters {

// One person reached by an ancestor walk.
struct AncestorInfo {
  std::uint64_t generation = 0;           // parent steps from the start person
  std::optional<std::string_view> child;  // whom the walk came through first; none for the start person

  friend bool operator==(const AncestorInfo&, const AncestorInfo&) = default;
};

// The start person (generation 0) and every ancestor, each once, with the
// fewest parent steps; following `child` leads back to the start person.
using AncestorMap = std::unordered_map<std::string_view, AncestorInfo>;

struct Relationship {
  app::TreePerson a;
  app::TreePerson b;
  app::TreePerson ancestor;               // may be a or b itself
  std::optional<app::TreePerson> spouse;  // a co-parent of the ancestor at the same two generations
  std::vector<app::TreePerson> line_a;    // the ancestor's child first, a last; empty when a is the ancestor
  std::vector<app::TreePerson> line_b;
  std::uint64_t gen_a = 0;
  std::uint64_t gen_b = 0;
  std::uint64_t others = 0;  // further common ancestors at the same summed distance
};

void to_json(app::json& j, const Relationship& relationship);

// The parents of a person: for each FAMC line in order whose value names a
// FAM, the value of its first HUSB line, then of its first WIFE line (an empty
// text for such a line without a value). Empty when the xref names no INDI.
// A parent needs no record of its own.
[[nodiscard]] std::vector<std::string_view> parents_of(const gedcom::RecordIndex& records, std::string_view xref);

// The ancestor map of the person `xref`, walked breadth first: the start
// person's parents first, each person's parents in parents_of order.
[[nodiscard]] AncestorMap ancestor_map(const gedcom::RecordIndex& records, std::string_view xref);

// The line from the ancestor's child down to the map's start person, who is
// its last entry; empty when the ancestor is the start person or not in the
// map.
[[nodiscard]] std::vector<std::string_view> line_from_ancestor(const AncestorMap& map, std::string_view ancestor);

// How `a` and `b` are related through the nearest of their common ancestors:
// the smallest sum of the two generations, then the more even split (2 and 2
// before 1 and 3), then the xref first in byte order (@I10@ before @I2@).
// Nothing when they share no ancestor; "persoon
// niet gevonden" when `a` (looked up first) or `b` is no INDI, or when the
// nearest common ancestor is a HUSB or WIFE value that names no INDI.
[[nodiscard]] std::expected<std::optional<Relationship>, std::string> find_relationship(
    const store::Project& project, const gedcom::RecordIndex& records, std::string_view a, std::string_view b);

}  // namespace virelda::letters
