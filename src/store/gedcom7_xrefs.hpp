#pragma once
// Record identifiers on the way to GEDCOM 7. The tree keeps an xref as it was
// read, but one holding a blank or a control character is no GEDCOM 7 xref:
// a reader stops at the blank, and a control character has no place in a
// line at all.

#include "gedcom/document.hpp"

namespace virelda::store {

// Gives every record whose xref holds a blank or a control character a new
// one of its kind ("@I<n>@" for a person, see the .cpp), and points every line
// that named the old xref at the new one. Records that need no change are
// left shared.
void give_valid_xrefs(gedcom::Document& doc);

}  // namespace virelda::store
