#pragma once
// Editing the notes of a record, inline or kept in a shared NOTE record.

#include <cstddef>
#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// Sets, clears or adds note number `index` (counting the owner's direct NOTE
// children from 0). Trailing white space is cut; an empty text clears.
// - A pointer note: the shared record gets the text, so every record linking
//   it sees the change. Clearing removes the owner's pointers to it, and the
//   shared record too once no line in the tree points to it.
// - An inline note: gets the text, or is removed with its continuations.
// - No such note: a new shared NOTE record, linked as the owner's last child.
void edit_note(Document& document, std::string_view owner, std::size_t index, std::string_view text);

class RecordBatch;

// A new shared note of the owner, after its other lines: what edit_note does
// for the index one past the owner's last note. Nothing without the owner or
// without text.
void add_note(RecordBatch& batch, std::string_view owner, std::string_view text);

}  // namespace virelda::gedcom
