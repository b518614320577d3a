#pragma once
// Two FAM records for one couple: finding them, and folding the duplicate into
// the family that is kept.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

// The words of the text (split at Unicode white space) joined by single
// blanks, in full Unicode upper case: " abt  1850 " gives "ABT 1850".
[[nodiscard]] std::string normalize_words(std::string_view text);

// (kept xref, duplicate xref) pairs, group by group in the file order of the
// kept families, each group in the file order of its duplicates. The kept
// family is always the first of its group. The document is only read.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> find_duplicate_families(const Document& document);

// Moves everything of the duplicate family into the kept one, repoints every
// reference to the duplicate and removes it. False, with nothing changed, when
// the xrefs are equal, either is not a FAM record, or the two families name
// different husbands or different wives.
[[nodiscard]] bool merge_family_into(Document& document, std::string_view kept, std::string_view duplicate);

// Moves the line's `tag` children from `old_value` to `new_value`; where one
// already holds `new_value`, those holding `old_value` are removed instead, so
// no double pointer arises.
void repoint_children(Node& line, std::string_view tag, std::string_view old_value, std::string_view new_value);

// Every line of the subtree, the line itself included, whose value equals
// `old_value` gets `new_value`. Lines without a value are left alone.
void replace_pointer(Node& line, std::string_view old_value, std::string_view new_value);

}  // namespace virelda::gedcom
