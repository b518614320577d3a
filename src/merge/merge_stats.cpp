/*
 * Turns the counters of a merge preparation into the JSON object that the preview carries.
 */
#include "merge/merge_stats.hpp"

namespace virelda::merge {

void to_json(json& j, const MergeStats& stats) {
  // Each inner pair starts with a string, which makes the list an object instead of an array. The
  // assignment replaces whatever `j` held.
  j = json{{"persons", stats.persons},
           {"families", stats.families},
           {"media", stats.media},
           {"matched", stats.matched},
           {"unchanged", stats.unchanged},
           {"changed", stats.changed},
           {"new_persons", stats.new_persons},
           {"ambiguous", stats.ambiguous},
           {"additions", stats.additions},
           {"conflicts", stats.conflicts},
           {"refinements", stats.refinements},
           {"families_changed", stats.families_changed},
           {"families_new", stats.families_new},
           {"media_new", stats.media_new},
           {"media_duplicates", stats.media_duplicates},
           {"media_missing", stats.media_missing}};
}

}  // namespace virelda::merge
