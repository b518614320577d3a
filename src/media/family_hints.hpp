#pragma once
// Hints while persons are tagged on a family photo: the years in which the
// photo can have been taken (not before the youngest was born, not after the
// first died), and the relatives who may be on it too: untagged partners,
// children, parents and siblings whose lives fit those years, those related
// to the most tagged persons first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/person_row.hpp"
#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"
#include "media/photo_records.hpp"
#include "store/project.hpp"

namespace virelda::media {

inline constexpr std::size_t kMaxFamilyHints = 12;

// The year of the birth (BIRT when it has a date or a place, else CHR) or the
// death (DEAT, else BURI); nothing without a dated event.
[[nodiscard]] std::optional<std::int32_t> birth_year_of(const gedcom::Node& person);
[[nodiscard]] std::optional<std::int32_t> death_year_of(const gedcom::Node& person);

// How often the walk over the tagged persons' families met each relative, in
// the order they were first met.
struct RelationCount {
  std::vector<std::pair<std::string, std::size_t>> counts;
  std::unordered_map<std::string, std::size_t> position;  // into `counts`
};

// One more for `xref`, unless it is one of the tagged persons.
void bump_count(const std::unordered_set<std::string_view>& tagged, RelationCount& relations, std::string_view xref);

// At most 12 relatives of the tagged persons (each counted once per family
// line that reaches them; a person tagged twice is walked twice), leaving out
// those born after the estimate's `to` or dead before its `from`; most counted
// first, then by surname in byte order, then in the order they were met.
[[nodiscard]] std::vector<app::PersonRow> missing_family_members(const store::Project& project,
                                                                 const gedcom::RecordIndex& records,
                                                                 std::span<const std::string> xrefs,
                                                                 const YearEstimate& estimate);

}  // namespace virelda::media
