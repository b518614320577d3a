#pragma once
// Reading persons and families from the line tree: record look-ups, family
// roles, sex, names and notes. There are no typed person objects; these read
// INDI and FAM records directly. Nothing here fails: a look-up that finds
// nothing answers nothing or the empty text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

class RecordIndex;

// The first record carrying `xref` (compared whole, at-signs included) when it
// is an INDI (a FAM); nullptr otherwise. A record of another kind with that
// xref hides any later one: only the first carrier is looked at.
[[nodiscard]] const Record* find_person(const Document& document, std::string_view xref);
[[nodiscard]] Record* find_person(Document& document, std::string_view xref);
[[nodiscard]] const Record* find_family(const Document& document, std::string_view xref);
[[nodiscard]] Record* find_family(Document& document, std::string_view xref);
[[nodiscard]] const Record* find_family(const std::vector<Record>& records, std::string_view xref);

// The value of the family's first HUSB (WIFE) line: nothing without such a
// line, the empty text when it has no value.
[[nodiscard]] std::optional<std::string> husband_of(const Node& family);
[[nodiscard]] std::optional<std::string> wife_of(const Node& family);

// The value of the first SEX line; empty without one.
[[nodiscard]] std::string sex_of(const Node& person);

// A NAME value taken apart. `suffix` is whatever follows the surname's closing
// slash, exactly as stored (" Jr." in "Jan /Smit/ Jr."); views ignore it, but
// writing a name keeps it so that an edit elsewhere does not lose it.
struct NameParts {
  std::string given;
  std::string surname;
  std::string suffix;

  friend bool operator==(const NameParts&, const NameParts&) = default;
};

// Given = the trimmed text before the first "/" (the whole trimmed text when
// there is none); surname = the trimmed text up to the second "/" or the end.
[[nodiscard]] NameParts split_name(std::string_view value);
// split_name of the first NAME's value; all empty without a NAME or its value.
[[nodiscard]] NameParts name_parts_of(const Node& person);
// The name as a document prints it: name_parts_of, and for a person known
// only by a title (no given names, no surname) the trimmed value of the first
// TITL as the given names, so that "Duke Albercorn I" is not a nameless box.
[[nodiscard]] NameParts printed_name_parts(const Node& person);
// The suffix that goes with the person's name when it is shown ("Jr.",
// "III"): the trimmed text after the surname of the first NAME, else the
// trimmed NSFX under that NAME; empty when there is neither.
[[nodiscard]] std::string name_suffix(const Node& person);
// "{given} /{surname}/" with both parts trimmed, then the suffix unchanged.
// The blank and both slashes are always written.
[[nodiscard]] std::string format_name(std::string_view given, std::string_view surname, std::string_view suffix = {});

// Writes the given name and surname into the person's first NAME line (or a
// new NAME made the person's first line) and returns that line, e.g. so the
// caller can set NICK under it.
// - When the trimmed parts equal what the NAME already holds, its value stays
//   exactly as stored (suffix and spacing included).
// - Otherwise the value becomes format_name with the old suffix kept, and an
//   existing GIVN (SURN) under NAME takes the new given name (surname) when
//   that part changed, so it never contradicts the NAME value.
Node& set_name(Node& person, std::string_view given, std::string_view surname);

// Every NOTE child of the node, in child order.
[[nodiscard]] std::vector<const Node*> note_children(const Node& node);
[[nodiscard]] std::vector<Node*> note_children(Node& node);

// The text of one NOTE line: for a pointer value (starting and ending with
// "@") the full text of the record carrying it (empty when none does),
// otherwise the line's own value with its continuation lines.
[[nodiscard]] std::string note_text(const Document& document, const Node& note);
[[nodiscard]] std::string note_text(const std::vector<Record>& records, const Node& note);
// The same, the record found through the index, for many notes of a large tree.
[[nodiscard]] std::string note_text(const RecordIndex& records, const Node& note);

}  // namespace virelda::gedcom
