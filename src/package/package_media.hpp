#pragma once
// The media files of a package: which go in, the records rewritten to point at
// their names inside the package, the files to copy, and the family photos the
// plan offers for the PDF part. Nothing here writes a file.
//
// Only the tree's own media leave the machine: a FILE or _ORIG value that
// names a file outside the tree folder (after every link and "..", a Windows
// path or a URI among them) is left out and listed as such, and an item
// inside it counts as existing only when its path names a regular file (links
// followed) with a media extension, so a FILE value naming a key file, a
// device, a pipe or a folder is listed as missing and never copied.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/document.hpp"
#include "gedcom/record_index.hpp"
#include "package/package_options.hpp"
#include "package/xref_set.hpp"
#include "store/project.hpp"

namespace virelda::package {

// A file that goes into the package. `path` is the file itself, links
// resolved when the package was planned, and is read without following links.
struct MediaFile {
  std::filesystem::path path;  // on disk
  std::string name;            // inside the package

  friend bool operator==(const MediaFile&, const MediaFile&) = default;
};

struct PackageMedia {
  std::string xref;            // the OBJE record's
  std::string kind;            // `store::media_kind`
  std::filesystem::path path;  // as the FILE value names it; when it `exists`, the file itself as in `MediaFile`
  std::string name;
  std::optional<MediaFile> original;  // the _ORIG file, when wanted and packaged
  bool exists = false;
  bool outside = false;               // the FILE value names a file outside the tree folder
  std::vector<std::string> left_out;  // the FILE and _ORIG values outside it, as written

  friend bool operator==(const PackageMedia&, const PackageMedia&) = default;
};

// The xref of the person's primary photo among `records` (an index of the
// document searched): of its links to image records that are no family
// photo, the first marked _PRIM, else the first.
[[nodiscard]] std::optional<std::string> primary_photo_xref(const gedcom::RecordIndex& records,
                                                            const gedcom::Node& person);

// The media of the package `package` (its records in their final order, its
// path the tree's): the OBJE records linked directly by its INDI, FAM and SOUR
// records, once each, of the chosen kinds; names are given after `reserved`
// (the package's generated files).
[[nodiscard]] std::vector<PackageMedia> select_package_media(const store::Project& package,
                                                             const PackageOptions& options,
                                                             std::span<const std::string> reserved);

// A copy of `document` holding only the OBJE records of existing items, their
// FILE and _ORIG set to the names inside the package, every link to a dropped
// media record removed.
[[nodiscard]] gedcom::Document rewrite_package_media(const gedcom::Document& document,
                                                     std::span<const PackageMedia> media);

// Distinct names of existing items (their _ORIG files not counted).
[[nodiscard]] std::size_t count_package_media(std::span<const PackageMedia> media);

// The files to copy: each existing item and then its _ORIG file, a name only once.
[[nodiscard]] std::vector<MediaFile> package_media_files(std::span<const PackageMedia> media);

// The FILE and _ORIG values left out for naming files outside the tree
// folder, as written, item by item.
[[nodiscard]] std::vector<std::string> package_media_left_out(std::span<const PackageMedia> media);

// The sum of the sizes of `package_media_files`, read now; an unreadable size adds 0.
[[nodiscard]] std::uint64_t package_media_bytes(std::span<const PackageMedia> media);

struct FamilyPhotoRow {
  std::string xref;
  std::string title;         // TITL, else the last piece of FILE
  std::string date;          // _DATE
  std::uint64_t tagged = 0;  // package persons tagged on it, private ones not counted

  friend bool operator==(const FamilyPhotoRow&, const FamilyPhotoRow&) = default;
};

// The family photos of `tree`, in its record order, on which at least one of
// `persons` that is not `private_xrefs` is tagged in `package`.
[[nodiscard]] std::vector<FamilyPhotoRow> family_photo_rows(const gedcom::Document& tree,
                                                            const gedcom::Document& package,
                                                            const std::vector<std::string>& persons,
                                                            const XrefSet& private_xrefs);

}  // namespace virelda::package
