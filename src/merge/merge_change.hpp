#pragma once
// One proposed change of a merge: what the preview shows with a check box and
// what the apply carries out when its id is selected. Every comparison builds
// its changes here, so the kinds, their starting selection and the JSON form
// are the same for persons, families, photos and citations. The kind is what
// the user sees; the action is what the apply does.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "merge/change_action.hpp"

namespace virelda::merge {

using app::json;

enum class ChangeKind {
  NewRecord,    // a person or family the merge will create
  Add,          // a value the open tree lacks
  Conflict,     // a value both trees have, differing
  Refine,       // a value the other file holds more precisely
  Media,        // a photo to copy into the tree
  MediaBetter,  // a better version of a photo the tree has, kept beside it
  Link,         // a link between a person and a family
  Missing,      // a photo of the other file whose file is not found
  Source,       // a source citation to take over
};

// "new_record", "add", "conflict", "refine", "media", "media_better", "link",
// "missing", "source".
[[nodiscard]] std::string_view change_kind_text(ChangeKind kind);
// Whether a change of this kind starts selected: not for a conflict, a
// refinement or a missing file, which the user has to look at first.
[[nodiscard]] bool starts_selected(ChangeKind kind);

struct MergeChange {
  std::string id;
  ChangeKind kind = ChangeKind::Add;
  ChangeAction action;
  std::string label;   // Dutch, shown to the user
  std::string before;  // my value; empty when the open tree has none
  std::string after;   // the value the change writes
  bool default_on = true;
  // The ids that must be selected too; "requires" in JSON (the word is taken
  // in C++).
  std::vector<std::string> required;
  std::optional<std::string> note;

  friend bool operator==(const MergeChange&, const MergeChange&) = default;
};

// A change with an empty `required`, no note, selected as its kind starts.
[[nodiscard]] MergeChange new_change(std::string id, ChangeKind kind, ChangeAction action, std::string_view label,
                                     std::string_view before, std::string_view after);
[[nodiscard]] MergeChange with_requires(MergeChange change, std::string id);

// Keys id, kind, label, before, after, default_on, requires, note (null when
// absent); the action is the core's own.
void to_json(json& j, const MergeChange& change);
// The member "changes" of `object`: the changes in list order.
void write_changes_field(json& object, std::span<const MergeChange> changes);

}  // namespace virelda::merge
