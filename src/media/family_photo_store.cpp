/*
 * Saves family photos into the tree and deletes them again. A save either edits a family photo
 * record already there or decodes the source, brings its file into "images/family" and adds a
 * record; both ways then set the date, unlink persons no longer tagged and write the rectangles.
 * The steps that can refuse a save come before the first change to the document, so an error
 * leaves the records as they were. A delete takes out the record first and then the lines
 * elsewhere that point to it.
 */
#include "media/family_photo_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <vector>

#include "app/person_row.hpp"
#include "base/read_file.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/person.hpp"
#include "gedcom/pointers.hpp"
#include "gedcom/record_index.hpp"
#include "gedcom/records.hpp"
#include "gedcom/xref.hpp"
#include "media/family_photo_names.hpp"
#include "media/image_decode.hpp"
#include "media/media_naming.hpp"
#include "media/photo_tags.hpp"
#include "store/crop.hpp"
#include "store/file_copy.hpp"
#include "store/media_paths.hpp"

namespace virelda::media {

namespace fs = std::filesystem;

namespace {

using gedcom::Node;
using gedcom::Record;

constexpr unsigned kMaxFamilyPhotoNumber = 999;

// The size of the picture in `path`: nothing when the file does not open (a
// copy of it then fails with its own error), the decoder's text when it opens
// but holds no picture.
std::expected<std::optional<Size>, std::string> picture_size(const fs::path& path) {
  // Opened separately because the cached load reports one kind of error for both a file that does
  // not open and one that does not decode.
  if (!ImageFile::open(path)) return std::nullopt;
  auto image = load_image_cached(path);
  if (!image) return std::unexpected(std::move(image.error()));
  return Size{static_cast<std::uint32_t>((*image)->width()), static_cast<std::uint32_t>((*image)->height())};
}

// Persons tagged before but not now lose their links to the photo.
void drop_untagged(gedcom::Document& document, std::string_view photo, std::span<const std::string> xrefs) {
  // Views into the caller's strings, so `xrefs` must outlive the set.
  const std::set<std::string_view> kept(xrefs.begin(), xrefs.end());
  for (const TagLink& link : photo_tags(document, photo)) {
    if (link.xref.empty() || kept.contains(link.xref)) continue;
    if (Record* person = gedcom::find_record(document.records, link.xref)) {
      (void)gedcom::remove_pointers(*person, "OBJE", photo);
    }
  }
}

// Nothing is done for an empty xref or one that names no person. Otherwise the first link directly
// under the person gets the rectangle, and a further link to the same photo keeps its own.
void set_tag(gedcom::Document& document, std::string_view photo, const TagIn& tag) {
  Record* person = tag.xref.empty() ? nullptr : gedcom::find_person(document, tag.xref);
  if (person == nullptr) return;
  const std::string rect = store::format_rect({tag.rect.x, tag.rect.y, tag.rect.w, tag.rect.h});
  Node& record = person->edit();
  const auto link = std::ranges::find_if(
      record.children, [&](const Node& line) { return line.tag == "OBJE" && line.value.view() == photo; });
  if (link != record.children.end()) {
    link->set_child_value("_RECT", rect);
    return;
  }
  Node line(1, "OBJE", photo);
  line.add_child(Node(2, "_RECT", rect));
  record.add_child(std::move(line));
}

// A link to the photo, or the `_FROM` of a portrait cut from it.
bool points_to(const Node& line, std::string_view photo) {
  return (line.tag == "OBJE" || line.tag == "_FROM") && line.value.view() == photo;
}

// Looks at the whole depth without changing anything, so that a delete calls edit() only on
// records that hold such a line.
bool links_to(const Node& node, std::string_view photo) {
  return std::ranges::any_of(node.children,
                             [&](const Node& line) { return points_to(line, photo) || links_to(line, photo); });
}

// An erased line takes its sub-lines with it, so only the surviving lines are searched further. A
// portrait's OBJE line with a `_FROM` below it stays and loses just the `_FROM`.
void drop_links(Node& node, std::string_view photo) {
  std::erase_if(node.children, [&](const Node& line) { return points_to(line, photo); });
  for (Node& line : node.children) drop_links(line, photo);
}

// The folder's files that a media record of the tree names.
std::set<fs::path> named_files(const store::Project& project) {
  std::set<fs::path> named;
  for (const Record& record : project.doc.records) {
    if (record->tag != "OBJE") continue;
    for (const Node& line : record->children) {
      // A file named only by `_ORIG` is in use too and must not be taken up as a leftover copy.
      // Paths are normalised as text, so that different spellings of one path compare equal.
      if ((line.tag == "FILE" || line.tag == "_ORIG") && !line.value.empty())
        named.insert(store::resolve_media_path(project, line.value.view()).lexically_normal());
    }
  }
  return named;
}

// A file in "images/family" with the bytes of `source` and its extension that
// no media record of the tree names: the copy an earlier save of this photo
// made, whose record was undone since. Saving the photo again takes it up,
// rather than copying it in once more beside it.
std::optional<fs::path> unused_copy(const store::Project& project, const fs::path& source, std::string_view extension) {
  const fs::path folder = store::media_base_folder(project) / "images" / "family";
  std::error_code error;
  const std::uintmax_t size = fs::file_size(source, error);
  // Nothing here is an error for the caller: without a result it goes on to make a fresh copy,
  // which reports its own failure.
  if (error || !fs::is_directory(folder, error) || !writable_media_path(project, folder)) return std::nullopt;
  // Filled at the first candidate whose extension and size match, so a folder without one costs no
  // pass over the records.
  std::optional<std::set<fs::path>> named;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& candidate = it->path();
    std::error_code kind;
    // is_regular_file follows links, so a link to a regular file has to be turned away by the
    // second test.
    if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    // Only the candidate's side is lowered, so `extension` has to come in lower case and without
    // its dot.
    if (base::to_lower(base::path_text(candidate.extension())) != "." + std::string(extension)) continue;
    if (it->file_size(kind) != size || kind) continue;
    if (!named) named = named_files(project);
    if (named->contains(candidate.lexically_normal())) continue;
    // Reading both files is the costly test and therefore comes last.
    if (base::same_contents(candidate, source)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::expected<fs::path, std::string> family_photo_path(const store::Project& project, std::string_view stem,
                                                       std::string_view extension) {
  const fs::path folder = store::media_base_folder(project) / "images" / "family";
  // A link on the way could lead out of the tree folder: no folder is made
  // there either.
  if (auto inside = writable_media_path(project, folder); !inside) return std::unexpected(std::move(inside.error()));
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected(base::io_error_text(folder, error));
  const std::set<std::string> taken = folder_stems(folder);
  // The lowest free number wins, so gaps are filled: with _01 and _03 taken the result is _02. The
  // name is only found, not reserved; a second call before the file exists gives the same path.
  for (unsigned number = 1; number <= kMaxFamilyPhotoNumber; ++number) {
    const std::string name = fmt::format("{}_{:02}", stem, number);
    if (!taken.contains(base::to_lower(name))) return folder / fmt::format("{}.{}", name, extension);
  }
  return std::unexpected(std::string(kTooManyFamilyPhotos));
}

std::expected<CopiedMedia, std::string> copy_in_family_photo(store::Project& project, const fs::path& source,
                                                             std::span<const std::string> xrefs) {
  const std::string extension = copy_extension(source);
  // A copy taken up keeps its old name, even when the persons tagged now would give another stem.
  std::optional<fs::path> target = unused_copy(project, source, extension);
  if (!target) {
    const std::string stem = family_photo_stem(gedcom::RecordIndex(project.doc), xrefs);
    auto free_path = family_photo_path(project, stem, extension);
    if (!free_path) return std::unexpected(std::move(free_path.error()));
    auto writable = writable_media_path(project, *free_path);
    if (!writable) return std::unexpected(std::move(writable.error()));
    // The file is written before its record is added, so a failed copy leaves no record that names
    // a missing file.
    if (auto copied = store::copy_file_durably(source, *writable); !copied) {
      return std::unexpected(store::copy_error_text(copied.error()));
    }
    target = *free_path;
  }
  Node record(0, "OBJE");
  std::string xref = gedcom::new_xref(project.doc, "O");
  // Assigned as a copy, because `xref` itself is moved into the result below.
  record.xref = xref;
  std::string file = store::relative_media_path(project, *target);
  record.add_child(Node(1, "FILE", file));
  record.add_child(Node(1, "FORM", form_for_extension(extension)));
  record.add_child(Node(1, "TITL", base::path_text(target->stem())));
  record.add_child(Node(1, "_KIND", "FAMILY_PHOTO"));
  gedcom::insert_record(project.doc, std::move(record));
  return CopiedMedia{.xref = std::move(xref), .file = std::move(file)};
}

std::expected<std::string, std::string> store_family_photo(store::Project& project, const fs::path& source,
                                                           const std::optional<std::string>& existing,
                                                           std::span<const TagIn> tags, std::string_view date) {
  std::vector<std::string> xrefs;
  // Kept in the order of the tags, which settles whose given name is used when birth years tie.
  for (const TagIn& tag : tags) xrefs.push_back(tag.xref);
  const Record* edited = existing ? gedcom::find_record(project.doc.records, *existing) : nullptr;
  std::string photo;
  std::optional<Size> size;
  // An `existing` that names no record, or a record of another kind, falls through to the other
  // branch, and `source` is stored as a new photo.
  if (edited != nullptr && is_family_photo_record(**edited)) {
    photo = *existing;
    const fs::path file = store::resolve_media_path(project, (*edited)->child_value("FILE"));
    // An edit goes on when the photo's file is gone or does not decode; the size is then unknown.
    size = picture_size(file).value_or(std::nullopt);
  } else {
    auto shown = picture_size(source);
    // Checked before copying, so that a file that is no picture never reaches the folder.
    if (!shown) return std::unexpected(std::move(shown.error()));
    size = *shown;
    auto made = copy_in_family_photo(project, source, xrefs);
    if (!made) return std::unexpected(std::move(made.error()));
    photo = std::move(made->xref);
  }
  // Both branches end with the xref of a record in the document, so this lookup finds one. It is
  // made afresh because `edited` is read-only and null for a new photo.
  gedcom::find_record(project.doc.records, photo)->edit().set_child_value("_DATE", date);
  drop_untagged(project.doc, photo, xrefs);
  for (const TagIn& tag : tags) {
    // Without a size the rectangle is stored as given. When two tags name the same person, the
    // later one overwrites the rectangle of the earlier.
    set_tag(project.doc, photo, size ? TagIn{tag.xref, clamp_rect(tag.rect, size->w, size->h)} : tag);
  }
  return photo;
}

std::expected<void, std::string> delete_family_photo(store::Project& project, std::string_view obje) {
  const Record* record = gedcom::find_record(project.doc.records, obje);
  if (record == nullptr) return {};
  if (!is_family_photo_record(**record)) return std::unexpected(std::string(kFamilyPhotoNotFound));
  (void)gedcom::erase_record(project.doc, obje);
  // `record` pointed into the list that has just lost an entry, so it must not be used from here
  // on.
  for (Record& other : project.doc.records) {
    if (links_to(*other, obje)) drop_links(other.edit(), obje);
  }
  return {};
}

}  // namespace virelda::media
