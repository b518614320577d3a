#pragma once
// Writing one selected field change into my person's or family's record: a
// plain value, the date or place of an event, the place of a residence of a
// life phase, an extra _UID line or an added note.

#include <optional>
#include <string_view>

#include "gedcom/node.hpp"
#include "merge/change_action.hpp"

namespace virelda::merge {

// Writes `value` into the record at `field`:
// - Residence: the place of that phase's residence, its date kept; the
//   residence is made when missing and the value is not empty;
// - Note: a new last NOTE holding `note_text`, line by line; the value is not
//   used, and without a note text nothing is applied;
// - EventDate and EventPlace: the date or the place of the first `tag` event,
//   the other part kept (set_event);
// - Name: the name's given names and surname, a GIVN or SURN beneath
//   following along (set_name); a blank value clears it as below;
// - Sex and Occupation: the first such line's value (Node::set_child_value);
// - Uid: one more _UID line, even beside an existing one.
// Returns whether the field was written; an empty phase or an empty tag leaves
// the record untouched. An edit that leaves the record as it was still counts
// as applied.
[[nodiscard]] bool apply_field_change(gedcom::Node& record, const FieldPath& field, std::string_view value,
                                      std::optional<std::string_view> note_text);

}  // namespace virelda::merge
