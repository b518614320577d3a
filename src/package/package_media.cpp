/*
 * Decides which media a package carries and gives the later steps one list to work from. The
 * selection runs first: it follows the media links of the package's records, resolves each file
 * and names it. The rewritten records, the files to copy, their total size and the values left out
 * are then all derived from that list. The `exists` flag keeps them in step, so a media record
 * that stays in the document has its file among those to copy. The family photo rows stand apart
 * and compare the whole tree with the package.
 */
#include "package/package_media.hpp"

#include <algorithm>
#include <system_error>

#include "base/utf8.hpp"
#include "media/media_scan.hpp"
#include "package/exported_records.hpp"
#include "package/media_names.hpp"
#include "store/gedcom7_media.hpp"
#include "store/media_paths.hpp"

namespace virelda::package {

namespace {

// A file the package may carry, found at plan time. `target` is the file
// itself, links resolved: the writer reads it without following links, so a
// link swapped after the plan cannot lead the copy to another file.
struct PackableFile {
  // Lets the naming see that two FILE values lead to one file, which then gets one name.
  FileIdentity identity;
  std::filesystem::path target;
};

// The extension of the path itself is tested first, which needs no disk access. None is returned
// as soon as one test fails, a target that cannot be resolved included.
std::optional<PackableFile> packable_file(const std::filesystem::path& path) {
  if (!media::has_media_extension(path.filename().native())) return std::nullopt;
  const std::optional<FileIdentity> file = file_identity(path);
  if (!file) return std::nullopt;
  // A link named like a photo may lead to a key file: the target counts too.
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(path, error);
  if (error || !media::has_media_extension(target.filename().native())) return std::nullopt;
  return PackableFile{*file, std::move(target)};
}

}  // namespace

std::optional<std::string> primary_photo_xref(const gedcom::RecordIndex& records, const gedcom::Node& person) {
  const gedcom::Node* first = nullptr;
  for (const gedcom::Node& link : person.children) {
    if (link.tag != "OBJE" || !link.value) continue;
    const gedcom::Node* media = records.find(link.value);
    if (media == nullptr || store::media_kind(*media) == "FAMILY_PHOTO") continue;
    const gedcom::Node* file = media->child("FILE");
    // A linked document or sound is passed over here, so it cannot become the primary photo even
    // when it is the person's first link.
    if (file == nullptr || !file->value || !store::is_image_file(std::filesystem::path(file->value.view()))) continue;
    if (link.child("_PRIM") != nullptr) return std::string(link.value.view());
    if (first == nullptr) first = &link;
  }
  if (first == nullptr) return std::nullopt;
  return std::string(first->value.view());
}

// Works in two phases, choosing the xrefs and then naming their files, so names follow the order
// of first link. The xrefs are held as views into `package.doc`, which must stay unchanged until
// the items are built.
std::vector<PackageMedia> select_package_media(const store::Project& package, const PackageOptions& options,
                                               std::span<const std::string> reserved) {
  std::vector<PackageMedia> items;
  // Media travel only beside a GEDCOM file or the page; with neither chosen, or with no kinds, the
  // list is empty.
  if ((!options.ged551 && !options.ged7 && !options.html) || options.kinds.empty()) return items;
  const gedcom::RecordIndex records(package.doc);
  const XrefSet kinds(options.kinds.begin(), options.kinds.end());

  // The media records in order of first link.
  std::vector<std::string_view> chosen;
  XrefViews taken;
  for (const gedcom::Record& record : package.doc.records) {
    const std::string_view tag = record->tag;
    if (tag != "INDI" && tag != "FAM" && tag != "SOUR") continue;
    const bool only_primary = options.primary_only && tag == "INDI";
    const std::optional<std::string> primary = only_primary ? primary_photo_xref(records, *record) : std::nullopt;
    for (const gedcom::Node& link : record->children) {
      if (link.tag != "OBJE") continue;
      const gedcom::Node* media = records.find(link.value);
      if (media == nullptr) continue;
      const std::string kind = store::media_kind(*media);
      if (!kinds.contains(kind)) continue;
      // Only portraits are narrowed to the primary one; a person's other kinds still pass. With
      // portraits P1 and P2 and P1 primary, P2 is skipped here, but it still comes in when a
      // family, a source or another person's primary link leads to it.
      if (only_primary && kind == "PORTRAIT" && (!primary || link.value != *primary)) continue;
      if (taken.insert(link.value.view()).second) chosen.push_back(link.value.view());
    }
  }

  const std::filesystem::path folder = store::media_base_folder(package);
  MediaNameTable table;
  // Must come before the first media name is given, because a name once handed out is not taken
  // back when a generated file needs it.
  for (const std::string& name : reserved) table.reserve(name);
  for (std::string_view xref : chosen) {
    // Not null: `chosen` holds only xrefs that this same index has already found.
    const gedcom::Node* media = records.find(xref);
    const gedcom::Node* file = media->child("FILE");
    // A record without a usable FILE gets no item, so the rewrite drops it together with the links
    // to it.
    if (file == nullptr || file->value.empty()) continue;
    PackageMedia item;
    item.xref = std::string(xref);
    item.kind = store::media_kind(*media);
    item.path = store::resolve_media_path(package, file->value);
    const std::optional<std::filesystem::path> inside = store::contained_media_file(folder, file->value);
    std::optional<PackableFile> packable = inside ? packable_file(*inside) : std::nullopt;
    item.exists = packable.has_value();
    // A web address names no file anywhere: not taken, as before, but no file
    // outside the folder either.
    item.outside = !inside && !store::is_web_address(file->value);
    if (item.outside) item.left_out.push_back(file->value.str());
    // A missing file gets a name too, but without an identity. The FILE is named before the _ORIG,
    // so it has the first claim when both want the same name.
    item.name = package_media_name(table, file->value, packable ? std::optional(packable->identity) : std::nullopt);
    if (packable) item.path = std::move(packable->target);
    const std::string_view original = media->child_value("_ORIG");
    if (options.originals && !original.empty()) {
      const std::optional<std::filesystem::path> kept_inside = store::contained_media_file(folder, original);
      if (!kept_inside) {
        if (!store::is_web_address(original)) item.left_out.emplace_back(original);
      } else if (std::optional<PackableFile> kept = packable_file(*kept_inside)) {
        // An _ORIG inside the folder that is no packable file is skipped without being listed. An
        // item whose own FILE is missing may still get an original here; later steps test `exists`
        // first and pass over both.
        item.original = MediaFile{std::move(kept->target), package_media_name(table, original, kept->identity)};
      }
    }
    items.push_back(std::move(item));
  }
  return items;
}

gedcom::Document rewrite_package_media(const gedcom::Document& document, std::span<const PackageMedia> media) {
  // Points into `media`, which has to outlive this call only. Items that do not exist are absent,
  // so a failed lookup below means the record is to be dropped.
  XrefMap<const PackageMedia*> packaged;
  for (const PackageMedia& item : media) {
    if (item.exists) packaged.emplace(item.xref, &item);
  }
  gedcom::Document out;
  out.encoding = document.encoding;
  out.bom = document.bom;
  out.lf_only = document.lf_only;
  out.final_newline = document.final_newline;
  // Only a media record left out leaves pointers behind: the set is of those
  // few, not of every xref of the tree.
  XrefViews dropped;
  for (const gedcom::Record& record : document.records) {
    if (record->tag != "OBJE") {
      out.records.push_back(record);
      continue;
    }
    // An OBJE record without an xref cannot be linked to, so it goes without any pointers to clean
    // up.
    if (!record->xref) continue;
    const auto found = packaged.find(record->xref.view());
    if (found == packaged.end()) {
      dropped.insert(record->xref.view());
      continue;
    }
    const PackageMedia& item = *found->second;
    gedcom::Record copy = record;
    gedcom::Node& node = copy.edit();
    node.set_child_value("FILE", item.name);
    if (item.original) {
      node.set_child_value("_ORIG", item.original->name);
    } else {
      // Without a packaged original the line would name a file that the package does not hold.
      node.remove_children("_ORIG");
    }
    out.records.push_back(std::move(copy));
  }
  if (dropped.empty()) return out;
  // An xref that a record still in the package carries as well stays.
  for (const gedcom::Record& record : out.records) {
    // For example, when a dropped OBJE and a kept NOTE both carry X1, pointers to X1 still have a
    // target and must survive. This may empty the set, hence the second test below.
    if (record->xref) dropped.erase(record->xref.view());
  }
  if (!dropped.empty())
    prune_pointers_if(out.records, [&](std::string_view target) { return dropped.contains(target); });
  return out;
}

// Two records for one file share a name and count as one, so the result can be lower than the
// number of existing items.
std::size_t count_package_media(std::span<const PackageMedia> media) {
  XrefSet names;
  for (const PackageMedia& item : media) {
    if (item.exists) names.insert(base::to_lower(item.name));
  }
  return names.size();
}

std::vector<MediaFile> package_media_files(std::span<const PackageMedia> media) {
  std::vector<MediaFile> files;
  XrefSet names;
  auto add = [&](const std::filesystem::path& path, const std::string& name) {
    // The first path to claim a name wins. An _ORIG that leads to the same file as its FILE was
    // given the same name and adds no second copy.
    if (names.insert(base::to_lower(name)).second) files.push_back({path, name});
  };
  for (const PackageMedia& item : media) {
    if (!item.exists) continue;
    add(item.path, item.name);
    if (item.original) add(item.original->path, item.original->name);
  }
  return files;
}

// Does not look at `exists`: an item left out for its FILE is by nature one that does not exist. A
// value written in two records is listed twice.
std::vector<std::string> package_media_left_out(std::span<const PackageMedia> media) {
  std::vector<std::string> values;
  for (const PackageMedia& item : media) values.insert(values.end(), item.left_out.begin(), item.left_out.end());
  return values;
}

std::uint64_t package_media_bytes(std::span<const PackageMedia> media) {
  std::uint64_t bytes = 0;
  for (const MediaFile& file : package_media_files(media)) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.path, error);
    // On failure `file_size` returns the largest possible value instead of throwing, so the error
    // has to be checked before adding.
    if (!error) bytes += size;
  }
  return bytes;
}

