#pragma once
// Source citations in a merge: every citation of a record of the other file
// that my counterpart record lacks becomes one change of kind source. A
// citation is known by the fact it hangs under, its source key and its folded
// page (source_keys.hpp), so the same source cited under other xrefs or other
// spellings is not proposed again. The proposed line is kept in the side
// tables for the apply, which attaches it when the change is ticked.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"
#include "merge/merge_change.hpp"
#include "merge/merge_ids.hpp"
#include "merge/merge_side_tables.hpp"
#include "merge/merge_stats.hpp"
#include "merge/source_keys.hpp"

namespace virelda::merge {

// The citations among the direct sub-lines of one record of `records`, in
// order: a SOUR line itself (no fact), and the SOUR lines directly under each
// fact line. NOTE, OBJE, FAMC, FAMS, CHIL, HUSB, WIFE, ASSO and ALIA lines are
// links or remarks rather than facts: their citations are not collected.
// Citations whose source has no key are left out (collect_citation).
[[nodiscard]] std::vector<Citation> collect_citations(const std::vector<gedcom::Record>& records,
                                                      std::span<const gedcom::Node> lines);

// My record an incoming record is compared with, and the records of my tree
// its source pointers resolve in.
struct CitationCounterpart {
  const std::vector<gedcom::Record>& records;
  const gedcom::Node& record;
};

// The citations of the incoming record (its direct sub-lines `incoming_lines`,
// pointers resolved in `incoming_records`) that `mine` lacks; every collected
// citation when there is no counterpart. One change per citation, in the order
// of the incoming lines, the first of equal citations only:
// - id "{owner}|SOUR:{fact}:{fingerprint}", claimed in `ids` so it is unique
//   in the merge; the fingerprint is 12 hexadecimal digits of the source and
//   page keys, so the same files give the same ids again;
// - label by the fact ("Bron bij geboorte", ..., else "Bronvermelding");
// - before empty, after the source's title (or the citation's text) cut to 80
//   characters, with " — " and the page when there is one.
// Each change adds one to `stats.additions` and puts its fact and a copy of
// the incoming SOUR line into `tables.citations` under its id.
[[nodiscard]] std::vector<MergeChange> compare_citations(std::string_view owner,
                                                         const std::optional<CitationCounterpart>& mine,
                                                         const std::vector<gedcom::Record>& incoming_records,
                                                         std::span<const gedcom::Node> incoming_lines,
                                                         MergeStats& stats, MergeSideTables& tables, UniqueIds& ids);

// The text the user knows the source `xref` of `records` by: the trimmed full
// text of its first TITL, else its first ABBR, else its first TEXT, else of the
// first of its NOTE lines with a text (a pointer NOTE stands for the record it
// points to), cut to 80 characters; the xref itself when there is no such
// record or none of these has a text.
[[nodiscard]] std::string source_title(const std::vector<gedcom::Record>& records, std::string_view xref);

}  // namespace virelda::merge
