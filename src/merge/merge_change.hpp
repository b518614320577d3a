#pragma once
// One proposed change of a merge: what the preview shows with a check box and
// what the apply carries out when its id is selected. Every comparison builds
// its changes here, so the kinds, their starting selection and the JSON form
// are the same for persons, families, photos and citations. The kind is what
// the user sees; the action is what the apply does.
//
// A prepared merge outlives a change of language, so its texts stay Dutch
// templates with their values, and are worded (`shown_label`, ...) where they
// are shown: in the preview's JSON, the reports and the lines of an apply.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "base/texts.hpp"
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
  std::string label;   // a Dutch template, worded when shown
  std::string before;  // my value; empty when the open tree has none
  std::string after;   // the value the change writes
  bool default_on = true;
  // The ids that must be selected too; "requires" in JSON (the word is taken
  // in C++).
  std::vector<std::string> required;
  std::optional<std::string> note;  // a Dutch template, worded when shown
  // The values of the label's and the note's placeholders; when there are
  // any, `after` is a template filled with them too (a value of the tree
  // is shown as it is).
  base::TextValues values = {};

  friend bool operator==(const MergeChange&, const MergeChange&) = default;
};

// The change's texts in the user's language of the moment; a date as the
// user reads it (shown_date), never with a calendar escape.
[[nodiscard]] std::string shown_label(const MergeChange& change);
[[nodiscard]] std::string shown_before(const MergeChange& change);
[[nodiscard]] std::string shown_after(const MergeChange& change);
[[nodiscard]] std::optional<std::string> shown_note(const MergeChange& change);

// A change with an empty `required`, no note, selected as its kind starts.
[[nodiscard]] MergeChange new_change(std::string id, ChangeKind kind, ChangeAction action, std::string_view label,
                                     std::string_view before, std::string_view after);
[[nodiscard]] MergeChange with_requires(MergeChange change, std::string id);

// Keys id, kind, label, before, after, default_on, requires, note (null when
// absent); the texts worded as shown; the action is the core's own.
void to_json(json& j, const MergeChange& change);
// The member "changes" of `object`: the changes in list order.
void write_changes_field(json& object, std::span<const MergeChange> changes);

}  // namespace virelda::merge