// Runs in three passes: the tree's family photos start at zero, the package's persons raise the
// counts, and a last walk over the tree emits the rows in record order. A photo still at zero gets
// no row.
std::vector<FamilyPhotoRow> family_photo_rows(const gedcom::Document& tree, const gedcom::Document& package,
                                              const std::vector<std::string>& package_persons,
                                              const XrefSet& private_xrefs) {
  std::vector<FamilyPhotoRow> rows;
  if (package_persons.empty()) return rows;
  XrefMap<std::uint64_t> tagged;
  for (const gedcom::Record& record : tree.records) {
    if (record->tag == "OBJE" && record->xref && store::media_kind(*record) == "FAMILY_PHOTO") {
      tagged.emplace(record->xref.view(), 0);
    }
  }
  if (tagged.empty()) return rows;
  const XrefViews persons(package_persons.begin(), package_persons.end());
  // One pass over the package's persons counts every photo's tags at once.
  for (const gedcom::Record& record : package.records) {
    if (record->tag != "INDI") continue;
    const std::string_view person = record->xref;
    if (!persons.contains(person) || private_xrefs.contains(person)) continue;
    for (const gedcom::Node& link : record->children) {
      if (link.tag != "OBJE" || !link.value) continue;
      if (auto found = tagged.find(link.value.view()); found != tagged.end()) ++found->second;
    }
  }
  for (const gedcom::Record& record : tree.records) {
    if (record->tag != "OBJE" || !record->xref) continue;
    const auto found = tagged.find(record->xref.view());
    if (found == tagged.end() || found->second == 0) continue;
    // The map is keyed by xref alone, so another OBJE record of a different kind with the same
    // xref would otherwise get a row too.
    if (store::media_kind(*record) != "FAMILY_PHOTO") continue;
    std::string_view title = record->child_value("TITL");
    if (title.empty()) {
      title = record->child_value("FILE");
      // A FILE of "foto/1950/gezin.jpg" gives the title "gezin.jpg"; one without a slash is used
      // whole.
      if (const std::size_t slash = title.rfind('/'); slash != std::string_view::npos) title.remove_prefix(slash + 1);
    }
    rows.push_back({std::string(record->xref.view()), std::string(title), std::string(record->child_value("_DATE")),
                    found->second});
  }
  return rows;
}

}  // namespace virelda::package
