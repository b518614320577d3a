/*
 * Turns a set of tagged persons into a ranked list of untagged relatives. `missing_family_members`
 * walks each tagged person's families, `bump_count` tallies whom it meets, and the tally is then
 * filtered by life years, sorted and cut to the maximum. The order of first meeting is kept
 * throughout, because it settles the last ties.
 */
#include "media/family_hints.hpp"

#include <algorithm>

#include "gedcom/date.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"

namespace virelda::media {

namespace {

using gedcom::Node;

std::optional<std::int32_t> year_of(const std::optional<gedcom::EventSummary>& summary) {
  if (!summary) return std::nullopt;
  return gedcom::date_year(summary->date);
}

}  // namespace

std::optional<std::int32_t> birth_year_of(const Node& person) { return year_of(gedcom::birth_summary(person)); }

std::optional<std::int32_t> death_year_of(const Node& person) { return year_of(gedcom::death_summary(person)); }

void bump_count(const std::unordered_set<std::string_view>& tagged, RelationCount& relations, std::string_view xref) {
  if (tagged.contains(xref)) return;
  // The map stores an index into `counts`, since pointers would not survive the vector's growth. A
  // new xref gets the current length as its index, which is the slot the next line fills; a known
  // one keeps its old index.
  const auto [at, added] = relations.position.try_emplace(std::string(xref), relations.counts.size());
  if (added) relations.counts.emplace_back(std::string(xref), 0);
  ++relations.counts[at->second].second;
}

std::vector<app::PersonRow> missing_family_members(const store::Project& project, const gedcom::RecordIndex& records,
                                                   std::span<const std::string> xrefs, const YearEstimate& estimate) {
  const std::unordered_set<std::string_view> tagged(xrefs.begin(), xrefs.end());
  RelationCount relations;
  // Partners and children through every own family, then parents and
  // siblings through every parent family.
  for (const std::string& xref : xrefs) {
    for (std::string_view relative : gedcom::relatives(records, xref, gedcom::Kin::Family))
      bump_count(tagged, relations, relative);
  }
  struct Candidate {
    std::size_t count;
    app::PersonRow row;
  };
  std::vector<Candidate> candidates;
  for (const auto& [xref, count] : relations.counts) {
    // A line without a value names nobody, also not a record without xref.
    const Node* person = xref.empty() ? nullptr : records.find_person(xref);
    if (person == nullptr) continue;
    const auto born = birth_year_of(*person);
    // With `to` at 1930, someone born in 1930 stays and someone born in 1931 is left out. An
    // unknown year or an open end of the estimate excludes nobody.
    if (estimate.to && born && *born > *estimate.to) continue;
    const auto died = death_year_of(*person);
    if (estimate.from && died && *died < *estimate.from) continue;
    candidates.push_back({count, app::person_row(project, records, *person)});
  }
  std::ranges::stable_sort(candidates, [](const Candidate& a, const Candidate& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.row.surname < b.row.surname;
  });
  std::vector<app::PersonRow> rows;
  for (Candidate& candidate : candidates) {
    // Cut after sorting, so the relatives dropped are the lowest ranked.
    if (rows.size() == kMaxFamilyHints) break;
    rows.push_back(std::move(candidate.row));
  }
  return rows;
}

}  // namespace virelda::media
