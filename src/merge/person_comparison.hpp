#pragma once
// What taking a matched person of the other file over would change in mine:
// the name, the sex, birth, christening, death and burial with their date and
// place, the occupation, the residence of each life phase, a _UID, the notes
// and the source citations, each field at most one change, in that order. The
// comparison reads both trees and changes neither.

#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_side_tables.hpp"
#include "merge/merge_stats.hpp"

namespace virelda::merge {

// The source-citation changes of a matched pair: one per citation of the
// incoming person that mine lacks, counted in `stats.additions` and kept in
// `side_tables.citations`. Handed in so the citation comparison stays in its
// own module; the arguments are the person id, my records, my INDI record, the
// incoming records, the incoming INDI record's lines, the counters and the
// side tables.
using CitationComparison = std::function<std::vector<MergeChange>(
    std::string_view person_id, const std::vector<gedcom::Record>& my_records, const gedcom::Node& mine,
    const std::vector<gedcom::Record>& incoming_records, std::span<const gedcom::Node> their_lines, MergeStats& stats,
    MergeSideTables& side_tables)>;

// What one comparison adds to the run besides its changes.
struct ComparisonRun {
  MergeStats& stats;
  MergeSideTables& side_tables;
  // The trimmed incoming places of matched persons that are not the same
  // place as mine; the run lists those my tree does not know elsewhere.
  std::set<std::string>& new_places;
  // Empty: no citation is compared.
  CitationComparison compare_citations;
};

// The changes for the incoming person `theirs` matched to my person `mine`,
// every id beginning with "{person_id}|". Counts the _UID and note additions
// (compare_value and the citation comparison count their own), keeps the full
// text of every proposed note in `run.side_tables.notes` under its change id,
// and adds the differing incoming places to `run.new_places`.
[[nodiscard]] std::vector<MergeChange> compare_matched_person(std::string_view person_id,
                                                              const std::vector<gedcom::Record>& my_records,
                                                              const gedcom::Node& mine,
                                                              const std::vector<gedcom::Record>& incoming_records,
                                                              const gedcom::Node& theirs, ComparisonRun& run);

}  // namespace virelda::merge
