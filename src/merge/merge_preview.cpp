#include "merge/merge_preview.hpp"

#include "app/json_answers.hpp"

namespace virelda::merge {

namespace {

// Reasons are Dutch texts without values.
std::vector<std::string> shown_reasons(const std::vector<std::string>& reasons) {
  std::vector<std::string> shown;
  shown.reserve(reasons.size());
  for (const std::string& reason : reasons) shown.push_back(base::tr(reason));
  return shown;
}

}  // namespace

MergePreview build_merge_preview(const MergeSession& session) { return session.findings; }

void to_json(json& j, const MatchCandidate& candidate) {
  j = json{{"xref", candidate.xref},
           {"label", candidate.label},
           {"score", app::float_json(candidate.score)},
           {"reasons", shown_reasons(candidate.reasons)}};
}

void to_json(json& j, const MergePerson& person) {
  j = json{{"id", person.id},
           {"incoming", person.incoming},
           {"label", person.label},
           {"mine", app::or_null(person.mine)},
           {"mine_label", person.mine_label},
           {"kind", match_kind_text(person.kind)},
           {"score", app::float_json(person.score)},
           {"reasons", shown_reasons(person.reasons)},
           {"candidates", person.candidates}};
  write_changes_field(j, person.changes);
}

void to_json(json& j, const DroppedTag& dropped) {
  j = json{{"tag", dropped.tag}, {"count", dropped.count}, {"label", shown_label(dropped)}};
}

void to_json(json& j, const MergePreview& preview) {
  j = json{{"source", preview.source},         {"program", shown_program(preview)},
           {"encoding", preview.encoding},     {"ged_version", preview.ged_version},
           {"stats", preview.stats},           {"persons", preview.persons},
           {"families", preview.families},     {"dropped", preview.dropped},
           {"new_places", preview.new_places}, {"warnings", shown_warnings(preview)}};
}

}  // namespace virelda::merge
