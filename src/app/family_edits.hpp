#pragma once
// The edits of a family in the person editor: its marriage and divorce, the
// family deleted, a spouse or a child taken out. Persons are never deleted
// here, and a family left empty stays (validation reports it).
//
// Each edit is one undo step when it changes the tree; a refused edit, or one
// that finds nothing to change, leaves the tree, the undo and redo stacks and
// the changed flag as they were.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "app/patches.hpp"
#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kNotASpouse = "persoon is geen partner in dit gezin";

// Writes the trimmed date and place of MARR and DIV through set_event: empty
// texts remove an event whose date or place they clear, and an event sent
// back as shown (a bare "1 MARR" as two empty texts) stays as it is.
// "gezin niet gevonden" when `fam` is no FAM.
[[nodiscard]] std::expected<void, std::string> update_family_events(store::Project& project, std::string_view fam,
                                                                    const FamilyPatch& patch);

// Deletes the family and its members' pointers to it; answers its number of
// CHIL lines, 0 when `fam` is no FAM.
[[nodiscard]] std::size_t delete_family_record(store::Project& project, std::string_view fam);

// Empties the role (HUSB, else WIFE) that `person` holds in the family; the
// person loses its FAMS to it. "persoon is geen partner in dit gezin" when
// `fam` is no FAM or `person` is neither its husband nor its wife.
[[nodiscard]] std::expected<void, std::string> unlink_spouse_from_family(store::Project& project, std::string_view fam,
                                                                         std::string_view person);

// Removes the family's CHIL lines to the child and the child's FAMC lines to
// the family; nothing to remove is no error.
void unlink_child_from_family(store::Project& project, std::string_view fam, std::string_view child);

}  // namespace virelda::app
