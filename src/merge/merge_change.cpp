/*
 * Builds proposed changes and words them for display. A change is made by new_change, and
 * with_requires can add the ids it depends on. The shown_ functions fill the stored templates and
 * format dates on copies, so the change keeps its raw texts for the apply. The JSON writers go
 * through these same functions.
 */
#include "merge/merge_change.hpp"

#include <utility>

#include "app/json_answers.hpp"
#include "merge/canonical_dates.hpp"

namespace virelda::merge {

std::string_view change_kind_text(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::NewRecord:
      return "new_record";
    case ChangeKind::Add:
      return "add";
    case ChangeKind::Conflict:
      return "conflict";
    case ChangeKind::Refine:
      return "refine";
    case ChangeKind::Media:
      return "media";
    case ChangeKind::MediaBetter:
      return "media_better";
    case ChangeKind::Link:
      return "link";
    case ChangeKind::Missing:
      return "missing";
    case ChangeKind::Source:
      return "source";
  }
  // Reached only by a value outside the enumeration; without a default case, the compiler can warn
  // about a kind that has no text.
  return "add";
}

bool starts_selected(ChangeKind kind) {
  return kind != ChangeKind::Conflict && kind != ChangeKind::Refine && kind != ChangeKind::Missing;
}

// The three views are copied into the change's own strings, so the caller's buffers need not
// outlive the call.
MergeChange new_change(std::string id, ChangeKind kind, ChangeAction action, std::string_view label,
                       std::string_view before, std::string_view after) {
  MergeChange change;
  change.id = std::move(id);
  change.kind = kind;
  change.action = std::move(action);
  change.label = label;
  change.before = before;
  change.after = after;
  change.default_on = starts_selected(kind);
  return change;
}

std::string shown_label(const MergeChange& change) { return base::tr_values(change.label, change.values); }

namespace {

// For any action other than WriteField, get_if gives null, so the texts are not treated as dates.
bool writes_date(const MergeChange& change) {
  const auto* write = std::get_if<WriteField>(&change.action);
  return write != nullptr && write->field.part == FieldPath::Part::EventDate;
}

}  // namespace

std::string shown_before(const MergeChange& change) {
  return writes_date(change) ? shown_date(change.before) : change.before;
}

std::string shown_after(const MergeChange& change) {
  // Without values, after is plain text and skips the template filling, where braces in it could
  // be taken for placeholders.
  if (change.values.empty()) return writes_date(change) ? shown_date(change.after) : change.after;
  base::TextValues values = change.values;
  for (base::TextValue& value : values)
    if (value.name == "datum") value.value = shown_date(value.value);
  return base::tr_values(change.after, values);
}

std::optional<std::string> shown_note(const MergeChange& change) {
  if (!change.note) return std::nullopt;
  return base::tr_values(*change.note, change.values);
}

// Nested calls add up: requiring "a" and then "b" leaves {"a", "b"}, and a repeated id is kept
// twice.
MergeChange with_requires(MergeChange change, std::string id) {
  change.required.push_back(std::move(id));
  return change;
}

void to_json(json& j, const MergeChange& change) {
  j = json{{"id", change.id},
           {"kind", change_kind_text(change.kind)},
           {"label", shown_label(change)},
           {"before", shown_before(change)},
           {"after", shown_after(change)},
           {"default_on", change.default_on},
           {"requires", change.required},
           {"note", app::or_null(shown_note(change))}};
}

void write_changes_field(json& object, std::span<const MergeChange> changes) {
  // Starting from an array makes an empty span give [] instead of null.
  json list = json::array();
  for (const MergeChange& change : changes) list.push_back(change);
  object["changes"] = std::move(list);
}

}  // namespace virelda::merge
