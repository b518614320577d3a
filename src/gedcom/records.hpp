#pragma once
// Creating level-0 records and tying persons to families with the pointer
// pairs GEDCOM requires: HUSB or WIFE in the family with FAMS in the person,
// CHIL in the family with FAMC in the child.
//
// "The record with xref X" is the first level-0 record carrying X exactly,
// whatever its tag. Nothing here fails: a record that is not found is left
// alone and the other half of a link is still made, so callers that care
// check existence first. Every line added to a record is a direct child of it.
// The helpers that find records come for a RecordBatch as well, which finds
// them through its index and keeps the records it adds beside the document
// until it is finished.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// Puts a new level-0 record after the last record with the same tag, else
// before the first TRLR, else at the end. Sets the levels of its subtree.
// The reference is valid until `records` next changes size.
Record& insert_record(Document& document, Node record);

// Removes the first record carrying `xref`; false when there is none.
bool erase_record(Document& document, std::string_view xref);

// A new INDI with NAME (always, from the trimmed parts) and SEX (only when the
// trimmed sex is non-empty). Returns its xref.
std::string add_person(Document& document, std::string_view given, std::string_view surname, std::string_view sex);

class RecordBatch;

// A new empty FAM. Returns its xref.
std::string add_family(Document& document);
std::string add_family(RecordBatch& batch);

// A media record to add, and the record that links it.
struct NewMedia {
  std::string_view owner;                     // the record that gets the link
  std::string_view file;                      // FILE, always written
  std::string_view form;                      // FORM, always written
  std::string_view title = {};                // TITL when not empty
  std::string_view kind = {};                 // _KIND when not empty
  bool primary = false;                       // _PRIM "Y" under the owner's link
  std::optional<std::string_view> orig = {};  // _ORIG whenever given, empty too
};

// A new OBJE record and an OBJE link as the owner's last child. Other links
// of the owner keep their _PRIM. Returns the OBJE record's xref, also when
// the owner is missing. The views may point into `document`.
std::string add_media_record(Document& document, const NewMedia& media);

// CHIL in the family (after its last CHIL, else before its first MARR, else
// last) and FAMC in the child (last); each only when not already there.
void add_child_to_family(Document& document, std::string_view family, std::string_view child);
void add_child_to_family(RecordBatch& batch, std::string_view family, std::string_view child);

// Puts `person` in the family's "HUSB" role (any other `role` means WIFE), or
// empties the role when `person` is absent. The first former holder loses
// their FAMS to the family; every line of the role goes; the new line stands
// before the first CHIL or MARR; the person gets a FAMS unless it has one.
void set_spouse(Document& document, std::string_view family, std::string_view role,
                std::optional<std::string_view> person);
void set_spouse(RecordBatch& batch, std::string_view family, std::string_view role,
                std::optional<std::string_view> person);

// The person's birth family (`birth_family` in family_walks.hpp: the parents
// a single-line view shows) when the person is an INDI that has one;
// otherwise a new family with the person as its child.
std::string parent_family_for(Document& document, std::string_view person);

// The first FAM whose first HUSB and first WIFE values are `a` and `b`, in
// either order (both lines present). The empty text for a FAM without xref.
[[nodiscard]] std::optional<std::string> find_couple_family(const Document& document, std::string_view a,
                                                            std::string_view b);
[[nodiscard]] std::optional<std::string> find_couple_family(const std::vector<Record>& records, std::string_view a,
                                                            std::string_view b);

// The couple family of the person and the partner when there is one; else a
// new family with the person as HUSB and the partner as WIFE, the other way
// round when the person's SEX is exactly "F".
std::string couple_family_for(Document& document, std::string_view person, std::optional<std::string_view> partner);

}  // namespace virelda::gedcom
