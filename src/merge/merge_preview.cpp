/*
 * Turns the findings of a merge into the JSON the view receives. The `to_json` overloads describe
 * single rows and the whole object, and the JSON library finds them by type. `merge_preview_json`
 * builds the same object as text instead, so that the person and family rows, which can be many,
 * are written in parallel rather than first gathered in one large value.
 */
#include "merge/merge_preview.hpp"

#include <span>

#include "app/json_answers.hpp"
#include "base/parallel_ranges.hpp"

namespace virelda::merge {

namespace {

// Reasons are Dutch texts without values.
std::vector<std::string> shown_reasons(const std::vector<std::string>& reasons) {
  std::vector<std::string> shown;
  shown.reserve(reasons.size());
  for (const std::string& reason : reasons) shown.push_back(base::tr(reason));
  return shown;
}

// Without an indent the dump stays on one line. Bytes that are not valid UTF-8 come out as the
// replacement character; the library's default would throw.
std::string compact(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Rows written on one piece of the work at least.
constexpr std::size_t kRowsPerPiece = 512;

// `rows` as a JSON array appended to `out`, each piece of them written on a
// thread of its own and the pieces joined in order.
template <class Row>
void append_rows(std::string& out, std::span<const Row> rows) {
  const std::size_t pieces = base::piece_count(rows.size(), kRowsPerPiece);
  std::vector<std::string> texts(pieces);
  base::parallel_ranges(rows.size(), kRowsPerPiece, [&](std::size_t piece, std::size_t begin, std::size_t end) {
    std::string& text = texts[piece];
    for (std::size_t i = begin; i < end; ++i) {
      // Commas within a piece are set here and those between pieces when joining: "a,b" and "c"
      // become "[a,b,c]".
      if (i > begin) text += ',';
      text += compact(json(rows[i]));
    }
  });
  out += '[';
  bool first = true;
  for (const std::string& text : texts) {
    // An empty piece would otherwise leave a stray comma. Without rows the result is "[]".
    if (text.empty()) continue;
    if (!first) out += ',';
    out += text;
    first = false;
  }
  out += ']';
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
  // Adds to the object, so it has to follow the assignment above, which replaces the whole of `j`.
  write_changes_field(j, person.changes);
}

void to_json(json& j, const DroppedTag& dropped) {
  j = json{{"tag", dropped.tag}, {"count", dropped.count}, {"label", shown_label(dropped)}};
}

// The keys are listed here and again in `merge_preview_json`; a key added to one has to be added
// to the other.
void to_json(json& j, const MergePreview& preview) {
  j = json{{"source", preview.source},         {"program", shown_program(preview)},
           {"encoding", preview.encoding},     {"ged_version", preview.ged_version},
           {"stats", preview.stats},           {"persons", preview.persons},
           {"families", preview.families},     {"dropped", preview.dropped},
           {"new_places", preview.new_places}, {"warnings", shown_warnings(preview)}};
}

std::string merge_preview_json(const MergePreview& preview) {
  // The keys before the rows and after them, written as the whole dump
  // writes them, without the braces that close and open the object.
  const std::string head = compact(json{{"source", preview.source},
                                        {"program", shown_program(preview)},
                                        {"encoding", preview.encoding},
                                        {"ged_version", preview.ged_version},
                                        {"stats", preview.stats}});
  const std::string tail = compact(
      json{{"dropped", preview.dropped}, {"new_places", preview.new_places}, {"warnings", shown_warnings(preview)}});
  // Drops the closing brace of `head`, so that {"source":"x"} becomes {"source":"x" and more keys
  // can follow.
  std::string out(head, 0, head.size() - 1);
  out += R"(,"persons":)";
  append_rows(out, std::span<const MergePerson>(preview.persons));
  out += R"(,"families":)";
  append_rows(out, std::span<const MergeFamily>(preview.families));
  out += ',';
  // Starts at position 1 to skip the opening brace of `tail`; its closing brace ends the whole
  // object.
  out.append(tail, 1);
  return out;
}

}  // namespace virelda::merge
