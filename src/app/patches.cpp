/*
 * Fills the patch records from JSON arguments and checks their texts for line breaks. These are
 * separate calls: from_json does not run the line check, so a command has to call
 * require_single_lines itself before it hands a patch to the code that writes the tree.
 */
#include "app/patches.hpp"

#include "app/single_line.hpp"

namespace virelda::app {

bool from_json(const json& j, EventPatch& patch, std::string& error) {
  return read_record(j, "EventPatch", {field("tag", patch.tag), field("date", patch.date), field("place", patch.place)},
                     error);
}

bool from_json(const json& j, PersonPatch& patch, std::string& error) {
  return read_record(j, "PersonPatch",
                     {field("given", patch.given), field("surname", patch.surname), field("nick", patch.nick),
                      field("sex", patch.sex), field("events", patch.events)},
                     error);
}

bool from_json(const json& j, FamilyPatch& patch, std::string& error) {
  return read_record(j, "FamilyPatch",
                     {field("marriage_date", patch.marriage_date), field("marriage_place", patch.marriage_place),
                      field("divorce_date", patch.divorce_date), field("divorce_place", patch.divorce_place)},
                     error);
}

std::expected<void, std::string> require_single_lines(const PersonPatch& patch) {
  auto checked = require_single_line(
      {{"given", patch.given}, {"surname", patch.surname}, {"nick", patch.nick}, {"sex", patch.sex}});
  for (const EventPatch& event : patch.events) {
    // The result is overwritten in each round, so the loop has to stop at a refusal; otherwise a
    // good second event would hide a refused first one.
    if (!checked) break;
    // The tag is left out because update_person_fields only compares it with its own fixed tags
    // and writes those.
    checked = require_single_line({{"date", event.date}, {"place", event.place}});
  }
  return checked;
}

std::expected<void, std::string> require_single_lines(const FamilyPatch& patch) {
  return require_single_line({{"marriage_date", patch.marriage_date},
                              {"marriage_place", patch.marriage_place},
                              {"divorce_date", patch.divorce_date},
                              {"divorce_place", patch.divorce_place}});
}

}  // namespace virelda::app
