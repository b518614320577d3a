#pragma once
// Record identifiers on the way out. The tree keeps an xref as it was read,
// but one holding a blank or a control character is no GEDCOM 7 xref: a
// reader stops at the blank, and a control character has no place in a line
// at all. A record without one is no 5.5.1 record.

#include "gedcom/document.hpp"

namespace virelda::store {

// Gives every record whose xref holds a blank or a control character a new
// one of its kind ("@I<n>@" for a person, see the .cpp), and points every line
// that named the old xref at the new one. Records that need no change are
// left shared.
void give_valid_xrefs(gedcom::Document& doc);

// Gives every person, family, media, note, source, repository and submitter
// record without an xref one of its kind. GEDCOM 7 allows such a record, but
// 5.5.1 does not, and other programs pass it over: its person would be lost
// on the way. Nothing can point to it, so no other line changes.
void give_missing_xrefs(gedcom::Document& doc);

}  // namespace virelda::store
