#pragma once
// Writing one selected change of a matched person into my person's record.
// The field path of the change id (what follows the "|") says where the value
// goes: a plain value, the date or place of an event, the place of a
// residence of a life phase, an extra _UID line or an added note.

#include <optional>
#include <string_view>

#include "gedcom/node.hpp"

namespace virelda::merge {

// Writes `value` into the person record at `field_path`:
// - "RESI.{phase}": the place of that phase's residence, its date kept; the
//   residence is made when missing and the value is not empty;
// - "NOTE:{n}": a new last NOTE holding `note_text`, line by line; the value
//   is not used, and without a note text nothing is applied;
// - "{tag}.DATE" and "{tag}.PLAC": the date or the place of the first `tag`
//   event, the other part kept (set_event);
// - "NAME": the name's given names and surname, a GIVN or SURN beneath
//   following along (set_name); a blank value clears it as below;
// - "SEX" and "OCCU": the first such line's value (Node::set_child_value);
// - "_UID": one more _UID line, even beside an existing one.
// Returns whether the path was one of these; any other path, an empty phase,
// an empty tag or another part than DATE and PLAC leaves the record untouched.
// An edit that leaves the record as it was still counts as applied.
[[nodiscard]] bool apply_field_change(gedcom::Node& person, std::string_view field_path, std::string_view value,
                                      std::optional<std::string_view> note_text);

}  // namespace virelda::merge
