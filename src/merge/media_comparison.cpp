#include "merge/media_comparison.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <system_error>
#include <utility>

#include "base/fold_key.hpp"
#include "base/path_from_text.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/node.hpp"
#include "media/fingerprint_index.hpp"
#include "media/media_naming.hpp"
#include "media/media_scan.hpp"
#include "media/perceptual_hash.hpp"
#include "store/crop.hpp"
#include "store/media_paths.hpp"
#include "store/sha256.hpp"

namespace virelda::merge {

namespace {

namespace fs = std::filesystem;
using gedcom::Node;
using gedcom::Record;

constexpr std::string_view kComparingLabel = "Foto's vergelijken…";
// The other file's folder and two levels of folders below it.
constexpr std::uint32_t kScanDepth = 3;
constexpr std::size_t kPhotosPerProgress = 10;
// Hashes this many bits apart or fewer are the same picture.
constexpr int kNearDistance = 6;
// A near-identical picture with this many times the pixels is a better version.
constexpr double kBetterFactor = 1.3;
constexpr std::size_t kIdDigits = 16;
constexpr std::string_view kPortrait = "PORTRAIT";
constexpr std::string_view kGravestone = "GRAVESTONE";
constexpr std::string_view kMemorialCard = "MEMORIAL_CARD";

using Changes = std::map<std::string, std::vector<MergeChange>, std::less<>>;
// An OBJE pointer (at-signs included) -> the persons of the other file that
// link it, INDI records in file order and links in line order.
using PhotoLinks = std::map<std::string, std::vector<PhotoPerson>, std::less<>>;
// The lower-cased name of every media file near the other file -> its path.
using FileNames = std::map<std::string, fs::path, std::less<>>;

struct KindWord {
  std::string_view word;
  std::string_view kind;
};

// Values of _TYPE and of TYPE under FORM, upper-cased.
constexpr std::array<KindWord, 10> kTypeValues = {{{"CARD", kMemorialCard},
                                                   {"BOOK", kDocumentKind},
                                                   {"DOCUMENT", kDocumentKind},
                                                   {"MAGAZINE", kDocumentKind},
                                                   {"NEWSPAPER", kDocumentKind},
                                                   {"ELECTRONIC", kDocumentKind},
                                                   {"MANUSCRIPT", kDocumentKind},
                                                   {"PHOTO", kPortrait},
                                                   {"TOMBSTONE", kGravestone},
                                                   {"GRAVESTONE", kGravestone}}};

// Words looked for, in this order, in the folded title and file name.
constexpr std::array<KindWord, 23> kTypeWords = {
    {{"doodsprent", kMemorialCard},     {"bidprent", kMemorialCard},       {"rouwbrief", kMemorialCard},
     {"rouwkaart", kMemorialCard},      {"memorial", kMemorialCard},       {"funeral", kMemorialCard},
     {"sterbebild", kMemorialCard},     {"grafsteen", kGravestone},        {"grafzerk", kGravestone},
     {"gravestone", kGravestone},       {"headstone", kGravestone},        {"tombstone", kGravestone},
     {"grabstein", kGravestone},        {"akte", kDocumentKind},           {"attest", kDocumentKind},
     {"certificate", kDocumentKind},    {"urkunde", kDocumentKind},        {"register", kDocumentKind},
     {"document", kDocumentKind},       {"familiefoto", kFamilyPhotoKind}, {"groepsfoto", kFamilyPhotoKind},
     {"familyphoto", kFamilyPhotoKind}, {"groupphoto", kFamilyPhotoKind}}};

std::string_view media_label(std::string_view kind) {
  if (kind == kGravestone) return "Grafsteen";
  if (kind == kFamilyPhotoKind) return "Familiefoto";
  if (kind == kMemorialCard) return "Doodsprentje";
  if (kind == kDocumentKind) return "Historisch document";
  return "Foto";
}

// The last component of a FILE value, whichever separator it was written with.
std::string_view last_component(std::string_view value) {
  const std::size_t cut = value.find_last_of("/\\");
  return cut == std::string_view::npos ? value : value.substr(cut + 1);
}

// The rectangle of a person on a linked photo: a `_RECT` of four parts as
// written, else the four numbers of a CROP, else none.
std::optional<std::string> link_rect(const Node& link) {
  const std::string_view rect = gedcom::trim_unicode(link.child_value("_RECT"));
  if (std::ranges::count(rect, ',') == 3) return std::string(rect);
  const Node* crop = link.child("CROP");
  if (crop == nullptr) return std::nullopt;
  const auto left = store::child_u32(crop->children, "LEFT");
  const auto top = store::child_u32(crop->children, "TOP");
  const auto width = store::child_u32(crop->children, "WIDTH");
  const auto height = store::child_u32(crop->children, "HEIGHT");
  if (!left || !top || !width || !height) return std::nullopt;
  return fmt::format("{},{},{},{}", *left, *top, *width, *height);
}

PhotoLinks photo_links(const std::vector<Record>& records) {
  PhotoLinks links;
  for (const Record& record : records) {
    if (record->tag != "INDI") continue;
    for (const Node& line : record->children) {
      if (line.tag != "OBJE") continue;
      const std::string_view pointer = gedcom::trim_unicode(line.value.view());
      if (!pointer.starts_with('@')) continue;
      links[std::string(pointer)].push_back({record->xref.str(), link_rect(line)});
    }
  }
  return links;
}

// Only regular files of the media kinds are ever read as photos: a folder, a
// pipe or a device with a photo's name is passed over.
bool is_media_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error) && media::has_media_extension(path.filename().native());
}

