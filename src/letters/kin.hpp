#pragma once
// How two persons are related by blood: their nearest common ancestor, found
// by walking up from each of them through every parent family
// (gedcom::walk_relatives with Kin::Parents). Relations by marriage are not
// followed.
//
// Xrefs are kept as views into the tree that the record index borrows (the
// start person of a walk as the view it was given), so the tree, and the
// start xrefs, must outlive the walks and lines made from them.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "app/tree_view.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::letters {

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

// How `a` and `b` are related through the nearest of their common ancestors:
// the smallest sum of the two generations, then the more even split (2 and 2
// before 1 and 3), then the xref first in byte order (@I10@ before @I2@).
// Nothing when they share no ancestor; "persoon
// niet gevonden" when `a` (looked up first) or `b` is no INDI, or when the
// nearest common ancestor is a HUSB or WIFE value that names no INDI.
[[nodiscard]] std::expected<std::optional<Relationship>, std::string> find_relationship(
    const store::Project& project, const gedcom::RecordIndex& records, std::string_view a, std::string_view b);

}  // namespace virelda::letters
