/*
 * Splits a person's first NAME into given names, surname and suffix, and turns such parts into the
 * text the merge compares and the label it shows. The NAME value goes first: a GIVN, SURN or NSFX
 * line fills a part only while that part is still empty, so the order of the steps in
 * compared_name decides the result.
 */
#include "merge/person_names.hpp"

#include "base/utf8.hpp"

namespace virelda::merge {

namespace {

void fill_from_line(std::string& part, const gedcom::Node* name, std::string_view tag) {
  if (part.empty() && name != nullptr) part = gedcom::trim_unicode(name->child_value(tag));
}

void append_part(std::string& label, std::string_view part) {
  if (part.empty()) return;
  if (!label.empty()) label += ' ';
  label += part;
}

}  // namespace

gedcom::NameParts compared_name(const gedcom::Node& person) {
  const gedcom::Node* name = person.child("NAME");
  gedcom::NameParts parts = gedcom::split_name(name != nullptr ? name->value.view() : std::string_view());
  parts.suffix = gedcom::trim_unicode(parts.suffix);
  fill_from_line(parts.given, name, "GIVN");
  fill_from_line(parts.surname, name, "SURN");
  // With "/William/ I" and no GIVN line, "I" moves to the given names and leaves the suffix empty,
  // so NSFX can still fill it afterwards.
  if (parts.given.empty()) std::swap(parts.given, parts.suffix);
  fill_from_line(parts.suffix, name, "NSFX");
  // A suffix that only repeats the given names it stood in for says nothing more.
  if (parts.suffix == parts.given) parts.suffix.clear();
  return parts;
}

std::string compared_name_text(const gedcom::Node& person) {
  const gedcom::NameParts name = compared_name(person);
  return gedcom::format_name(name.given, name.surname);
}

std::string name_label(const gedcom::NameParts& name) {
  std::string label = base::to_upper(name.surname);
  append_part(label, name.given);
  append_part(label, name.suffix);
  return label;
}

}  // namespace virelda::merge
