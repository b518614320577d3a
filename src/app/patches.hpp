#pragma once
// The edit records of the person editor, read from the command arguments.
// Every field is required, unknown keys are ignored, and a record may also
// come as an array in field order (see read_record).

#include <expected>
#include <string>
#include <vector>

#include "app/json_args.hpp"

namespace virelda::app {

// One event of a person as the editor shows it.
struct EventPatch {
  std::string tag;    // only BIRT, CHR, DEAT and BURI are written
  std::string date;   // a GEDCOM date text as typed, not parsed here
  std::string place;  // the PLAC value
};

// The person editor's fields of one person.
struct PersonPatch {
  std::string given;
  std::string surname;
  std::string nick;
  std::string sex;  // any text; the page sends "", "M" or "F"
  std::vector<EventPatch> events;
};

// The marriage and divorce of one family; empty texts remove.
struct FamilyPatch {
  std::string marriage_date;
  std::string marriage_place;
  std::string divorce_date;
  std::string divorce_place;
};

[[nodiscard]] bool from_json(const json& j, EventPatch& patch, std::string& error);
[[nodiscard]] bool from_json(const json& j, PersonPatch& patch, std::string& error);
[[nodiscard]] bool from_json(const json& j, FamilyPatch& patch, std::string& error);

// Every text of a patch is written as a single GEDCOM line: the first one that
// holds a line break is refused (require_single_line), named by its field.
[[nodiscard]] std::expected<void, std::string> require_single_lines(const PersonPatch& patch);
[[nodiscard]] std::expected<void, std::string> require_single_lines(const FamilyPatch& patch);

}  // namespace virelda::app
