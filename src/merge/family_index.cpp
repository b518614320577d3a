/*
 * Building the index walks the records once and files each FAM under its first husband, its first
 * wife and its children, as a position in one list kept in record order. Lookups by person collect
 * positions from those maps and hand them to one shared step that orders them, drops repeats and
 * turns them into nodes. Lookup by xref goes through a separate map. The nodes returned are
 * pointers into the caller's records, not copies.
 */
#include "merge/family_index.hpp"

#include <algorithm>

#include "gedcom/family_walks.hpp"

namespace virelda::merge {

FamilyIndex::FamilyIndex(const std::vector<gedcom::Record>& mine) {
  for (const gedcom::Record& record : mine) {
    // try_emplace keeps the earliest record of an xref. This runs before the FAM test, so an
    // earlier record of another kind hides a later FAM with the same xref from find.
    if (record->xref.has_value()) first_with_xref_.try_emplace(record->xref.str(), &record.get());
    if (record->tag != "FAM") continue;
    const std::size_t at = families_.size();
    families_.push_back(&record.get());
    const gedcom::Couple couple = gedcom::couple_of(*record);
    if (couple.husband) by_husband_[std::string(*couple.husband)].push_back(at);
    if (couple.wife) by_wife_[std::string(*couple.wife)].push_back(at);
    for (const std::string_view child : gedcom::children_in(*record)) {
      std::vector<std::size_t>& listed = by_child_[std::string(child)];
      // Positions arrive in rising order, so a look at the last one is enough to list a family
      // once when it repeats a CHIL line.
      if (listed.empty() || listed.back() != at) listed.push_back(at);
    }
  }
}

const gedcom::Node* FamilyIndex::find(std::string_view xref) const {
  const auto found = first_with_xref_.find(std::string(xref));
  return found != first_with_xref_.end() && found->second->tag == "FAM" ? found->second : nullptr;
}

// The span points into the map's own vector; an unknown key gives an empty span and adds no entry.
std::span<const std::size_t> FamilyIndex::listed(const Positions& map, std::string_view key) {
  const auto found = map.find(std::string(key));
  return found != map.end() ? std::span<const std::size_t>(found->second) : std::span<const std::size_t>();
}

std::vector<const gedcom::Node*> FamilyIndex::families_at(std::vector<std::size_t> positions) const {
  // Sorting comes first because unique only drops neighbours: {4, 1, 4} becomes {1, 4}.
  std::ranges::sort(positions);
  positions.erase(std::ranges::unique(positions).begin(), positions.end());
  std::vector<const gedcom::Node*> found;
  found.reserve(positions.size());
  for (const std::size_t at : positions) found.push_back(families_[at]);
  return found;
}

std::vector<const gedcom::Node*> FamilyIndex::with_partner(std::string_view role, std::string_view person) const {
  const std::span<const std::size_t> at = listed(role == "HUSB" ? by_husband_ : by_wife_, person);
  return families_at({at.begin(), at.end()});
}

std::vector<const gedcom::Node*> FamilyIndex::with_husband_or_wife(std::string_view husband,
                                                                   std::string_view wife) const {
  const std::span<const std::size_t> as_husband = listed(by_husband_, husband);
  const std::span<const std::size_t> as_wife = listed(by_wife_, wife);
  std::vector<std::size_t> found(as_husband.begin(), as_husband.end());
  found.insert(found.end(), as_wife.begin(), as_wife.end());
  // A family matching on both sides is in the list twice here; families_at reduces it to one.
  return families_at(std::move(found));
}

std::vector<const gedcom::Node*> FamilyIndex::of_couple(std::string_view a, std::string_view b) const {
  std::vector<std::size_t> found;
  for (const auto& [husband, wife] : {std::pair{a, b}, std::pair{b, a}}) {
    for (const std::size_t at : listed(by_husband_, husband)) {
      // A family without a wife never matches, not even for an empty name.
      if (gedcom::couple_of(*families_[at]).wife == wife) found.push_back(at);
    }
  }
  return families_at(std::move(found));
}

std::vector<const gedcom::Node*> FamilyIndex::with_any_child(std::span<const std::string> children) const {
  std::vector<std::size_t> found;
  for (const std::string& child : children) {
    const std::span<const std::size_t> at = listed(by_child_, child);
    found.insert(found.end(), at.begin(), at.end());
  }
  return families_at(std::move(found));
}

}  // namespace virelda::merge
