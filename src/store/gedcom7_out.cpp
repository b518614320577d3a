#include "store/gedcom7_out.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/ascii_case.hpp"
#include "base/parallel_ranges.hpp"
#include "base/product.hpp"
#include "base/utf8.hpp"
#include "store/gedcom551_form.hpp"
#include "store/gedcom7_xrefs.hpp"
#include "store/header.hpp"

namespace virelda::store {

using gedcom::Document;
using gedcom::Node;
using gedcom::Record;

namespace {

// Records converted by one thread at least: fewer convert faster on one.
constexpr std::size_t kRecordsPerConversion = 4096;

constexpr std::array<std::string_view, 10> kHead7Order = {"GEDC", "SCHMA", "SOUR", "DEST", "DATE",
                                                          "SUBM", "COPR",  "LANG", "PLAC", "NOTE"};

// Converts a record on a private copy and keeps the copy only when something
// changed, so that unchanged records stay shared with the open tree.
template <class Convert>
void convert_record(Record& record, Convert convert) {
  Node copy = *record;
  convert(copy);
  if (!(copy == *record)) record = Record(std::move(copy));
}

// A person stays, even one without a line: it is someone in the tree.
bool is_empty_record(const Node& record) {
  return record.tag != "HEAD" && record.tag != "TRLR" && record.tag != "INDI" && record.xref.has_value() &&
         !record.value.has_value() && record.children.empty();
}

bool mentions_any(const Node& line, const TextSet& removed) {
  return std::any_of(line.children.begin(), line.children.end(), [&](const Node& child) {
    return (child.value.has_value() && removed.contains(child.value.view())) || mentions_any(child, removed);
  });
}

// Records whose links do not keep them when they are empty: an empty
// submitter says nothing and GEDCOM 7 wants a name in one, and a media record
// made here from an inline link is named by that link alone.
struct Expendable {
  TextSet submitters;
  TextSet made;
};

// Takes out of `unnamed` every xref that a line at or below `line` names,
// other than the links that do not keep an expendable record.
void drop_named(const Node& line, TextSet& unnamed, const Expendable& expendable) {
  if (line.value.has_value()) {
    const std::string_view value = line.value.view();
    const bool keeps =
        !expendable.made.contains(value) && !(line.tag == "SUBM" && expendable.submitters.contains(value));
    if (auto named = unnamed.find(value); keeps && named != unnamed.end()) unnamed.erase(named);
  }
  for (const Node& child : line.children) {
    if (unnamed.empty()) return;
    drop_named(child, unnamed, expendable);
  }
}

// Records left without anything are dropped, unless a line points at them:
// the link is worth more than a strictly valid file. What pointed at a dropped
// record now points nowhere, except a submitter link, which simply goes.
void remove_empty_records(Document& doc, const std::vector<std::string>& made) {
  TextSet removed;
  Expendable expendable{{}, TextSet(made.begin(), made.end())};
  for (const Record& record : doc.records) {
    if (!is_empty_record(*record)) continue;
    removed.emplace(record->xref.view());
    if (record->tag == "SUBM") expendable.submitters.emplace(record->xref.view());
  }
  if (removed.empty()) return;
  for (const Record& record : doc.records) {
    if (removed.empty()) return;
    drop_named(*record, removed, expendable);
  }
  std::erase_if(doc.records, [&](const Record& record) {
    return is_empty_record(*record) && removed.contains(record->xref.view());
  });
  for (Record& record : doc.records)
    if (mentions_any(*record, removed)) void_removed_pointers(record.edit(), removed);
}

// GEDCOM 7 wants a language tag; 5.5.1 files name the language in English.
std::optional<std::string> language_tag(std::string_view value) {
  const std::string_view trimmed = gedcom::trim_unicode(value);
  const std::string lower = base::ascii_lower(trimmed);
  if (lower == "english") return "en";
  if (lower == "dutch" || lower == "flemish") return "nl";
  if (lower == "french") return "fr";
  if (lower == "german") return "de";
  if (trimmed.empty()) return std::nullopt;
  if (base::count_code_points(trimmed) <= 3 || trimmed.find('-') != std::string_view::npos) return std::string(trimmed);
  return std::nullopt;
}

std::string first_word(std::string_view text) {
  std::size_t begin = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (!base::is_unicode_space(base::next_code_point(text, next))) break;
    pos = next;
  }
  begin = pos;
  while (pos < text.size()) {
    std::size_t next = pos;
    if (base::is_unicode_space(base::next_code_point(text, next))) break;
    pos = next;
  }
  return std::string(text.substr(begin, pos - begin));
}

// Declares in the header's schema each of our extension tags that is in use
// and not declared yet, with a URI on the product's web site.
void declare_extension_tags(Node& head, const TextSet& in_use) {
  TextSet declared;
  if (const Node* schema = head.child("SCHMA")) {
    for (const Node& line : schema->children)
      if (line.tag == "TAG") declared.insert(first_word(line.value.view()));
  }
  std::vector<std::string_view> missing;
  for (const std::string& tag : in_use)
    if (!declared.contains(tag)) missing.push_back(tag);
  if (missing.empty()) return;

  Node* schema = head.child("SCHMA");
  if (schema == nullptr) schema = &head.add_child(Node(0, "SCHMA"));
  for (std::string_view tag : missing) {
    std::string name = base::ascii_lower(tag);
    name.erase(0, name.find_first_not_of('_'));
    std::string uri = std::string(tag) + " " + std::string(base::product::kWebsite) + "/gedcom.html#" + name;
    schema->add_child(Node(0, "TAG", uri));
  }
}

void head_to_gedcom7(Node& head, const TextSet& extension_tags) {
  merge_conc(head);
  Node gedc(1, "GEDC");
  gedc.add_child(Node(0, "VERS", "7.0"));
  head.replace_child(std::move(gedc));
  for (std::string_view tag : {"CHAR", "FILE", "SUBN"}) head.remove_children(tag);
  if (Node* lang = head.child("LANG")) {
    if (auto code = language_tag(lang->value.view()))
      lang->value = *code;
    else
      lang->value.reset();
  }
  std::erase_if(head.children, [](const Node& c) { return c.tag == "LANG" && !c.value.has_value(); });

  declare_extension_tags(head, extension_tags);

  for (Node& child : head.children)
    if (child.value == "") child.value.reset();
  head.sort_children(kHead7Order);
}

}  // namespace

