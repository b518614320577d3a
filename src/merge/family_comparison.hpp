#pragma once
// The families of the other file against mine: which of my families each one
// is, through the person matches, and what taking it over would add (the
// family itself, partners, children, marriage and divorce, citations).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_ids.hpp"
#include "merge/merge_side_tables.hpp"
#include "merge/merge_stats.hpp"

namespace virelda::merge {

struct MergeFamily {
  std::string id;
  // The partners' labels joined by " x "; with a partner missing, or with
  // only children, a Dutch template filled with `label_values` when shown.
  std::string label;
  std::optional<std::string> mine;  // my family's xref; none for a family that will be added
  std::vector<MergeChange> changes;
  // The partners a family that will be added gets when it is made.
  std::optional<PersonTarget> husband;
  std::optional<PersonTarget> wife;
  base::TextValues label_values = {};

  friend bool operator==(const MergeFamily&, const MergeFamily&) = default;
};

// The family's label in the user's language of the moment.
[[nodiscard]] std::string shown_label(const MergeFamily& family);

// Keys id, label (worded), mine (null when absent), changes.
void to_json(json& j, const MergeFamily& family);

// What the family comparison reads of the person comparison that ran before.
struct FamilyInputs {
  const PersonTargets& targets;
  // Person id of a person that will be added -> its "__NEW_INDI" change id.
  const TextMap& new_person_changes;
  const TextMap& my_labels;   // my xref -> person label
  const TextMap& new_labels;  // person id of a person that will be added -> label
};

// One item per incoming FAM record, in file order, for the families that
// would change mine; families without a change are left out. Counts
// families_changed and families_new (and, through the value and citation
// comparisons, additions, conflicts and refinements), and fills
// `side.citations`. Family ids ("F:{husband}+{wife}", or "F:kinderen:" and the
// children for a family without partners, each as target_text names it) and
// change ids are claimed in `ids`, so two families with the same partners get
// "#2".
[[nodiscard]] std::vector<MergeFamily> compare_families(const std::vector<gedcom::Record>& my_records,
                                                        const std::vector<gedcom::Record>& incoming_records,
                                                        const FamilyInputs& inputs, MergeStats& stats,
                                                        MergeSideTables& side, UniqueIds& ids);

// How a change names a person it links: the label of a person that will be
// added (by person id), else that person id; the label of my person, else my
// xref.
[[nodiscard]] std::string mapped_label(const PersonTarget& target, const TextMap& my_labels, const TextMap& new_labels);

class FamilyIndex;

// My families, in record order, that hold only one of the two partners,
// `husband` as HUSB without any WIFE line or `wife` as WIFE without any HUSB
// line, and that share a known child or (when `marriage_date` is not blank)
// have the same marriage date. A couple whose other partner my tree never
// linked is found through these.
[[nodiscard]] std::vector<const gedcom::Node*> lone_parent_families(const FamilyIndex& mine, std::string_view husband,
                                                                    std::string_view wife,
                                                                    std::span<const std::string> known_children,
                                                                    std::string_view marriage_date);

}  // namespace virelda::merge
