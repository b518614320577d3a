/*
 * Writes the outcome of an apply as one JSON object in which each key is present, even when a
 * counter is zero or no report was made.
 */
#include "merge/merge_apply_result.hpp"

#include "app/json_answers.hpp"

namespace virelda::merge {

void to_json(json& j, const MergeApplyResult& result) {
  j = json{{"applied", result.applied},
           {"new_persons", result.new_persons},
           {"new_families", result.new_families},
           {"media_copied", result.media_copied},
           {"skipped_dependency", result.skipped_dependency},
           {"snapshot", app::or_null(result.snapshot)},
           {"report", app::or_null(result.report)},
           {"lines", result.lines}};
}

}  // namespace virelda::merge
