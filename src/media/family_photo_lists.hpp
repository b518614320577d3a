#pragma once
// The lists of family photos: those of one person (the person view), all of
// them (the photos view and the export view), and those showing any of a set
// of persons (the family-photo pages of a report).

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "media/photo_records.hpp"
#include "store/project.hpp"

namespace virelda::media {

// The family photos that the person's OBJE lines link, in the order of the
// lines (a photo linked twice comes twice); empty unless `xref` names an INDI.
[[nodiscard]] std::vector<FamilyPhotoInfo> family_photos_of_person(const store::Project& project,
                                                                   std::string_view xref);

// Every family photo of the tree, sorted by FILE without regard to case
// (stable: equal names keep the tree's order), checked one by one under the
// progress job "Familiefoto's controleren…".
[[nodiscard]] std::vector<FamilyPhotoInfo> all_family_photos(const store::Project& project);

// The family photos, in tree order, on which at least one of `persons` is
// tagged, with or without a rectangle.
[[nodiscard]] std::vector<FamilyPhotoInfo> family_candidates(const store::Project& project,
                                                             const std::set<std::string, std::less<>>& persons);

}  // namespace virelda::media
