/*
 * Builds three lists of family photos, each by choosing records and passing them to
 * `family_photo_info` through `add_info`. The choice starts from one person's links, from all
 * records, or from the links of a set of persons. Each function builds its own record index, and
 * the pointers and views it collects point into the project's document, so they hold as long as
 * that document is unchanged.
 */
#include "media/family_photo_lists.hpp"

#include <algorithm>

#include "app/person_row.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/record_index.hpp"
#include "media/family_photo_info.hpp"
#include "media/photo_tags.hpp"

namespace virelda::media {

namespace {

void add_info(std::vector<FamilyPhotoInfo>& list, const store::Project& project, const gedcom::RecordIndex& records,
              const gedcom::Node& record) {
  if (auto info = family_photo_info(project, records, record)) list.push_back(std::move(*info));
}

}  // namespace

std::vector<FamilyPhotoInfo> family_photos_of_person(const store::Project& project, std::string_view xref) {
  const gedcom::RecordIndex records(project.doc);
  const gedcom::Node* person = records.find_person(xref);
  std::vector<FamilyPhotoInfo> photos;
  if (person == nullptr) return photos;
  for (const gedcom::Node& link : person->children) {
    if (link.tag != "OBJE") continue;
    // A link that leads to no record, or to one that is not a family photo, is passed over.
    const gedcom::Node* photo = records.find(link.value.view());
    if (photo != nullptr && is_family_photo_record(*photo)) add_info(photos, project, records, *photo);
  }
  return photos;
}

std::vector<FamilyPhotoInfo> all_family_photos(const store::Project& project) {
  // Gathered first so that the progress report knows the total before the first photo is checked.
  std::vector<const gedcom::Node*> found;
  for (const gedcom::Record& record : project.doc.records) {
    if (is_family_photo_record(*record)) found.push_back(&record.get());
  }
  const base::ProgressJob job("Familiefoto's controleren…");
  const gedcom::RecordIndex records(project.doc);
  std::vector<FamilyPhotoInfo> photos;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // `i` counts the photos already done: with three photos the reports say 0, 1 and 2 of 3.
    base::report_progress(base::tr_args("Familiefoto {naam}: kwaliteit", {{"naam", found[i]->child_value("TITL")}}), i,
                          found.size());
    add_info(photos, project, records, *found[i]);
  }
  std::ranges::stable_sort(photos, lowercase_less, &FamilyPhotoInfo::file);
  return photos;
}

std::vector<FamilyPhotoInfo> family_candidates(const store::Project& project,
                                               const std::set<std::string, std::less<>>& persons) {
  std::vector<FamilyPhotoInfo> photos;
  if (persons.empty()) return photos;
  // What the persons' INDI records link, gathered in one pass instead of
  // looking for the tags of each photo over the whole tree.
  std::set<std::string_view, std::less<>> linked;
  for (const gedcom::Record& record : project.doc.records) {
    if (record->tag != "INDI" || !persons.contains(record->xref.view())) continue;
    for (const gedcom::Node& link : record->children) {
      if (link.tag == "OBJE") linked.insert(link.value.view());
    }
  }
  const gedcom::RecordIndex records(project.doc);
  for (const gedcom::Record& record : project.doc.records) {
    // Going over the photo records rather than over the links gives each record once, even when
    // several of the persons link it.
    if (is_family_photo_record(*record) && record->xref.has_value() && linked.contains(record->xref.view())) {
      add_info(photos, project, records, *record);
    }
  }
  return photos;
}

}  // namespace virelda::media
