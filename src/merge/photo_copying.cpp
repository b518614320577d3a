#include "merge/photo_copying.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/document.hpp"
#include "gedcom/node.hpp"
#include "media/family_photo_store.hpp"
#include "media/media_naming.hpp"
#include "merge/canonical_dates.hpp"
#include "store/crop.hpp"

namespace virelda::merge {

namespace {

using gedcom::Node;

constexpr std::string_view kCopyingLabel = "Foto's kopiëren…";
// Why a ticked photo of a person the merge does not put in the tree (a new
// person whose creation was not chosen) is not copied.
constexpr std::string_view kNoOwner = "de persoon komt niet in de stamboom";

std::optional<std::string> lookup(const TextMap& map, std::string_view key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// One OBJE line to the family photo under the person's record, with the
// person's rectangle when it is one (four whole numbers, none negative).
void link_family_photo(gedcom::Document& document, std::string_view person, std::string_view photo,
                       const std::optional<std::string>& rect) {
  gedcom::Record* record = gedcom::find_record(document.records, person);
  if (record == nullptr) return;
  Node& node = record->edit();
  Node link(static_cast<std::uint8_t>(node.level + 1), "OBJE", photo);
  if (const auto parsed = rect ? store::parse_rect(*rect) : std::nullopt) {
    link.add_child(Node(static_cast<std::uint8_t>(node.level + 2), "_RECT", store::format_rect(*parsed)));
  }
  node.add_child(std::move(link));
}

// The photo copied into "images/family" under a name made from the persons
// of the tree it shows, one OBJE record, and a link from each of them.
std::expected<std::string, std::string> copy_family_photo(store::Project& project, const PendingMedia& photo,
                                                          const TextMap& person_xrefs) {
  std::vector<std::pair<std::string, const PhotoPerson*>> persons;
  for (const PhotoPerson& tag : photo.tags) {
    if (auto mine = lookup(person_xrefs, tag.person)) persons.emplace_back(std::move(*mine), &tag);
  }
  std::vector<std::string> names;
  names.reserve(persons.size());
  for (const auto& person : persons) names.push_back(person.first);
  auto copied = media::copy_in_family_photo(project, photo.source, names);
  if (!copied) return std::unexpected(std::move(copied.error()));
  if (const std::string date = canonical_date(photo.date); !date.empty()) {
    gedcom::find_record(project.doc.records, copied->xref)->edit().add_child(Node(1, "_DATE", date));
  }
  for (const auto& [mine, tag] : persons) link_family_photo(project.doc, mine, copied->xref, tag->rect);
  return std::move(copied->file);
}

std::expected<std::string, std::string> copy_person_photo(store::Project& project, const PendingMedia& photo,
                                                          std::string_view mine) {
  // Only a document keeps the title it came with; a photo is named after its
  // copy, as every photo the editor adds.
  const std::optional<std::string_view> title =
      photo.kind == kDocumentKind ? std::optional<std::string_view>(photo.title) : std::nullopt;
  auto copied = media::copy_in_person_media(project, mine, photo.source, photo.kind, title);
  if (!copied) return std::unexpected(std::move(copied.error()));
  return std::move(copied->file);
}

std::expected<std::string, std::string> copy_photo(store::Project& project, const MergeSession& session,
                                                   const PendingMedia& photo, const TextMap& person_xrefs) {
  const std::optional<std::string> incoming = lookup(session.person_ids, photo.owner);
  const std::optional<std::string> mine = incoming ? lookup(person_xrefs, *incoming) : std::nullopt;
  if (!mine) return std::unexpected(std::string(kNoOwner));
  if (photo.kind == kFamilyPhotoKind) return copy_family_photo(project, photo, person_xrefs);
  return copy_person_photo(project, photo, *mine);
}

}  // namespace

ChangeIds copy_merge_photos(store::Project& project, const MergeSession& session, const ChangeIds& chosen,
                            const TextMap& person_xrefs, MergeApplyResult& result) {
  const base::ProgressJob job(kCopyingLabel);
  // By change id, so that the photos of one person come together and the
  // first of them becomes the primary one.
  std::vector<std::pair<const std::string*, const PendingMedia*>> photos;
  for (const auto& [id, photo] : session.side.media) {
    if (chosen.contains(id)) photos.emplace_back(&id, &photo);
  }
  ChangeIds copied_ids;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    base::report_progress(kCopyingLabel, i, photos.size());
    const PendingMedia& photo = *photos[i].second;
    auto copied = copy_photo(project, session, photo, person_xrefs);
    if (!copied) {
      // A fixed failure is still in Dutch here; one with values was worded
      // where it was made, and tr leaves it as it is.
      result.lines.push_back(
          base::tr_args("! foto niet overgenomen ({pad}): {fout}",
                        {{"pad", base::path_text(photo.source)}, {"fout", base::tr(copied.error())}}));
      continue;
    }
    ++result.media_copied;
    ++result.applied;
    result.lines.push_back(base::tr_args("+ foto {bestand}", {{"bestand", *copied}}));
    copied_ids.insert(*photos[i].first);
  }
  return copied_ids;
}

}  // namespace virelda::merge
