/*
 * Gives records xrefs that GEDCOM 7 accepts, and gives xrefs to records that lack one. Renaming
 * takes two passes over the document: the first collects every old and new xref, the second
 * rewrites records and the lines that name them, since a pointer may stand before its target. Both
 * entry points draw new xrefs from one allocator per kind letter.
 */
#include "store/gedcom7_xrefs.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "base/utf8.hpp"
#include "gedcom/xref.hpp"

namespace virelda::store {

using gedcom::Node;

namespace {

using Renames = std::map<std::string, std::string, std::less<>>;

// The kind letters new records get; other record kinds take "X".
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKindLetters = {{
    {"INDI", "I"},
    {"FAM", "F"},
    {"OBJE", "O"},
    {"NOTE", "N"},
    {"SOUR", "S"},
    {"REPO", "R"},
    {"SUBM", "U"},
}};

std::optional<std::string_view> known_kind_letter(std::string_view tag) {
  for (const auto& [kind, letter] : kKindLetters)
    if (kind == tag) return letter;
  return std::nullopt;
}

std::string_view kind_letter(std::string_view tag) { return known_kind_letter(tag).value_or("X"); }

// True when a space, a control character or other Unicode blank occurs anywhere: "@I 1@" breaks at
// its space, 0x20.
bool breaks_gedcom7(std::string_view xref) {
  for (std::size_t pos = 0; pos < xref.size();) {
    const char32_t c = base::next_code_point(xref, pos);
    if (c <= 0x20 || (c >= 0x7F && c <= 0x9F) || base::is_unicode_space(c)) return true;
  }
  return false;
}

bool names_any(const Node& line, const Renames& renames) {
  if (line.value.has_value() && renames.contains(line.value.view())) return true;
  return std::ranges::any_of(line.children, [&](const Node& child) { return names_any(child, renames); });
}

// Only a value equal to an old xref as a whole changes; an xref inside longer text stays.
void rename_pointers(Node& line, const Renames& renames) {
  if (line.value.has_value()) {
    if (auto renamed = renames.find(line.value.view()); renamed != renames.end()) line.value = renamed->second;
  }
  for (Node& child : line.children) rename_pointers(child, renames);
}

}  // namespace

void give_valid_xrefs(gedcom::Document& doc) {
  Renames renames;
  std::map<std::string_view, gedcom::XrefAllocator> allocators;
  for (const gedcom::Record& record : doc.records) {
    const std::string_view xref = record->xref.view();
    // Records sharing one bad xref share its single new one, so pointers to it still match.
    if (!record->xref.has_value() || !breaks_gedcom7(xref) || renames.contains(xref)) continue;
    const std::string_view letter = kind_letter(record->tag.view());
    // The allocator is built only at a letter's first use; later records continue its numbering.
    auto allocator = allocators.try_emplace(letter, doc, letter).first;
    renames.emplace(xref, allocator->second.next());
  }
  if (renames.empty()) return;
  for (gedcom::Record& record : doc.records) {
    const bool renamed = record->xref.has_value() && renames.contains(record->xref.view());
    // Checked before edit(), so that records without a renamed xref or pointer are left untouched.
    if (!renamed && !names_any(*record, renames)) continue;
    Node& node = record.edit();
    if (renamed) node.xref = renames.find(node.xref.view())->second;
    rename_pointers(node, renames);
  }
}

void give_missing_xrefs(gedcom::Document& doc) {
  std::map<std::string_view, gedcom::XrefAllocator> allocators;
  for (gedcom::Record& record : doc.records) {
    if (record->xref.has_value()) continue;
    const std::optional<std::string_view> letter = known_kind_letter(record->tag.view());
    // Kinds outside the table, such as HEAD and TRLR, stay without an xref here rather than taking
    // "X".
    if (!letter) continue;
    auto allocator = allocators.try_emplace(*letter, doc, *letter).first;
    record.edit().xref = allocator->second.next();
  }
}

}  // namespace virelda::store
