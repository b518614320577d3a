#pragma once
// Storing a family photo: the file copied into "images/family" under a name
// made from the tagged persons, one OBJE record with `_KIND` FAMILY_PHOTO,
// and in each tagged person's INDI record a link to it whose `_RECT` marks
// where the person stands. Deleting one takes the record and every link to
// it away and leaves the file.

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "media/media_naming.hpp"
#include "media/photo_records.hpp"
#include "store/project.hpp"

namespace virelda::media {

inline constexpr std::string_view kTooManyFamilyPhotos = "te veel familiefoto's met dezelfde naam";
inline constexpr std::string_view kFamilyPhotoNotFound = "familiefoto niet gevonden";

// A free "<stem>_<NN>.<extension>" in "images/family" of the family tree
// folder, NN from 01 to 999 (at least two digits), free when no entry of the
// folder has that name without regard to case and extension. Creates the
// folder; fails with its error, with "<folder> staat buiten de map van de
// stamboom" when links lead it out of the tree folder, or with "te veel
// familiefoto's met dezelfde naam".
[[nodiscard]] std::expected<std::filesystem::path, std::string> family_photo_path(const store::Project& project,
                                                                                  std::string_view stem,
                                                                                  std::string_view extension);

// Copies `source` whole into "images/family" under a name made from the
// persons `xrefs` (family_photo_stem, family_photo_path) and adds its OBJE
// record: FILE, FORM, TITL the copy's name without extension, `_KIND`
// FAMILY_PHOTO. Links nobody. Fails, with the tree untouched, with the errors
// of family_photo_path or "kopiëren: <error>".
[[nodiscard]] std::expected<CopiedMedia, std::string> copy_in_family_photo(store::Project& project,
                                                                           const std::filesystem::path& source,
                                                                           std::span<const std::string> xrefs);

// Saves a family photo and returns its xref. `existing`, when it names a
// family photo, is edited (its file and FILE, FORM and TITL stay); otherwise
// `source` is copied in whole and a new record made, unless it opens and holds
// no picture, which is refused with the decoder's text. Rectangles are moved
// inside the picture when its file decodes. Then `_DATE` becomes the
// trimmed date (removed when empty), persons no longer among `tags` lose
// their links to the photo, and each tag naming an INDI sets the `_RECT` of
// that person's first link to the photo, or gets a new link; tags naming
// anything else are passed over. Fails, with the tree untouched, with the
// errors of family_photo_path or "kopiëren: <error>".
[[nodiscard]] std::expected<std::string, std::string> store_family_photo(store::Project& project,
                                                                         const std::filesystem::path& source,
                                                                         const std::optional<std::string>& existing,
                                                                         std::span<const TagIn> tags,
                                                                         std::string_view date);

// Deletes the family photo `obje` and every OBJE line, at any depth of any
// record, that points to it, and the `_FROM` lines of the portraits cut from
// it. The file stays. Nothing happens when no record
// carries `obje`; "familiefoto niet gevonden" when the record is no family
// photo, which is then left alone.
[[nodiscard]] std::expected<void, std::string> delete_family_photo(store::Project& project, std::string_view obje);

}  // namespace virelda::media
