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

#include "media/image.hpp"
#include "media/media_naming.hpp"
#include "media/photo_records.hpp"
#include "store/atomic_write.hpp"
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

// A family photo's file as a save prepares it without the lock: an earlier
// copy of the same bytes in "images/family" that no record names (left by an
// undone save), taken up as it is, or else `source` written beside
// "images/family" under no name yet.
struct StagedFamilyCopy {
  std::filesystem::path source;
  std::string extension;
  std::optional<std::filesystem::path> earlier;
  std::optional<store::PreparedWrite> copy;
};

// The slow part of copying a family photo in, on `tree` (a reading of the
// open tree will do). Fails with the errors of family_photo_path or
// "kopiëren: <error>".
[[nodiscard]] std::expected<StagedFamilyCopy, std::string> stage_family_copy(const store::Project& tree,
                                                                             const std::filesystem::path& source);

// The quick part, under the tree's lock: the copy named with family_photo_path
// for the persons `xrefs` (or the earlier copy taken up, when still no record
// names it; else `source` is copied now), and its OBJE record: FILE, FORM,
// TITL the copy's name without extension, `_KIND` FAMILY_PHOTO. Links nobody.
// A refusal leaves the tree untouched and no file named.
[[nodiscard]] std::expected<CopiedMedia, std::string> add_family_copy(store::Project& project, StagedFamilyCopy& staged,
                                                                      std::span<const std::string> xrefs);

// Both steps at once: `source` copied whole into "images/family" and its
// record added.
[[nodiscard]] std::expected<CopiedMedia, std::string> copy_in_family_photo(store::Project& project,
                                                                           const std::filesystem::path& source,
                                                                           std::span<const std::string> xrefs);

// What saving a family photo does before it takes the tree's lock: `existing`,
// when it names a family photo of `tree`, is the one edited; otherwise
// `source` is staged for copying in, unless it opens and holds no picture,
// which is refused with the decoder's text. The photo's file is decoded once
// here, so its size is known and the portraits cut from it find it decoded.
struct PreparedFamilyPhoto {
  std::optional<std::string> existing;
  std::optional<StagedFamilyCopy> copy;  // for a new photo
  std::filesystem::path picture;         // the file the rectangles lie in
  std::optional<Size> size;              // its size, when it decodes
};

[[nodiscard]] std::expected<PreparedFamilyPhoto, std::string> prepare_family_photo(
    const store::Project& tree, const std::filesystem::path& source, const std::optional<std::string>& existing);

// Saves a prepared family photo under the tree's lock and returns its xref:
// the edited photo's file and FILE, FORM and TITL stay, a new one gets its
// copy and record. Rectangles are moved inside the picture when its file
// decoded. Then `_DATE` becomes the trimmed date (removed when empty),
// persons no longer among `tags` lose their links to the photo, and each tag
// naming an INDI sets the `_RECT` of that person's first link to the photo,
// or gets a new link; tags naming anything else are passed over. Fails, with
// the tree untouched, with the errors of family_photo_path or "kopiëren:
// <error>", or "familiefoto niet gevonden" when the photo edited is no
// longer there.
[[nodiscard]] std::expected<std::string, std::string> store_family_photo(store::Project& project,
                                                                         PreparedFamilyPhoto& prepared,
                                                                         std::span<const TagIn> tags,
                                                                         std::string_view date);

// Both steps at once, for a caller that holds the tree throughout.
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
