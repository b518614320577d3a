#pragma once
// Links from records to OBJE media records: unlinking, the primary medium of
// an owner, and the life phase a medium belongs to.

#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

// Removes the owner's direct OBJE links to `obje`. The OBJE record is deleted
// when no line anywhere in the tree points to it any more.
void detach_media(Document& document, std::string_view owner, std::string_view obje);

// Makes the owner's direct links to `obje` its only primary ones (_PRIM "Y");
// with no link to `obje` the owner is left without a primary medium.
void mark_primary_media(Document& document, std::string_view owner, std::string_view obje);

// True for a life phase `assign_media_phase` takes: blanks around it
// ignored, empty, "Birth", "Youth", "Adult" or "Senior".
[[nodiscard]] bool is_media_phase(std::string_view phase);

// Sets (or with an empty phase removes) the _PHASE of an OBJE record and puts
// its lines in their usual order. The phase, trimmed, must be empty, "Birth",
// "Youth", "Adult" or "Senior"; false, with nothing changed, for any other
// phase or when `obje` is not an OBJE record.
[[nodiscard]] bool assign_media_phase(Document& document, std::string_view obje, std::string_view phase);

}  // namespace virelda::gedcom
