#pragma once
// The merge report: a plain-text account written beside the tree file at the
// end of every apply, "merge-report-{time stamp}.txt": where the data came
// from, what was taken over line by line, what was left for the user to
// judge, photos that were missing or put beside an existing one, records the
// editor does not keep, new place spellings, and how to undo the merge.

#include <span>
#include <string>
#include <string_view>

#include "merge/merge_apply_result.hpp"
#include "merge/merge_session.hpp"
#include "store/project.hpp"

namespace virelda::merge {

// Appends a line feed, "--- {title} ({number of entries}) ---" and a line
// feed, then each entry on a line of its own. An empty section still shows
// its title.
void append_report_section(std::string& text, std::string_view title, std::span<const std::string> entries);

// The whole report, UTF-8 with line feeds. `taken`: the ids of the changes
// that were carried out; a conflict outside it counts as not taken over, and
// only a better photo version inside it counts as put beside the old one.
[[nodiscard]] std::string merge_report_text(const store::Project& project, const MergeSession& session,
                                            const ChangeIds& taken, const MergeApplyResult& result);

// Writes the report in the folder of the tree file (the current folder for a
// tree without one), replacing a report of the same name, whole or not at
// all. Sets `result.report` to its path; when it cannot be written, appends
// "! verslag niet geschreven: verslag: {error}" to the lines instead, which
// the report itself then does not hold.
void write_merge_report(const store::Project& project, const MergeSession& session, const ChangeIds& taken,
                        MergeApplyResult& result);

}  // namespace virelda::merge
