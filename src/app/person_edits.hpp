#pragma once
// The edits of the person editor: its fields written into a person, a person
// created or linked to another by a relation, a person deleted.
//
// Each edit is one undo step of the project when it changes the tree. A
// refused edit, or one that finds nothing to change, leaves the tree, the undo
// and redo stacks and the changed flag as they were. Links are refused before
// anything is written when a person or family they would point to is missing,
// so no edit leaves a pointer to nothing behind.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/not_found.hpp"
#include "app/patches.hpp"
#include "gedcom/document.hpp"
#include "store/project.hpp"

namespace virelda::app {

inline constexpr std::string_view kSelfLink = "een persoon kan niet aan zichzelf gekoppeld worden";
inline constexpr std::string_view kOwnAncestor = "een persoon kan niet zijn eigen voorouder worden";
inline constexpr std::string_view kFatherKnown =
    "{naam} staat al als vader in dit gezin; een tweede vader kan er niet bij";
inline constexpr std::string_view kMotherKnown =
    "{naam} staat al als moeder in dit gezin; een tweede moeder kan er niet bij";

// What `person` becomes for `target`: "child_of", "parent_of", "spouse_of",
// "sibling_of" (compared exactly).
enum class Relation { ChildOf, ParentOf, SpouseOf, SiblingOf };

// The relation named by the text, or "onbekende relatie {text}".
[[nodiscard]] std::expected<Relation, std::string> parse_relation(std::string_view text);

// Links two existing persons:
// - child_of: `person` becomes a child in the target's own family that
//   `family` names; with `family` empty, or left open while the target has
//   no own family or several, in a new family with `target` as its only
//   spouse (WIFE when the target's SEX is exactly "F", else HUSB); left open
//   while the target has one own family, in that one;
// - parent_of: `person` takes the role given by its own SEX in the target's
//   parents' family (its birth family, else a new family with the target as
//   child) when nobody else holds it;
// - spouse_of: the couple's family when there is one, else a new family with
//   the target in the role given by its SEX and `person` in the other;
// - sibling_of: `person` becomes a child of the target's parents' family.
// Refusals, in this order and before anything is written: the self-link text
// when `person` equals `target`, an unknown relation, "persoon niet gevonden"
// when either is no INDI, "gezin niet gevonden" when the target's FAMC lines
// all point to no FAM, kFatherKnown or kMotherKnown (naming the holder) when
// another person holds a new parent's role, kNotASpouse when `family` names
// none of the target's own families, and kOwnAncestor (through the message
// table) when the link would make somebody their own ancestor, following
// every FAMC, HUSB and WIFE line of the tree.
[[nodiscard]] std::expected<void, std::string> link_relation(
    gedcom::Document& document, std::string_view relation, std::string_view person, std::string_view target,
    const std::optional<std::string_view>& family = std::nullopt);

// link_relation as one undo step.
[[nodiscard]] std::expected<void, std::string> link_existing_person(
    store::Project& project, std::string_view relation, std::string_view person, std::string_view target,
    const std::optional<std::string_view>& family = std::nullopt);

// The NAME line marks the surname with slashes ("Jan /Smit/"), so a slash
// typed in a given name or surname would be read back as part of the other
// or lost. Such a name is refused: "Een naam kan geen schuine streep (/)
// bevatten; GEDCOM markeert daarmee de achternaam."
[[nodiscard]] std::expected<void, std::string> require_name_without_slash(std::string_view given,
                                                                          std::string_view surname);

// A new person (NAME always, SEX when the trimmed sex is not empty), linked to
// `target` by `relation` (and `family`, as for link_relation) when both are
// given (an empty text counts as given). Answers the new xref. A refused link
// or a name with a slash creates nobody.
[[nodiscard]] std::expected<std::string, std::string> create_and_link_person(
    store::Project& project, std::string_view given, std::string_view surname, std::string_view sex,
    const std::optional<std::string>& relation, const std::optional<std::string>& target,
    const std::optional<std::string>& family = std::nullopt);

// Writes the patch into the person: the name (through set_name, so a suffix
// and GIVN/SURN are kept in step), NICK under the first NAME, SEX, and the
// date and place of each BIRT, CHR, DEAT or BURI entry through set_event, so
// an event sent back as get_person showed it stays as it is (other tags are
// skipped). "persoon niet gevonden" when `xref` is no INDI; a name with a
// slash is refused with the tree untouched.
[[nodiscard]] std::expected<void, std::string> update_person_fields(store::Project& project, std::string_view xref,
                                                                    const PersonPatch& patch);

// Deletes the person with the pointers to it, and every family this leaves
// without members; answers "leeg gezin {x} verwijderd" for each such family.
// An xref that is no INDI deletes nothing and answers the empty list.
[[nodiscard]] std::vector<std::string> delete_person_record(store::Project& project, std::string_view xref);

}  // namespace virelda::app
