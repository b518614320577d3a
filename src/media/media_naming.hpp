#pragma once
// Names of the files the program copies or cuts into the family tree folder:
// the person's surname in capitals, the first given name and the birth date,
// a suffix for the kind of media and a two-digit counter, as in
// "images/DE VRIES Jan 1890 05 12_01.jpg". Also the FORM word of an extension
// and whether a person already has a photo of their own, which decides
// whether a new link becomes the person's primary one.

#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "gedcom/document.hpp"
#include "store/atomic_write.hpp"
#include "store/project.hpp"

namespace virelda::media {

inline constexpr std::string_view kPersonWithoutName = "persoon heeft geen naam";
inline constexpr std::string_view kTooManyFiles = "meer dan 99 bestanden van dezelfde soort";

// The person part of a file name: surname in capitals, first given name, birth
// (else christening) year, month and day, joined by blanks; characters that
// file systems refuse or that control a terminal become "-"; cut, when long,
// to leave room for the suffix, counter and extension within the longest name
// a file system takes (`base::fit_file_name`). Fails with
// "persoon niet gevonden" when `xref` names no INDI, "persoon heeft geen naam"
// when nothing is left.
[[nodiscard]] std::expected<std::string, std::string> person_file_stem(const gedcom::Document& document,
                                                                       std::string_view xref);

// The lower-cased stems (names without their last extension) of the entries of
// a folder, files and folders alike; empty when it cannot be listed.
[[nodiscard]] std::set<std::string> folder_stems(const std::filesystem::path& folder);

// The suffix of a media file name after the person part: "_GR", "_HD" or
// "_MC" for GRAVESTONE, HISTORICAL_DOCUMENT and MEMORIAL_CARD, "_" for any
// other kind.
[[nodiscard]] std::string_view kind_suffix(std::string_view kind);

// The first non-empty piece of the given names cut at blanks and commas.
[[nodiscard]] std::string_view first_given_name(std::string_view given);

// The family tree folder's "images" folder, and its "originals" folder where
// portraits keep their crops.
[[nodiscard]] std::filesystem::path images_folder(const store::Project& project);
[[nodiscard]] std::filesystem::path originals_folder(const std::filesystem::path& images);

// "images/<stem><suffix><NN>.<extension>" in the family tree folder, with the
// first NN from 01 to 99 whose name (ignoring case and extension) is taken
// neither in "images" nor in "images/originals", so that no file and no kept
// crop is ever replaced. The suffix is "_GR", "_HD" or "_MC" for GRAVESTONE,
// HISTORICAL_DOCUMENT and MEMORIAL_CARD, "_" for any other kind. Nothing is
// created. Fails as person_file_stem does, or with "meer dan 99 bestanden van
// dezelfde soort".
[[nodiscard]] std::expected<std::filesystem::path, std::string> new_media_path(const store::Project& project,
                                                                               std::string_view xref,
                                                                               std::string_view kind,
                                                                               std::string_view extension);

// The path to write a new media file at, after the containment check: the
// file must land inside the family tree folder, whatever links lie on the
// way; "<path> staat buiten de map van de stamboom" otherwise.
[[nodiscard]] std::expected<std::filesystem::path, std::string> writable_media_path(const store::Project& project,
                                                                                    const std::filesystem::path& path);

// The GEDCOM FORM of an extension: JPEG, PNG, GIF, BMP, TIFF, PDF, or the
// extension in capitals.
[[nodiscard]] std::string form_for_extension(std::string_view extension);

// The extension a copied file keeps: the source name's extension lower-cased
// when it is 1 to 10 letters or digits; otherwise (none, a name like
// ".profile", anything with other characters) "jpg".
[[nodiscard]] std::string copy_extension(const std::filesystem::path& source);

// A file copied into the family tree folder and the OBJE record that names it.
struct CopiedMedia {
  std::string xref;  // the new OBJE record's
  std::string file;  // its FILE value
};

// A file copied beside where it goes in the family tree folder, not yet named:
// the slow part of copying one in, which needs no lock.
struct StagedMedia {
  store::PreparedWrite file;
  std::string extension;  // the name it gets keeps it (copy_extension)
};

// Copies `source` whole beside "images" of `tree` (a reading of the open tree
// will do), under a name of its own. Fails as copy_in_person_media does.
[[nodiscard]] std::expected<StagedMedia, std::string> stage_person_media(const store::Project& tree,
                                                                         std::string_view owner,
                                                                         const std::filesystem::path& source,
                                                                         std::string_view kind);

// The quick part, under the tree's lock: the staged copy gets the
// new_media_path the person and kind have now, and its record as
// copy_in_person_media makes it. A refusal leaves no file named.
[[nodiscard]] std::expected<CopiedMedia, std::string> add_person_media(store::Project& project, std::string_view owner,
                                                                       std::string_view kind,
                                                                       std::optional<std::string_view> title,
                                                                       StagedMedia& staged);

// Copies `source` whole to a new_media_path of the person and records it with
// add_media_record: TITL the trimmed `title`, or the copy's name without its
// extension when that is blank or absent; `_KIND` the kind; the person's
// primary photo when they have none of their own yet, a HISTORICAL_DOCUMENT
// never. Fails, with the tree untouched, with the errors of new_media_path,
// the containment check, the folder's creation or "kopiëren: <error>".
[[nodiscard]] std::expected<CopiedMedia, std::string> copy_in_person_media(store::Project& project,
                                                                           std::string_view owner,
                                                                           const std::filesystem::path& source,
                                                                           std::string_view kind,
                                                                           std::optional<std::string_view> title);

// True when the person links any media that is not a family photo, a link to
// a record that does not exist included; false for no such person.
[[nodiscard]] bool has_own_photo(const gedcom::Document& document, std::string_view xref);

}  // namespace virelda::media
