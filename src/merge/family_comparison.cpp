#include "merge/family_comparison.hpp"

#include "app/json_answers.hpp"

namespace virelda::merge {

void to_json(json& j, const MergeFamily& family) {
  j = json{{"id", family.id}, {"label", family.label}, {"mine", app::or_null(family.mine)}};
  write_changes_field(j, family.changes);
}

}  // namespace virelda::merge