fs::path folder_or_current(const fs::path& folder) { return folder.empty() ? fs::path(".") : folder; }

FileNames incoming_files(const fs::path& folder) {
  std::vector<fs::path> files;
  media::scan_media_files(folder_or_current(folder), files, kScanDepth);
  FileNames names;
  for (fs::path& file : files) {
    if (!is_media_file(file)) continue;
    names.try_emplace(base::to_lower(file.filename().native()), std::move(file));
  }
  return names;
}

// The FILE value as a path text: a "file://" address loses its scheme but
// keeps its root ("file:///C:/…" its root too, being a drive), with "%20"
// read as a blank.
std::string file_value_text(std::string_view file) {
  std::string value(gedcom::trim_unicode(file));
  constexpr std::string_view kScheme = "file://";
  if (!value.starts_with("file:///")) return value;
  value.erase(0, kScheme.size());
  if (value.size() >= 3 && value[2] == ':') value.erase(0, 1);
  std::string read;
  read.reserve(value.size());
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value.compare(at, 3, "%20") == 0) {
      read += ' ';
      at += 2;
    } else {
      read += value[at];
    }
  }
  return read;
}

// Where the photo of a FILE value is: the value itself (absolute, or
// relative to the other file's folder), else a file of that name near the
// other file. A Windows path names nothing here and is looked up by name.
std::optional<fs::path> find_photo_file(std::string_view file, const fs::path& folder, const FileNames& names) {
  const std::string value = file_value_text(file);
  // The system would read a path only up to a NUL, so it would name another file.
  if (!base::path_from_text(value)) return std::nullopt;
  if (!store::is_foreign_absolute(value)) {
    fs::path direct = store::resolve_media_path(folder, value);
    if (is_media_file(direct)) return direct;
  }
  const auto named = names.find(base::to_lower(last_component(value)));
  if (named != names.end()) return named->second;
  return std::nullopt;
}

// The path as the user should read it in a note: whole, every link followed.
std::string full_path_text(const fs::path& path) {
  std::error_code error;
  const fs::path full = fs::weakly_canonical(path, error);
  return base::path_text(error ? path : full);
}

std::string upper_trimmed(std::string_view text) { return base::to_upper(gedcom::trim_unicode(text)); }

