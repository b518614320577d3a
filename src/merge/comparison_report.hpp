#pragma once
// The comparison report: a plain-text overview of a prepared merge that the
// user can keep without applying anything. It names both files, sums up the
// counters, lists what differs section by section, and lands in the folder of
// the tree file as "vergelijking-{time}.txt".

#include <expected>
#include <string>
#include <vector>

#include "merge/merge_session.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// One line per undecided person, in row order: the label, the number of
// candidates and their labels.
[[nodiscard]] std::vector<std::string> uncertain_lines(const MergeFindings& findings);
// One line per kind of record the merge leaves: count, tag and what it is.
[[nodiscard]] std::vector<std::string> dropped_lines(const MergeFindings& findings);
// One entry per matched person with a change, in row order, so the section
// counts the persons the summary counts: the label, then a line for each
// change in order with the change, its kind in words, my value ("(leeg)"
// without one) and the other file's.
[[nodiscard]] std::vector<std::string> difference_lines(const MergeFindings& findings);

// The whole report; the lists come in the order of the findings.
[[nodiscard]] std::string comparison_report_text(const store::Project& tree, const MergeFindings& findings);

// Writes the report whole (or not at all) beside the tree file, or in the
// current folder for a tree without one, replacing a report of the same
// second. Answers the file's path, or "verslag: " and the system's text.
// Neither the tree nor the session changes.
[[nodiscard]] std::expected<std::string, std::string> write_comparison_report(const store::Project& tree,
                                                                              const MergeSession& session);

}  // namespace virelda::merge
