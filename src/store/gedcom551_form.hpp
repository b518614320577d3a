#pragma once
// The shape in which a record is written to a GEDCOM 5.5.1 file, and the small
// line-tree helpers that the GEDCOM 7 conversion shares with it.

#include <cstdint>
#include <string_view>

#include "gedcom/node.hpp"

namespace virelda::store {

// Rewrites `line` and everything below it for a 5.5.1 file: a DATE with a
// PHRASE becomes an interpreted date or a date phrase, FILE loses its FORM
// lines, "@VOID@" pointers go, line breaks become CONT lines and values are cut
// into CONC pieces of at most 240 characters.
void node_to_551(gedcom::Node& line);

// False only when node_to_551 is certain to leave `line` and everything below
// it as it is. Most records of a tree need nothing, and this spares them the
// copy: a large tree is then written without a converted copy of it whole.
// A new rule of node_to_551 must be taught here too; a test over the public
// files holds the two together.
[[nodiscard]] bool may_change_in_551(const gedcom::Node& line);

// Gives `line` this level and every line below it its parent's level plus one.
void set_levels(gedcom::Node& line, std::uint8_t level);

// The pointer that stands for "no record" in a GEDCOM 7 structure that needs
// one, such as a citation of a source nobody recorded.
inline constexpr std::string_view kVoidPointer = "@VOID@";

// A pointer never holds a line break; written raw, one would start a new line.
[[nodiscard]] bool has_line_break(std::string_view text);

// The strict pointer test of the GEDCOM conversions: at least three
// characters, "@" at both ends, no "@#" escape and no blank.
[[nodiscard]] bool is_pointer(std::string_view text);

// Joins every CONC line back into the text it continues (the value of its
// parent, or of the CONT line just before it), at every depth.
void merge_conc(gedcom::Node& line);

}  // namespace virelda::store
