/*
 * Reduces a cited source to one folded string, so that comparing two sources comes down to
 * comparing two strings. collect_citation sends a pointer through source_key, which finds the
 * record and joins its parts with the keys from source_note_keys; a citation in plain text is
 * folded directly. An empty string means "nothing to compare by" on this whole path, and
 * collect_citation drops such a citation.
 */
#include "merge/source_keys.hpp"

#include <array>

#include "base/fold_key.hpp"
#include "gedcom/person.hpp"
#include "store/gedcom551_form.hpp"

namespace virelda::merge {

namespace {

using base::fold_key;

// The folded full text of the node's first child with the tag; empty without one.
std::string folded_child_text(const gedcom::Node& node, std::string_view tag) {
  const gedcom::Node* child = node.child(tag);
  return child != nullptr ? fold_key(child->full_text()) : std::string();
}

// The folded title, none where it is only an xref: Gramps titles a source that
// had no title with its former xref ("@S56@"), and that names no source.
std::string folded_title(const gedcom::Node& source) {
  const gedcom::Node* title = source.child("TITL");
  if (title == nullptr) return {};
  const std::string text = title->full_text();
  return store::is_pointer(gedcom::trim_unicode(text)) ? std::string() : fold_key(text);
}

}  // namespace

std::vector<std::string> source_note_keys(const std::vector<gedcom::Record>& records, const gedcom::Node& source) {
  std::vector<std::string> keys;
  for (const gedcom::Node& child : source.children) {
    if (child.tag != "NOTE") continue;
    std::string key = fold_key(gedcom::note_text(records, child));
    // An empty key kept here would make the list non-empty, and source_key would then give a key
    // to a source without contents.
    if (!key.empty()) keys.push_back(std::move(key));
  }
  return keys;
}

std::string source_key(const std::vector<gedcom::Record>& records, std::string_view xref) {
  const gedcom::Record* record = gedcom::find_record(records, xref);
  if (record == nullptr) return {};
  const gedcom::Node& source = record->get();
  std::string key;
  bool any = false;
  // The bar follows an empty part too, so each part keeps its place: a lone title folding to "a"
  // gives "a|||||", a lone abbreviation "|a||||".
  for (const std::string_view tag : std::array<std::string_view, 5>{"TITL", "ABBR", "AUTH", "PUBL", "TEXT"}) {
    const std::string part = tag == "TITL" ? folded_title(source) : folded_child_text(source, tag);
    any = any || !part.empty();
    key += part;
    key += '|';
  }
  const std::vector<std::string> notes = source_note_keys(records, source);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (i > 0) key += ' ';
    key += notes[i];
  }
  // Without this test every source without contents would get the key "|||||", and all of them
  // would count as the same source.
  if (!any && notes.empty()) return {};
  return key;
}

void collect_citation(const std::vector<gedcom::Record>& records, std::vector<Citation>& citations,
                      std::string_view fact, const gedcom::Node& line) {
  const std::string_view value = gedcom::trim_unicode(line.value.view());
  std::string key =
      !value.empty() && value.front() == '@' ? source_key(records, value) : "TEXT:" + fold_key(line.full_text());
  if (key.empty() || key == "TEXT:") return;
  citations.push_back(Citation{std::string(fact), std::move(key), folded_child_text(line, "PAGE"), &line});
}

}  // namespace virelda::merge
