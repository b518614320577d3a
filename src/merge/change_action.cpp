/*
 * Builds the values that name a field or a person in a change, and turns them into short text.
 * Each field builder fills the members its part needs, and field_text picks by `part` which of
 * them to read.
 */
#include "merge/change_action.hpp"

#include <utility>

namespace virelda::merge {

FieldPath plain_field(FieldPath::Part part) { return {part, {}, 0}; }

FieldPath event_date(std::string_view tag) { return {FieldPath::Part::EventDate, std::string(tag), 0}; }

FieldPath event_place(std::string_view tag) { return {FieldPath::Part::EventPlace, std::string(tag), 0}; }

// The phase travels in `tag`, so "X" comes out of field_text as "RESI.X".
FieldPath residence_place(std::string_view phase) { return {FieldPath::Part::Residence, std::string(phase), 0}; }

FieldPath note_field(std::size_t number) { return {FieldPath::Part::Note, {}, number}; }

std::string field_text(const FieldPath& field) {
  switch (field.part) {
    case FieldPath::Part::Name:
      return "NAME";
    case FieldPath::Part::Sex:
      return "SEX";
    case FieldPath::Part::Occupation:
      return "OCCU";
    case FieldPath::Part::Uid:
      return "_UID";
    case FieldPath::Part::EventDate:
      return field.tag + ".DATE";
    case FieldPath::Part::EventPlace:
      return field.tag + ".PLAC";
    case FieldPath::Part::Residence:
      return "RESI." + field.tag;
    case FieldPath::Part::Note:
      return "NOTE:" + std::to_string(field.number);
  }
  // Reached only when `part` holds none of the values listed above.
  return {};
}

PersonTarget my_person(std::string xref) { return {std::move(xref), false}; }

PersonTarget person_to_add(std::string person_id) { return {std::move(person_id), true}; }

// The prefix keeps a person still to be added apart from an existing one with the same id: "I5"
// gives "NEW:I5" or "I5".
std::string target_text(const PersonTarget& target) { return target.added ? "NEW:" + target.id : target.id; }

std::string_view role_tag(PartnerRole role) { return role == PartnerRole::Husband ? "HUSB" : "WIFE"; }

}  // namespace virelda::merge
