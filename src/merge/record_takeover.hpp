#pragma once
// Lines copied from the other file into my tree carry pointers (@S4@, @N2@,
// @O7@) that name records of the other file: in my tree they name nothing, or
// another record. Taking such lines over makes them fit my tree: a citation
// points at my equal source, or at a copy of the other file's source made once
// per apply; a shared note becomes an inline note with its text; a media link
// below the record level goes. At the end of an apply, pointers of the persons
// it created that still name no record of mine are removed.

#include <string>
#include <string_view>
#include <vector>

#include "base/text_set.hpp"
#include "gedcom/document.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_batch.hpp"
#include "merge/merge_session.hpp"
#include "merge/merge_side_tables.hpp"

namespace virelda::merge {

// What one apply shares between the records it takes over: the incoming SOUR
// xrefs already copied into my tree with the xrefs of their copies, and the
// log of the apply, which gets "+ bron {title} -> {xref}" for every copy.
struct TakeoverLog {
  TextMap& copied_sources;
  std::vector<std::string>& lines;
};

// Rewrites the pointers below `node`, at every depth, in place; the node's own
// tag, xref and value stay. A pointer here is a value that, trimmed, begins
// with "@"; it is looked up trimmed. Each line is rewritten before its own
// sub-lines are walked:
// - SOUR: to the copy made earlier in this apply, else to my equal source
//   (`session.side.sources`), else, when my tree has no equal source, to a new
//   copy of the incoming source; a citation of a source that is neither known
//   nor in the other file is removed with its sub-lines;
// - NOTE: becomes an inline note holding the text of the other file's note
//   record (the empty text when it lacks one), its other sub-lines kept;
// - OBJE below a level-0 line: removed with its sub-lines.
void remap_incoming_pointers(gedcom::Node& node, gedcom::RecordBatch& mine, const MergeSession& session,
                             TakeoverLog log);

// Attaches the citation of the chosen source change `change_id` to my record
// `target` (first record with that xref, any tag): as its last line, or, for a
// citation of a fact, as the last line of the record's first line of that fact
// (added without a value when the record lacks one). The citation first goes
// through `remap_incoming_pointers`, so a source it needs may be copied even
// when it is not attached after all. False, and nothing attached, when the
// session keeps no citation under the id, the citation's source can be neither
// matched nor copied, or there is no record `target`. An equal citation
// already there is not looked for.
[[nodiscard]] bool apply_source_change(gedcom::RecordBatch& mine, const MergeSession& session, std::string_view target,
                                       std::string_view change_id, TakeoverLog log);

// Whether a direct sub-line with this tag comes over when an incoming person
// is created in my tree: not the lines that tie it into the other file (RIN,
// FAMC, FAMS, OBJE, NOTE, CHAN, ALIA, ASSO); the apply makes its own links
// and notes.
[[nodiscard]] bool tag_taken_over(std::string_view tag);

// The xrefs of the records of a tree.
using XrefSet = base::TextSet;

// False only for a line whose value as stored is at least three bytes long,
// begins and ends with "@", is not "@VOID@" and is not in `known`.
[[nodiscard]] bool keeps_pointer(const XrefSet& known, const gedcom::Node& line);

// Removes, at every depth below `node`, each line `keeps_pointer` refuses,
// with its sub-lines. The node itself is not tested.
void drop_dangling_pointers(gedcom::Node& node, const XrefSet& known);

}  // namespace virelda::merge