void record_to_gedcom7(Node& record, TextSet& extension_tags) {
  merge_conc(record);
  if (record.tag == "NOTE")
    record.tag = "SNOTE";
  else if (record.tag == "OBJE")
    media_record_to_gedcom7(record);
  else if (record.tag == "INDI" && !record.children.empty())
    move_primary_photo(record);
  // The header's SOUR and DATE are no citation and no event date; its texts
  // hold at-signs in the tree's form like any other.
  if (record.tag == "HEAD")
    at_signs_to_gedcom7(record);
  else
    node_to_gedcom7(record, "");
  (void)split_cont(record);  // a record is never removed here
  collect_extension_tags(record, extension_tags);
}

// CONC lines, the primary photo's mark and crops are caught by
// may_change_in_gedcom7; these record kinds are always rewritten.
bool record_may_change(const Node& record) {
  return record.tag == "HEAD" || record.tag == "NOTE" || record.tag == "OBJE" || may_change_in_gedcom7(record);
}

Document to_gedcom7(const Document& doc) {
  Document out = doc;
  out.encoding = gedcom::TextEncoding::Utf8;
  out.bom = false;
  ensure_head(out);
  // The FILE line this adds is removed again with the rest of 5.5.1's header.
  stamp_head(out, "");
  std::erase_if(out.records, [](const Record& record) { return record->tag == "SUBN"; });
  // First, so that every rule after it sees the pointers as pointers.
  give_valid_xrefs(out);
  const std::vector<std::string> made = extract_inline_media(out);

  // Each record converts on its own, so a large tree converts on every
  // processor; the tags each piece met are joined afterwards.
  std::vector<TextSet> tags_of_piece(base::piece_count(out.records.size(), kRecordsPerConversion));
  base::parallel_ranges(out.records.size(), kRecordsPerConversion,
                        [&](std::size_t piece, std::size_t begin, std::size_t end) {
                          TextSet& tags = tags_of_piece[piece];
                          for (std::size_t i = begin; i < end; ++i) {
                            Record& record = out.records[i];
                            if (record_may_change(*record))
                              convert_record(record, [&](Node& node) { record_to_gedcom7(node, tags); });
                            else
                              collect_extension_tags(*record, tags);
                          }
                        });
  TextSet extension_tags;
  for (TextSet& tags : tags_of_piece) extension_tags.merge(tags);

  remove_empty_records(out, made);

  auto head = std::find_if(out.records.begin(), out.records.end(), [](const Record& r) { return r->tag == "HEAD"; });
  if (head != out.records.end()) head_to_gedcom7(head->edit(), extension_tags);
  return out;
}

}  // namespace virelda::store