std::string media_kind(const Node& record, std::size_t links, std::string_view file_value) {
  if (links >= 2) return std::string(kFamilyPhotoKind);
  if (std::string kind = upper_trimmed(record.child_value("_KIND")); !kind.empty()) return kind;
  const Node* form = record.child("FORM");
  for (const std::string_view type : {record.child_value("_TYPE"), form ? form->child_value("TYPE") : ""}) {
    const std::string value = upper_trimmed(type);
    const auto found = std::ranges::find(kTypeValues, value, &KindWord::word);
    if (found != kTypeValues.end()) return std::string(found->kind);
  }
  const std::string_view name = last_component(file_value);
  const std::string folded = base::fold_key(fmt::format("{} {}", record.child_value("TITL"), name));
  for (const KindWord& row : kTypeWords) {
    if (folded.contains(row.word)) return std::string(row.kind);
  }
  return std::string(media::has_document_extension(name) ? kDocumentKind : kPortrait);
}

// The measures of one photo of the other file.
struct PhotoFile {
  std::string sha;          // empty when the file cannot be read
  std::uint64_t phash = 0;  // 0 when it holds no picture
  std::uint64_t pixels = 0;
};

// The measures of a photo whose bytes my photos do not hold already; none
// when they do. The file is hashed in pieces, and decoded only when it is
// new: a file of gigabytes is never held in memory.
std::optional<PhotoFile> measure_unless_held(const fs::path& path, const media::MediaFingerprints& tree) {
  PhotoFile photo;
  auto sha = store::file_sha256(path);
  if (!sha) return photo;
  photo.sha = std::move(*sha);
  if (tree.by_sha.contains(photo.sha)) return std::nullopt;
  if (const auto picture = media::fingerprint_picture(path)) {
    photo.phash = picture->phash;
    photo.pixels = picture->pixels;
  }
  return photo;
}

// The entry of my photos that looks most like `phash`: the nearest within
// the distance, the first in the index's order among equals.
const std::pair<std::string, media::Fingerprint>* near_duplicate(const media::MediaFingerprints& tree,
                                                                 std::uint64_t phash) {
  const std::pair<std::string, media::Fingerprint>* best = nullptr;
  int best_distance = kNearDistance + 1;
  for (const auto& entry : tree.entries) {
    if (entry.second.phash == 0) continue;
    const int distance = std::popcount(entry.second.phash ^ phash);
    if (distance < best_distance) {
      best = &entry;
      best_distance = distance;
    }
  }
  return best;
}

class MediaComparison {
 public:
  MediaComparison(const store::Project& mine, const fs::path& other_file, const std::vector<Record>& incoming,
                  const MediaInputs& inputs, MergeStats& stats, MergeSideTables& side, UniqueIds& ids)
      : mine_(mine),
        folder_(other_file.parent_path()),
        inputs_(inputs),
        stats_(stats),
        side_(side),
        ids_(ids),
        names_(incoming_files(folder_)),
        links_(photo_links(incoming)) {}

  void examine(const Node& record) {
    const std::string_view file = gedcom::trim_unicode(record.child_value("FILE"));
    if (!record.xref.has_value() || record.xref.view().empty() || file.empty()) return;
    const auto linked = links_.find(record.xref.view());
    if (linked == links_.end()) return;
    std::vector<PhotoPerson> kept;
    for (const PhotoPerson& link : linked->second) {
      if (inputs_.targets.contains(link.person)) kept.push_back(link);
    }
    if (kept.empty()) return;
    const auto owner = inputs_.person_ids.find(kept.front().person);
    if (owner == inputs_.person_ids.end()) return;

    const std::optional<fs::path> path = find_photo_file(record.child_value("FILE"), folder_, names_);
    if (!path) {
      ++stats_.media_missing;
      return;
    }
    const std::optional<PhotoFile> photo = measure_unless_held(*path, my_photos());
    if (!photo) {
      ++stats_.media_duplicates;
      return;
    }

    PendingMedia pending{.owner = owner->second,
                         .source = *path,
                         .kind = media_kind(record, linked->second.size(), file),
                         .title = std::string(record.child_value("TITL")),
                         .tags = std::move(kept),
                         .date = std::string(record.child_value("_DATE")),
                         .existing = std::nullopt};
    propose(std::move(pending), *photo);
  }

  Changes take_changes() { return std::move(changes_); }

