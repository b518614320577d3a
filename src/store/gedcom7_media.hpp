#pragma once
// Media objects on the way to GEDCOM 7: a FILE value becomes a URI with a MIME
// type under it, the kind of photo becomes a MEDI word, the title moves under
// the first FILE, and inline media objects become records of their own.

#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"

namespace virelda::store {

// The kind of a media record: its first `_KIND` value, with the old "DOCUMENT"
// read as "HISTORICAL_DOCUMENT", or "PORTRAIT" when it has none.
[[nodiscard]] std::string media_kind(const gedcom::Node& media_record);

// A FILE value as a URI: "\" becomes "/", an absolute path becomes a file URI
// ("file:///C:/a", "file://server/a", "file:///a"), and every byte outside the
// URI's safe characters is percent-escaped. A web address stays as it is, but
// for the bytes no URI may hold.
[[nodiscard]] std::string path_to_uri(std::string_view path);

// The MIME type for a 5.5.1 FORM word, or for the extension of `path` when the
// word is empty. A word that already holds "/" is taken as a MIME type.
[[nodiscard]] std::string mime_type(std::string_view format, std::string_view path);

// The GEDCOM 7 shape of a level-0 OBJE record (see the .cpp for the steps).
void media_record_to_gedcom7(gedcom::Node& record);

// Makes the link marked `_PRIM` the person's first media link, then drops
// every `_PRIM` mark: GEDCOM 7 has no such mark, the first link is the main one.
void move_primary_photo(gedcom::Node& person);

// Which inline media objects `extract_inline_media` takes: all of them (the
// GEDCOM 7 conversion, which has no other place for them), or only those with
// lines under them (the tree as opened: an empty OBJE line names no file).
enum class InlineMedia { All, WithLines };

// Turns every OBJE under a FAM, INDI or SOUR record that is no pointer into a
// new "@O<n>@" media record before the trailer, and points the line at it.
// Answers the xrefs of the records it made.
std::vector<std::string> extract_inline_media(gedcom::Document& doc, InlineMedia which = InlineMedia::All);

}  // namespace virelda::store
