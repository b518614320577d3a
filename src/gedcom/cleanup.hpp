#pragma once
// Whole-tree clean-ups: old Dutch values rewritten to the current English ones,
// the leftovers of the AGES program, and note, source and repository records
// that nothing refers to any more. None of them fails; each reports how many
// lines or records it changed.
//
// The Record and Document forms edit a record only when it really changes, so
// records that an undo snapshot still shares are not copied for nothing.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/node.hpp"

namespace virelda::gedcom {

// Rewrites the older Dutch values (TYPE "Jeugd", _KIND "PORTRET", ...) in the
// line and every line below it; returns how many values were rewritten.
std::size_t migrate_legacy_values(Node& line);
std::size_t migrate_legacy_values(Record& record);

// The _MREL and _FREL lines below the line, at any depth (not the line itself).
[[nodiscard]] std::size_t count_ages_tags(const Node& line);
// Removes the _MREL and _FREL lines below the line with their sub-lines;
// returns how many lines were removed (lines below a removed one not counted).
std::size_t strip_mrel_frel(Node& line);
// Removes the _TASK records and the _MREL/_FREL lines of all other records;
// returns records plus lines removed.
std::size_t strip_ages_remnants(Document& document);

// Appends every pointer value below the line (not its own value), depth first,
// a line before its sub-lines. A pointer here is any value of three or more
// characters that begins and ends with "@" ("@VOID@" too). The views point
// into the tree.
void collect_pointers(const Node& line, std::vector<std::string_view>& pointers);

// The xrefs of the NOTE, SNOTE, SOUR and REPO records that nothing refers to,
// counting a record referred to only by unused records as unused too; in file
// order.
[[nodiscard]] std::vector<std::string> find_unused_records(const Document& document);
// Removes those of `xrefs` that are unused right now (xrefs in use again, or
// unknown, are ignored); returns how many distinct xrefs were removed.
std::size_t remove_unused_records(Document& document, std::span<const std::string> xrefs);

}  // namespace virelda::gedcom
