#pragma once
// Reading a GEDCOM 7 file into the GEDCOM 5.5.1 shape that the rest of the
// program works with. The conversion is narrow: it rewrites only what the
// program reads in 5.5.1 form (the header's GEDC block, shared notes, the media
// record's file, format and title, identifiers and crops) and keeps every other
// GEDCOM 7 construct as read.

#include "gedcom/document.hpp"

namespace virelda::store {

// Never fails.
[[nodiscard]] gedcom::Document from_gedcom7(gedcom::Document doc);

// On `line` and every line below it, the line before its children: UID
// becomes `_UID`, SNOTE becomes NOTE, and a media link's CROP becomes `_RECT`.
void crop_to_rect(gedcom::Node& line);

}  // namespace virelda::store
