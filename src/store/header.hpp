#pragma once
// The file header (the HEAD record) that every tree the program writes carries:
// the program as source, the date and time of writing, the file name, the
// character set, the place format (the file's own when it states one) and a
// note naming the program.

#include <cstdint>
#include <string>
#include <string_view>

#include "gedcom/document.hpp"

namespace virelda::store {

// The place format the program writes and expects in PLAC values.
inline constexpr std::string_view kPlaceForm = "Place, Region, Country";

// Puts an empty HEAD record first when the document has none, for every file
// the program writes to carry a header: without one, another reader (this one
// too) falls back to windows-1252, and GEDCOM 7 requires it.
void ensure_head(gedcom::Document& doc);

// Rewrites the first level-0 HEAD record; a document without one is left as it
// is. An empty `file_name` removes the FILE line. The date and its TIME come
// from `now()`.
void stamp_head(gedcom::Document& doc, std::string_view file_name);

// The UTC date of a moment as GEDCOM writes it, for example "5 MAY 2024".
[[nodiscard]] std::string gedcom_date(std::uint64_t seconds_since_1970);

}  // namespace virelda::store
