#pragma once
// Writing GEDCOM 7. The tree is kept in GEDCOM 5.5.1 shape; every GEDCOM 7 file
// the program writes is the result of `to_gedcom7`, which converts a copy and
// leaves the open tree as it was.

#include <set>
#include <string>
#include <string_view>

#include "gedcom/document.hpp"
#include "store/gedcom7_media.hpp"

namespace virelda::store {

// Ordered, and searchable by string_view.
using TextSet = std::set<std::string, std::less<>>;

// The GEDCOM 7 form of `doc`: header stamped and declared as 7.0, inline media
// as records, shared notes as SNOTE, dates, crops, citations without a source
// record as "@VOID@", CONC joined, and empty lines and records gone. Records
// that need no change stay shared with `doc`.
[[nodiscard]] gedcom::Document to_gedcom7(const gedcom::Document& doc);

// Converts one whole record in place (CONC joined, shared notes and media
// records rewritten, every line converted) and adds its extension tags.
void record_to_gedcom7(gedcom::Node& record, TextSet& extension_tags);

// False only for a record that record_to_gedcom7 is certain to leave as it
// is, so the conversion can pass it over without a copy. A new conversion
// rule must be taught here too; a test over the public files holds the two
// together.
[[nodiscard]] bool record_may_change(const gedcom::Node& record);

// Converts one line in place, then its children with the line's (new) tag as
// their parent tag. `parent_tag` is empty for a record.
void node_to_gedcom7(gedcom::Node& line, std::string_view parent_tag);

// The at-signs of `line` and every line below it in GEDCOM 7 form: only a
// leading "@" doubled. The header gets only this of node_to_gedcom7's rules.
void at_signs_to_gedcom7(gedcom::Node& line);

// False only when node_to_gedcom7 and split_cont are certain to leave `line`
// and everything below it as it is; true may still turn out unchanged. Most
// records of a tree need nothing, and this spares them the copy to find out.
[[nodiscard]] bool may_change_in_gedcom7(const gedcom::Node& line);

// Turns line breaks in the values below and at `line` into CONT lines, drops
// leading blanks, marks empty events "Y", and removes other lines left without
// value or children. True when the caller should remove `line` itself.
[[nodiscard]] bool split_cont(gedcom::Node& line);

// Adds to `tags` the program's own extension tags used below `line`.
void collect_extension_tags(const gedcom::Node& line, TextSet& tags);

// Below `line`: drops SUBM links to `removed` records and points every other
// line whose value names one at "@VOID@".
void void_removed_pointers(gedcom::Node& line, const TextSet& removed);

// False for a SUBM line that points to a removed record.
[[nodiscard]] bool keep_subm_link(const gedcom::Node& line, const TextSet& removed);

void drop_phrase_children(gedcom::Node& line);
void drop_cont_children(gedcom::Node& line);

}  // namespace virelda::store
