/*
 * Finds my persons who stand in the same family place as an incoming person, and judges whether
 * two persons can be one by name, sex and years. kin_of_matched_relatives follows kSteps: from the
 * incoming person to a relative, through the taken matches into my tree, and from there back to
 * the candidates. names_alike and facts_agree are separate tests, and the candidates come back
 * unfiltered by them.
 */
#include "merge/relative_matching.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "merge/name_similarity.hpp"

namespace virelda::merge {

namespace {

// Years of birth or death further apart than this are two persons.
constexpr std::int64_t kYearsApart = 5;

using RelativeList = std::unordered_map<std::string, std::vector<std::string>> RelativesIndex::*;

// Where `incoming` stands to a relative, and where that puts my candidate:
// the children of a parent's match, the partners of a partner's match, the
// parents of a child's match.
struct Step {
  RelativeList theirs;
  RelativeList mine;
};

// Each row leads out and back: if a parent of the incoming person is matched to my Q, the first
// row offers the children of Q.
constexpr Step kSteps[] = {
    {&RelativesIndex::parents_of, &RelativesIndex::children_of},
    {&RelativesIndex::partners_of, &RelativesIndex::partners_of},
    {&RelativesIndex::children_of, &RelativesIndex::parents_of},
};

const std::vector<std::string>& listed(const RelativesIndex& index, RelativeList list, const std::string& xref) {
  // One shared empty list, so that a reference can be returned for a person without relatives too.
  static const std::vector<std::string> none;
  const auto& map = index.*list;
  const auto found = map.find(xref);
  return found == map.end() ? none : found->second;
}

bool words_alike(const std::string& a, const std::string& b) {
  // The prefix test works both ways, so "jo" and "johanna" pass whatever their similarity score
  // is.
  return a == b || a.starts_with(b) || b.starts_with(a) || jaro_winkler(a, b) >= kGivenNamesAlike;
}

bool years_apart(const std::optional<std::int32_t>& a, const std::optional<std::int32_t>& b) {
  // 1850 and 1855 are not apart, 1850 and 1856 are; an unknown year never is. The difference is
  // taken in 64 bits, so that extreme years cannot overflow.
  return a && b && std::abs(static_cast<std::int64_t>(*a) - *b) > kYearsApart;
}

}  // namespace

bool names_alike(const PersonFacts& a, const PersonFacts& b) {
  const bool given = a.given_keys.empty() || b.given_keys.empty()
                         ? a.given_keys.empty() && b.given_keys.empty()
                         : words_alike(a.given_keys.front(), b.given_keys.front());
  if (!given) return false;
  return a.surname_key == b.surname_key || a.surname_key.empty() || b.surname_key.empty() ||
         jaro_winkler(a.surname_key, b.surname_key) >= kSurnameVariants;
}

bool facts_agree(const PersonFacts& a, const PersonFacts& b) {
  // Any other value, an empty one included, contradicts nothing.
  const bool opposite = (a.sex == "M" && b.sex == "F") || (a.sex == "F" && b.sex == "M");
  return !opposite && !years_apart(a.birth_year, b.birth_year) && !years_apart(a.death_year, b.death_year);
}

std::vector<std::string> kin_of_matched_relatives(const std::string& incoming, const MatchContext& context,
                                                  const TakenMap& taken) {
  std::vector<std::string> found;
  for (const Step& step : kSteps) {
    for (const std::string& relative : listed(context.their_relatives, step.theirs, incoming)) {
      const auto matched = taken.by_incoming.find(relative);
      if (matched == taken.by_incoming.end()) continue;
      // A child of two matched parents is reached through both, but added once.
      for (const std::string& mine : listed(context.my_relatives, step.mine, matched->second))
        if (std::ranges::find(found, mine) == found.end()) found.push_back(mine);
    }
  }
  return found;
}

std::vector<std::string> all_relatives(const RelativesIndex& relatives, const std::string& person) {
  std::vector<std::string> all;
  for (const RelativeList list :
       {&RelativesIndex::parents_of, &RelativesIndex::partners_of, &RelativesIndex::children_of}) {
    const std::vector<std::string>& some = listed(relatives, list, person);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

}  // namespace virelda::merge