 private:
  void propose(PendingMedia pending, const PhotoFile& photo) {
    const auto* match = photo.phash != 0 ? near_duplicate(my_photos(), photo.phash) : nullptr;
    if (match != nullptr &&
        static_cast<double>(photo.pixels) < kBetterFactor * static_cast<double>(match->second.pixels)) {
      ++stats_.media_duplicates;
      return;
    }
    ++stats_.media_new;
    const auto target = inputs_.targets.find(pending.tags.front().person);
    const std::string after = proposed_media_name(mine_.doc, target->second, pending.kind, pending.source);
    std::string id = ids_.claim(fmt::format("{}|OBJE:{}", pending.owner, photo.sha.substr(0, kIdDigits)));
    const bool outside = !store::contained_path(folder_or_current(folder_), pending.source).has_value();
    const std::string from = outside ? full_path_text(pending.source) : base::path_text(pending.source);
    MergeChange change =
        match == nullptr
            ? new_change(id, ChangeKind::Media, CopyPhoto{}, media_label(pending.kind), "", after)
            : new_change(id, ChangeKind::MediaBetter, CopyPhoto{}, "Betere versie als extra foto", "", after);
    // A file the other tree names outside its own folder is not taken
    // unless the user looks at it and ticks it.
    change.default_on = change.default_on && !outside;
    if (match == nullptr) {
      change.note = outside ? "wordt gekopieerd uit {pad}; staat buiten de map van het andere bestand"
                            : "wordt gekopieerd uit {pad}";
      change.values = {{"pad", from}};
    } else {
      change.note = outside ? "{nieuw} pixels tegenover {oud}; {naam} blijft staan. Uit {pad}; staat buiten de map "
                              "van het andere bestand"
                            : "{nieuw} pixels tegenover {oud}; {naam} blijft staan. Uit {pad}";
      change.values = {{"nieuw", std::to_string(photo.pixels)},
                       {"oud", std::to_string(match->second.pixels)},
                       {"naam", match->first},
                       {"pad", from}};
    }
    if (match != nullptr) pending.existing = match->first;
    changes_[pending.owner].push_back(std::move(change));
    side_.media.insert_or_assign(std::move(id), std::move(pending));
  }

  // My photos' fingerprints, brought up to date when the first photo of the
  // other file is found: a file without photos costs no scan of the tree's
  // images and writes no index.
  const media::MediaFingerprints& my_photos() {
    if (!tree_) tree_ = media::media_fingerprints(mine_);
    return *tree_;
  }

  const store::Project& mine_;
  fs::path folder_;
  const MediaInputs& inputs_;
  MergeStats& stats_;
  MergeSideTables& side_;
  UniqueIds& ids_;
  std::optional<media::MediaFingerprints> tree_;
  FileNames names_;
  PhotoLinks links_;
  Changes changes_;
};

}  // namespace

Changes compare_media(const store::Project& mine, const fs::path& other_file,
                      const std::vector<gedcom::Record>& incoming_records, const MediaInputs& inputs, MergeStats& stats,
                      MergeSideTables& side, UniqueIds& ids) {
  // The caller's job spans the whole preparation; this is one step of it.
  base::report_progress(kComparingLabel, 0, 0);
  MediaComparison comparison(mine, other_file, incoming_records, inputs, stats, side, ids);
  std::vector<const Node*> media;
  for (const Record& record : incoming_records) {
    if (record->tag == "OBJE") media.push_back(&record.get());
  }
  for (std::size_t i = 0; i < media.size(); ++i) {
    if (i % kPhotosPerProgress == 0) base::report_progress(kComparingLabel, i, media.size());
    comparison.examine(*media[i]);
  }
  return comparison.take_changes();
}

std::string proposed_media_name(const gedcom::Document& mine, const std::optional<PersonTarget>& target,
                                std::string_view kind, const fs::path& source) {
  const std::string extension = media::copy_extension(source);
  if (kind == kFamilyPhotoKind) return fmt::format("images/family/FAMILY_…_NN.{}", extension);
  const std::string_view suffix = media::kind_suffix(kind);
  if (target && !target->added) {
    if (const auto stem = media::person_file_stem(mine, target->id)) {
      return fmt::format("images/{}{}NN.{}", *stem, suffix, extension);
    }
  }
  return fmt::format("images/…{}NN.{}", suffix, extension);
}

}  // namespace virelda::merge
