#include "merge/field_change.hpp"

#include <string>

#include "gedcom/events.hpp"
#include "gedcom/person.hpp"

namespace virelda::merge {

namespace {

// "{prefix}{separator}{rest}" with a non-empty prefix: the rest, else none.
std::optional<std::string_view> after_prefix(std::string_view path, std::string_view prefix, char separator) {
  if (path.size() <= prefix.size() || !path.starts_with(prefix) || path[prefix.size()] != separator)
    return std::nullopt;
  return path.substr(prefix.size() + 1);
}

bool put_residence_place(gedcom::Node& person, std::string_view phase, std::string_view place) {
  // A residence without a phase is not one the merge compares, and making
  // one would write an empty TYPE.
  if (phase.empty()) return false;
  const std::optional<gedcom::EventSummary> residence = gedcom::residence_summary(person, phase);
  gedcom::put_residence(person, phase, place, residence ? residence->date : std::string());
  return true;
}

bool add_note(gedcom::Node& person, std::optional<std::string_view> text) {
  if (!text) return false;
  gedcom::Node note(static_cast<std::uint8_t>(person.level + 1), "NOTE");
  note.set_text(*text);
  note.fix_levels();
  person.add_child(std::move(note));
  return true;
}

// Only the date and the place of an event are compared, so only they are
// written: another part would otherwise land in the place.
bool put_event_part(gedcom::Node& person, std::string_view path, std::string_view value) {
  const std::size_t stop = path.find('.');
  const std::string_view tag = path.substr(0, stop);
  const std::string_view part = path.substr(stop + 1);
  if (tag.empty() || (part != "DATE" && part != "PLAC")) return false;
  const std::optional<gedcom::EventSummary> event = gedcom::event_summary(person, tag);
  const std::string date = event ? event->date : std::string();
  const std::string place = event ? event->place : std::string();
  if (part == "DATE")
    gedcom::set_event(person, tag, value, place);
  else
    gedcom::set_event(person, tag, date, value);
  return true;
}

void put_name(gedcom::Node& person, std::string_view value) {
  if (gedcom::trim_unicode(value).empty()) {
    person.set_child_value("NAME", value);
    return;
  }
  const gedcom::NameParts parts = gedcom::split_name(value);
  gedcom::set_name(person, parts.given, parts.surname);
}

}  // namespace

bool apply_field_change(gedcom::Node& person, std::string_view field_path, std::string_view value,
                        std::optional<std::string_view> note_text) {
  if (const auto phase = after_prefix(field_path, "RESI", '.')) return put_residence_place(person, *phase, value);
  if (after_prefix(field_path, "NOTE", ':')) return add_note(person, note_text);
  if (field_path.find('.') != std::string_view::npos) return put_event_part(person, field_path, value);
  if (field_path == "NAME") {
    put_name(person, value);
    return true;
  }
  if (field_path == "SEX" || field_path == "OCCU") {
    person.set_child_value(field_path, value);
    return true;
  }
  if (field_path == "_UID") {
    person.add_child(gedcom::Node(0, "_UID", value));
    return true;
  }
  return false;
}

}  // namespace virelda::merge
