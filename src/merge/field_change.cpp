/*
 * Dispatches on the part a change is about and writes it into the record, reporting whether
 * anything was applied. Residences and events are written with place and date together, so their
 * helpers first read the current state and pass the untouched half back in. The remaining parts
 * set a child value, split a name or add a line.
 */
#include "merge/field_change.hpp"

#include <string>

#include "gedcom/events.hpp"
#include "gedcom/person.hpp"

namespace virelda::merge {

namespace {

bool put_residence_place(gedcom::Node& person, std::string_view phase, std::string_view place) {
  // A residence without a phase is not one the merge compares, and making
  // one would write an empty TYPE.
  if (phase.empty()) return false;
  const std::optional<gedcom::EventSummary> residence = gedcom::residence_summary(person, phase);
  // The date has to be passed along, as the phase's residence is written as a whole; without an
  // earlier residence it is empty.
  gedcom::put_residence(person, phase, place, residence ? residence->date : std::string());
  return true;
}

bool add_note(gedcom::Node& person, std::optional<std::string_view> text) {
  // Only an absent text is refused; one that is present but empty still adds a NOTE.
  if (!text) return false;
  gedcom::Node note(static_cast<std::uint8_t>(person.level + 1), "NOTE");
  note.set_text(*text);
  note.fix_levels();
  person.add_child(std::move(note));
  return true;
}

// The date or the place of an event, the other part kept.
bool put_event_part(gedcom::Node& record, std::string_view tag, bool date_part, std::string_view value) {
  if (tag.empty()) return false;
  // Both halves are copied before the write. With date 1850 and place Delft, a new date 1851 is
  // written together with Delft.
  const std::optional<gedcom::EventSummary> event = gedcom::event_summary(record, tag);
  const std::string date = event ? event->date : std::string();
  const std::string place = event ? event->place : std::string();
  if (date_part)
    gedcom::set_event(record, tag, value, place);
  else
    gedcom::set_event(record, tag, date, value);
  return true;
}

void put_name(gedcom::Node& person, std::string_view value) {
  // A value of only white space has no parts to split, so it goes into the NAME line as it stands.
  if (gedcom::trim_unicode(value).empty()) {
    person.set_child_value("NAME", value);
    return;
  }
  const gedcom::NameParts parts = gedcom::split_name(value);
  gedcom::set_name(person, parts.given, parts.surname);
}

}  // namespace

bool apply_field_change(gedcom::Node& record, const FieldPath& field, std::string_view value,
                        std::optional<std::string_view> note_text) {
  using Part = FieldPath::Part;
  switch (field.part) {
    case Part::Residence:
      return put_residence_place(record, field.tag, value);
    case Part::Note:
      return add_note(record, note_text);
    case Part::EventDate:
    case Part::EventPlace:
      return put_event_part(record, field.tag, field.part == Part::EventDate, value);
    case Part::Name:
      put_name(record, value);
      return true;
    case Part::Sex:
      record.set_child_value("SEX", value);
      return true;
    case Part::Occupation:
      record.set_child_value("OCCU", value);
      return true;
    case Part::Uid:
      record.add_child(gedcom::Node(0, "_UID", value));
      return true;
  }
  // Reached only by a part that none of the cases names.
  return false;
}

}  // namespace virelda::merge
