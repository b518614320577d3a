#pragma once
// The preview of a prepared merge as the merge view receives it: the other
// file's program, character set and version, the counters, one row per person
// of the other file, the families that differ, the records the editor does not
// take over, place spellings the tree does not know, and warnings.

#include <string>

#include "app/json_args.hpp"
#include "merge/merge_session.hpp"

namespace virelda::merge {

// The preview is the record that preparing a merge fills as the session's
// findings; the commands answer with its JSON text (merge_preview_json).
using MergePreview = MergeFindings;

// A copy of the session's findings that shares nothing with the session, so
// that the answer and the kept merge can change apart.
[[nodiscard]] MergePreview build_merge_preview(const MergeSession& session);

// Every text is worded in the user's language of the moment.
// Keys xref, label, score, reasons.
void to_json(json& j, const MatchCandidate& candidate);
// Keys id, incoming, label, mine (null without a match), mine_label, kind,
// score, reasons, candidates, changes.
void to_json(json& j, const MergePerson& person);
// Keys tag, count, label.
void to_json(json& j, const DroppedTag& dropped);
// Keys source, program, encoding, ged_version, stats, persons, families,
// dropped, new_places, warnings; lists in their order.
void to_json(json& j, const MergePreview& preview);

// The same as JSON text, byte for byte as the compact dump of that json
// (invalid UTF-8 as U+FFFD), the rows of persons and families written on
// every processor: the preview of two large trees is tens of megabytes.
[[nodiscard]] std::string merge_preview_json(const MergePreview& preview);

}  // namespace virelda::merge
