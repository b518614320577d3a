#pragma once
// The short form of one person wherever persons are listed (the person list
// and pickers, the relatives in a person's detail, scopes, map points and
// family photos), the search filter of the person list, and the choice of the
// photo that stands for a person.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/json_args.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"
#include "store/project.hpp"

namespace virelda::app {

struct PersonRow {
  std::string xref;  // with its at-signs; empty for a record without one
  std::string given;
  std::string surname;
  std::string suffix;  // gedcom::name_suffix: "Jr.", "III"; often empty
  std::string sex;
  std::string birth;  // date text of the birth summary (BIRT, else CHR)
  std::string death;  // date text of the death summary (DEAT, else BURI)
  // The years of those dates on the Gregorian count (gedcom::date_year), which
  // the interface shows: it cannot read every calendar from the text.
  std::optional<std::int32_t> birth_year;
  std::optional<std::int32_t> death_year;
  std::optional<std::string> photo;  // primary_photo_path

  friend bool operator==(const PersonRow&, const PersonRow&) = default;
};

// Keys xref, given, surname, sex, birth, death, birth_year, death_year, photo;
// the optional ones are null when absent. A name suffix follows the surname as
// `suffix`, only when there is one.
void to_json(json& j, const PersonRow& row);
// The same object appended as JSON text, byte for byte as json(row).dump().
void append_person_row_json(std::string& out, const PersonRow& row);
// The same in two halves, for a list that writes the rest of each row once and
// looks for the photo only when the row is sent: every member up to and
// including `"photo":`, then the photo's value and the closing brace.
void append_person_row_json_head(std::string& out, const PersonRow& row);
void append_person_row_json_photo(std::string& out, const std::optional<std::string>& photo);

// The row of one INDI record. Never fails: what the record lacks gives empty
// texts and nulls. The overload with an index is for callers that build many
// rows in one command; without one, each photo look-up scans the tree.
[[nodiscard]] PersonRow person_row(const store::Project& project, const gedcom::Node& person);
[[nodiscard]] PersonRow person_row(const store::Project& project, const gedcom::RecordIndex& records,
                                   const gedcom::Node& person);

// The search text of a person: surname, given names, nickname and birth date
// and place, lower-cased. Exposed so a list can be searched with many queries.
[[nodiscard]] std::string person_search_text(const gedcom::Node& person);

// A person's row without its photo (`photo` is empty) and its search text,
// from one reading of its lines: what a list of the whole tree needs.
struct PersonFacts {
  PersonRow row;
  std::string search_text;
};
[[nodiscard]] PersonFacts person_facts(const gedcom::Node& person);

// A query split at Unicode white space into lower-cased words.
[[nodiscard]] std::vector<std::string> query_words(std::string_view query);

// True when every word of the query occurs in the person's search text. The
// empty query, and one of white space only, match everybody.
[[nodiscard]] bool person_matches(const gedcom::Node& person, std::string_view query);

// True for an OBJE record whose first _KIND is exactly "FAMILY_PHOTO": such
// photos have a view of their own and never stand for a person.
[[nodiscard]] bool is_family_photo(const gedcom::Node& record);

// The person's OBJE lines that link an image: not to a family photo, to a
// record that exists, whose first FILE names an image file (by its name only).
[[nodiscard]] std::vector<const gedcom::Node*> image_links(const store::Project& project,
                                                           const gedcom::RecordIndex& records,
                                                           const gedcom::Node& person);

// The path, as text, of the person's photo: the first image link with a _PRIM
// line, else the first image link; nothing when there is none or its file is
// not on disk. Only that one file is looked for.
[[nodiscard]] std::optional<std::string> primary_photo_path(const store::Project& project,
                                                            const gedcom::RecordIndex& records,
                                                            const gedcom::Node& person);
[[nodiscard]] std::optional<std::string> primary_photo_path(const store::Project& project, const gedcom::Node& person);

// The FILE value of the photo `primary_photo_path` chooses, whether its file is
// on disk or not: for a document that takes the photo only from inside the
// tree folder (`store::contained_media_file`).
[[nodiscard]] std::optional<std::string> primary_photo_value(const store::Project& project,
                                                             const gedcom::RecordIndex& records,
                                                             const gedcom::Node& person);

// The body of list_persons: the rows of every INDI that matches the query,
// named persons first, then by lower-cased surname, given names and birth year
// (none first); equal rows keep their file order.
[[nodiscard]] std::vector<PersonRow> list_person_rows(const store::Project& project, std::string_view query);
[[nodiscard]] std::vector<PersonRow> list_person_rows(const store::Project& project, const gedcom::RecordIndex& records,
                                                      std::string_view query);

}  // namespace virelda::app
