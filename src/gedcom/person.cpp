/*
 * Looks up person and family records by xref and reads or changes what they say about names,
 * spouses, sex and notes. A name is kept as one NAME value with the surname between slashes:
 * split_name takes it apart, format_name builds it, and set_name uses both so that a suffix
 * survives a change. Text results are copies, while records and lines are returned as pointers or
 * references into the tree.
 */
#include "gedcom/person.hpp"

#include "gedcom/family_walks.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::gedcom {

namespace {

// A template, so that const and mutable record lists share one rule: a record that carries the
// xref under another tag counts as not found.
template <class Records>
auto* find_with_tag(Records& records, std::string_view xref, std::string_view tag) {
  auto* record = find_record(records, xref);
  return record != nullptr && (*record)->tag == tag ? record : nullptr;
}

// Copies the view so the result outlives later edits of the tree; a missing line stays distinct
// from an empty value.
std::optional<std::string> owned(std::optional<std::string_view> value) {
  if (!value) return std::nullopt;
  return std::string(*value);
}

// The empty check comes first because front() and back() need at least one character.
bool is_pointer_value(std::string_view value) { return !value.empty() && value.front() == '@' && value.back() == '@'; }

}  // namespace

const Record* find_person(const Document& document, std::string_view xref) {
  return find_with_tag(document.records, xref, "INDI");
}
Record* find_person(Document& document, std::string_view xref) { return find_with_tag(document.records, xref, "INDI"); }
const Record* find_family(const Document& document, std::string_view xref) {
  return find_family(document.records, xref);
}
Record* find_family(Document& document, std::string_view xref) { return find_with_tag(document.records, xref, "FAM"); }
const Record* find_family(const std::vector<Record>& records, std::string_view xref) {
  return find_with_tag(records, xref, "FAM");
}

std::optional<std::string> husband_of(const Node& family) { return owned(couple_of(family).husband); }
std::optional<std::string> wife_of(const Node& family) { return owned(couple_of(family).wife); }

std::string sex_of(const Node& person) { return std::string(person.child_value("SEX")); }

// "Ann /Smith/ Jr." gives "Ann", "Smith" and " Jr."; without a slash the whole value is the given
// name, and without a second slash the rest is the surname.
NameParts split_name(std::string_view value) {
  const std::size_t first = value.find('/');
  if (first == std::string_view::npos) return {std::string(trim_unicode(value)), {}, {}};
  const std::size_t second = value.find('/', first + 1);
  NameParts parts;
  parts.given = trim_unicode(value.substr(0, first));
  parts.surname =
      trim_unicode(value.substr(first + 1, second == std::string_view::npos ? value.npos : second - first - 1));
  // The suffix keeps its leading blank, because format_name appends it as it stands.
  if (second != std::string_view::npos) parts.suffix = value.substr(second + 1);
  return parts;
}

NameParts name_parts_of(const Node& person) { return split_name(person.child_value("NAME")); }

NameParts printed_name_parts(const Node& person) {
  NameParts name = name_parts_of(person);
  // The title stands in only when both parts are empty; a surname alone is enough to leave it out.
  if (name.given.empty() && name.surname.empty()) name.given = trim_unicode(person.child_value("TITL"));
  return name;
}

std::string name_suffix(const Node& person) {
  const Node* name = person.child("NAME");
  if (name == nullptr) return {};
  std::string suffix(trim_unicode(split_name(name->value.view()).suffix));
  // Text after the second slash wins over the NSFX sub-line.
  if (suffix.empty()) suffix = trim_unicode(name->child_value("NSFX"));
  return suffix;
}

// "Ann", "Smith" and " Jr." give "Ann /Smith/ Jr."; an empty given name still leaves the blank
// before the slash.
std::string format_name(std::string_view given, std::string_view surname, std::string_view suffix) {
  std::string value(trim_unicode(given));
  value += " /";
  value += trim_unicode(surname);
  value += '/';
  value += suffix;
  return value;
}

Node& set_name(Node& person, std::string_view given, std::string_view surname) {
  given = trim_unicode(given);
  surname = trim_unicode(surname);
  Node* name = person.child("NAME");
  if (name == nullptr) {
    // The level is set here because the line is inserted at the front, not through add_child.
    Node line(static_cast<std::uint8_t>(person.level + 1), "NAME", format_name(given, surname));
    return *person.children.insert(person.children.begin(), std::move(line));
  }
  const NameParts old = split_name(name->value.view());
  // An unchanged name is left exactly as written, so "Ann/Smith/" does not gain a blank. A NAME
  // line without a value goes on and gets one, even when both parts are empty.
  if (name->value.has_value() && old.given == given && old.surname == surname) return *name;
  name->value = format_name(given, surname, old.suffix);
  // Only an existing GIVN or SURN follows: adding them would be a new fact
  // the user did not ask for.
  if (old.given != given && name->child("GIVN") != nullptr) name->set_child_value("GIVN", given);
  // An empty surname removes a SURN line that has no sub-lines, as set_child_value does.
  if (old.surname != surname && name->child("SURN") != nullptr) name->set_child_value("SURN", surname);
  return *name;
}

// Looks at direct children only, so a note under an event is not listed.
std::vector<const Node*> note_children(const Node& node) {
  std::vector<const Node*> notes;
  for (const Node& c : node.children)
    if (c.tag == "NOTE") notes.push_back(&c);
  return notes;
}

std::vector<Node*> note_children(Node& node) {
  std::vector<Node*> notes;
  for (Node& c : node.children)
    if (c.tag == "NOTE") notes.push_back(&c);
  return notes;
}

std::string note_text(const Document& document, const Node& note) { return note_text(document.records, note); }

// A pointer is followed one step, whatever the tag of the record it names; when no record carries
// the xref, the text is empty.
std::string note_text(const std::vector<Record>& records, const Node& note) {
  const std::string_view value = note.value.view();
  if (!is_pointer_value(value)) return note.full_text();
  const Record* record = find_record(records, value);
  return record != nullptr ? record->get().full_text() : std::string();
}

// Follows the same rule, but finds the record through the index.
std::string note_text(const RecordIndex& records, const Node& note) {
  const std::string_view value = note.value.view();
  if (!is_pointer_value(value)) return note.full_text();
  const Node* record = records.find(value);
  return record != nullptr ? record->full_text() : std::string();
}

}  // namespace virelda::gedcom
