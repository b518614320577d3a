/*
 * Scores how likely a person of mine is the same as an incoming one, adding points for names,
 * birth, death, sex, birth place and relatives, and collecting Dutch reasons on the way. Names
 * come first and can rule a candidate out; the other parts only raise or lower the sum. Relatives
 * count through matches already recorded in the taken map, so scores depend on what was taken
 * before. The incoming side's relatives are looked up once and reused for each candidate, and
 * people of mine already taken are skipped when candidates are ranked.
 */
#include "merge/fuzzy_score.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "gedcom/family_walks.hpp"
#include "merge/name_similarity.hpp"

namespace virelda::merge {

namespace {

struct Role {
  const char* word;
  // A pointer to member, so that the same loops serve parents, partners and children in both the
  // incoming index and mine.
  std::unordered_map<std::string, std::vector<std::string>> RelativesIndex::*relatives;
  std::int32_t matched;  // a relative matched with one of the candidate's
  std::int32_t named;    // a relative with the same name key as one of the candidate's
  // The most one role can add, however many relatives agree: four matched children would give 32
  // but count for 24.
  std::int32_t cap;
};

constexpr Role kRoles[] = {
    {"ouder", &RelativesIndex::parents_of, 15, 10, 30},
    {"partner", &RelativesIndex::partners_of, 15, 10, 30},
    {"kind", &RelativesIndex::children_of, 8, 5, 24},
};

const std::vector<std::string>& relatives_of(const RelativesIndex& index, const Role& role, const std::string& xref) {
  // The result is a reference, so the empty list has to outlive the call.
  static const std::vector<std::string> none;
  const auto& map = index.*role.relatives;
  const auto found = map.find(xref);
  return found == map.end() ? none : found->second;
}

std::string_view key_of(const std::unordered_map<std::string, std::string>& keys, const std::string& xref) {
  const auto found = keys.find(xref);
  return found == keys.end() ? std::string_view() : std::string_view(found->second);
}

// The points of the surnames, with their reason; nothing when the two are
// different names. A surname only one of the two has neither adds nor
// takes away.
std::optional<std::int32_t> surname_points(const PersonFacts& a, const PersonFacts& b, std::string_view& reason) {
  if (a.surname_key == b.surname_key) {
    if (!a.surname_key.empty()) reason = "zelfde achternaam";
    return 35;
  }
  if (a.surname_key.empty() || b.surname_key.empty()) return 0;
  const float alike = jaro_winkler(a.surname_key, b.surname_key);
  // The higher award is tested first, since a likeness that passes both thresholds has to get 25
  // and not 15.
  if (alike >= kSurnamesAlike) {
    reason = "achternaam lijkt sterk";
    return 25;
  }
  if (alike >= kSurnameVariants) {
    reason = "achternaam lijkt";
    return 15;
  }
  // No value differs from 0 here: it drops the candidate whatever the other evidence says.
  return std::nullopt;
}

// Ranges from -10 to 35. Unless the full lists are equal, only the first given names are compared,
// so "jan piet" against "jan" gives 25.
std::int32_t given_points(const PersonFacts& a, const PersonFacts& b, std::string_view& reason) {
  if (a.given_keys.empty() || b.given_keys.empty()) return 0;
  const std::string& x = a.given_keys.front();
  const std::string& y = b.given_keys.front();
  if (a.given_keys == b.given_keys) {
    reason = "zelfde voornamen";
    return 25 + 10;
  }
  if (x == y) {
    reason = "zelfde eerste voornaam";
    return 25;
  }
  // The prefix tests run both ways, so "jo" against "johan" gives 15 whatever their likeness
  // score, and whichever side has the short form.
  if (jaro_winkler(x, y) >= kGivenNamesAlike || x.starts_with(y) || y.starts_with(x)) {
    reason = "voornaam lijkt";
    return 15;
  }
  return -10;
}

// The points of the surnames and given names, with what they found: one
// reason when both are the same.
std::optional<std::int32_t> name_points(const PersonFacts& a, const PersonFacts& b, std::vector<std::string>& reasons) {
  std::string_view surname_reason;
  const std::optional<std::int32_t> surname = surname_points(a, b, surname_reason);
  if (!surname) return std::nullopt;
  std::string_view given_reason;
  const std::int32_t given = given_points(a, b, given_reason);
  // Compares the reason texts themselves, so rewording one in surname_points or given_points has
  // to be repeated here, or the two reasons are no longer merged.
  if (surname_reason == "zelfde achternaam" && given_reason == "zelfde voornamen") {
    reasons.emplace_back("zelfde naam");
  } else {
    for (const std::string_view reason : {surname_reason, given_reason})
      if (!reason.empty()) reasons.emplace_back(reason);
  }
  return *surname + given;
}

std::int32_t birth_points(const PersonFacts& a, const PersonFacts& b, std::vector<std::string>& reasons) {
  if (a.birth_year && b.birth_year) {
    // The subtraction is done in 64 bits so that extreme years can't overflow. 1850 against 1852
    // gives 10 points; a gap of four years or more costs 25.
    switch (std::abs(static_cast<std::int64_t>(*a.birth_year) - *b.birth_year)) {
      case 0:
        reasons.emplace_back("zelfde geboortejaar");
        return 25;
      case 1:
        return 18;
      case 2:
        return 10;
      case 3:
        return 4;
      default:
        return -25;
    }
  }
  // A year known on one side only costs a little; with both missing nothing changes.
  return a.birth_year || b.birth_year ? -5 : 0;
}

std::int32_t death_points(const PersonFacts& a, const PersonFacts& b, std::vector<std::string>& reasons) {
  // Unlike with births, a death year missing on one side costs nothing.
  if (!a.death_year || !b.death_year) return 0;
  switch (std::abs(static_cast<std::int64_t>(*a.death_year) - *b.death_year)) {
    case 0:
      reasons.emplace_back("zelfde sterfjaar");
      return 12;
    case 1:
      return 8;
    case 2:
      return 4;
    default:
      return -12;
  }
}

std::int32_t sex_points(const std::string& a, const std::string& b) {
  // Only M against F counts as a contradiction; other unequal values give 0, while any equal
  // non-empty value gives 5.
  if ((a == "M" && b == "F") || (a == "F" && b == "M")) return -20;
  return !a.empty() && a == b ? 5 : 0;
}

bool same_birth_place(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  const auto cut = [](std::string_view key) {
    const std::size_t bar = key.find('|');
    // Without a bar, find returns npos and substr(0, npos) is the whole key, so the place is
    // everything and the rest is empty.
    return std::pair{key.substr(0, bar), bar == std::string_view::npos ? std::string_view() : key.substr(bar + 1)};
  };
  const auto [place_a, rest_a] = cut(a);
  const auto [place_b, rest_b] = cut(b);
  // A missing rest is no contradiction: "delft|x" agrees with "delft", but not with "delft|y".
  return place_a == place_b && (rest_a.empty() || rest_b.empty());
}

std::int32_t place_points(const std::string& a, const std::string& b, std::vector<std::string>& reasons) {
  if (!same_birth_place(a, b)) return 0;
  reasons.emplace_back("zelfde geboorteplaats");
  return 6;
}

// The incoming person's relatives as scoring reads them, looked up once for
// all its candidates: per role, each relative's match of mine, or else its
// name key (empty when it has neither).
struct IncomingRelative {
  // Both members are views into the taken map and the name keys, so those must stay unchanged
  // while the relatives are in use.
  std::optional<std::string_view> matched;
  std::string_view key;
};
using IncomingRelatives = std::array<std::vector<IncomingRelative>, std::size(kRoles)>;

IncomingRelatives incoming_relatives(const PersonFacts& incoming, const MatchContext& context, const TakenMap& taken) {
  IncomingRelatives found;
  // Slot r of the result belongs to kRoles[r]; relative_points relies on the same order.
  for (std::size_t r = 0; r < std::size(kRoles); ++r) {
    for (const std::string& relative : relatives_of(context.their_relatives, kRoles[r], incoming.xref)) {
      const auto matched = taken.by_incoming.find(relative);
      found[r].push_back(matched != taken.by_incoming.end()
                             ? IncomingRelative{matched->second, {}}
                             : IncomingRelative{{}, key_of(context.their_name_keys, relative)});
    }
  }
  return found;
}

std::int32_t relative_points(const IncomingRelatives& theirs, const PersonFacts& mine, const MatchContext& context,
                             std::vector<std::string>& reasons) {
  std::int32_t total = 0;
  for (std::size_t r = 0; r < std::size(kRoles); ++r) {
    const Role& role = kRoles[r];
    if (theirs[r].empty()) continue;
    std::int32_t sum = 0;
    bool by_name = false;
    const std::vector<std::string>& mine_relatives = relatives_of(context.my_relatives, role, mine.xref);
    std::vector<std::string_view> my_keys;  // looked up when a relative of theirs is not matched
    for (const IncomingRelative& relative : theirs[r]) {
      if (relative.matched) {
        // A matched relative is judged by that match alone. If the match is not among this
        // candidate's relatives it adds nothing, even when a name would agree.
        if (std::ranges::find(mine_relatives, *relative.matched) != mine_relatives.end()) sum += role.matched;
        continue;
      }
      // Relatives without a name key have empty entries in my_keys too, so without this skip two
      // unnamed people would count as having the same name.
      if (relative.key.empty()) continue;
      if (my_keys.empty())
        for (const std::string& candidate_relative : mine_relatives)
          my_keys.push_back(key_of(context.my_name_keys, candidate_relative));
      if (std::ranges::find(my_keys, relative.key) != my_keys.end()) {
        sum += role.named;
        by_name = true;
      }
    }
    // Capped per role before adding to the total, so one large family can't outweigh the rest.
    sum = std::min(sum, role.cap);
    if (sum > 0) {
      // A single agreement by name decides the wording for the whole role, even when other
      // relatives agreed through a match.
      reasons.push_back(by_name ? std::string("naam van ") + role.word + " komt overeen"
                                : std::string(role.word) + " komt overeen");
      total += sum;
    }
  }
  return total;
}

std::optional<ScoredCandidate> score_with(const PersonFacts& incoming, const IncomingRelatives& relatives,
                                          const PersonFacts& mine, const MatchContext& context) {
  ScoredCandidate candidate{mine.xref, 0, {}};
  const std::optional<std::int32_t> name = name_points(incoming, mine, candidate.reasons);
  // The later parts add to this sum: the same full name (70), birth year (25) and sex (5) make
  // 100.
  if (!name) return std::nullopt;
  candidate.score = *name;
  candidate.score += birth_points(incoming, mine, candidate.reasons);
  candidate.score += death_points(incoming, mine, candidate.reasons);
  candidate.score += sex_points(incoming.sex, mine.sex);
  candidate.score += place_points(incoming.birth_place_key, mine.birth_place_key, candidate.reasons);
  candidate.score += relative_points(relatives, mine, context, candidate.reasons);
  return candidate;
}

}  // namespace

void TakenMap::take(const std::string& incoming, const std::string& mine) {
  const auto [entry, added] = by_incoming.try_emplace(incoming, mine);
  if (!added) {
    // When an incoming person moves to another match, the old holder count drops first and its
    // entry goes at zero, because is_taken only asks whether an entry exists. Taking the same pair
    // again ends with the same count.
    if (--holders[entry->second] == 0) holders.erase(entry->second);
    entry->second = mine;
  }
  ++holders[mine];
}

bool is_taken(const TakenMap& taken, const std::string& mine) { return taken.holders.contains(mine); }

RelativesIndex index_relatives(const std::vector<gedcom::Record>& records) {
  RelativesIndex index;
  for (const gedcom::Record& record : records) {
    if (record->tag != "FAM") continue;
    const gedcom::Couple couple = gedcom::couple_of(*record);
    const std::string husband_xref(couple.husband.value_or(""));
    const std::string wife_xref(couple.wife.value_or(""));
    // Partner links need both people, while the parent and child links below are also made for a
    // lone parent.
    if (couple.husband && couple.wife) {
      index.partners_of[husband_xref].push_back(wife_xref);
      index.partners_of[wife_xref].push_back(husband_xref);
    }
    for (const std::string_view child_view : gedcom::children_in(*record)) {
      const std::string child(child_view);
      for (const auto& [present, parent] :
           {std::pair{couple.husband.has_value(), &husband_xref}, {couple.wife.has_value(), &wife_xref}}) {
        if (!present) continue;
        index.parents_of[child].push_back(*parent);
        index.children_of[*parent].push_back(child);
      }
    }
  }
  return index;
}

// Scores one given pair without asking whether my person is already taken; fuzzy_score makes that
// check itself.
std::optional<ScoredCandidate> score_candidate(const PersonFacts& incoming, const PersonFacts& mine,
                                               const MatchContext& context, const TakenMap& taken) {
  return score_with(incoming, incoming_relatives(incoming, context, taken), mine, context);
}

std::vector<ScoredCandidate> fuzzy_score(const PersonFacts& incoming, const PersonIndex& index,
                                         const MatchContext& context, const TakenMap& taken) {
  std::vector<ScoredCandidate> scored;
  const auto candidates = candidate_persons(index, incoming);
  if (candidates.empty()) return scored;
  const IncomingRelatives relatives = incoming_relatives(incoming, context, taken);
  for (const PersonFacts& mine : candidates) {
    if (is_taken(taken, mine.xref)) continue;
    if (std::optional<ScoredCandidate> candidate = score_with(incoming, relatives, mine, context))
      scored.push_back(std::move(*candidate));
  }
  // Highest score first, and stable, so equal scores keep the order candidate_persons gave. No
  // minimum applies: low and negative scores are returned too.
  std::ranges::stable_sort(scored, std::ranges::greater{}, &ScoredCandidate::score);
  return scored;
}

}  // namespace virelda::merge
