#pragma once
// Scoring my persons against one incoming person when neither a _UID nor the
// same name and birth date decided the match: points for surnames, given
// names, birth and death years, sex, birth place and relatives, with the
// Dutch hint texts that say why.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/person_facts.hpp"
#include "merge/person_index.hpp"

namespace virelda::merge {

// The parents, partners and children that one file's FAM records name, by
// the pointer values as they stand; lists keep their order and repeats.
struct RelativesIndex {
  std::unordered_map<std::string, std::vector<std::string>> parents_of;
  std::unordered_map<std::string, std::vector<std::string>> partners_of;
  std::unordered_map<std::string, std::vector<std::string>> children_of;
};

[[nodiscard]] RelativesIndex index_relatives(const std::vector<gedcom::Record>& records);

struct MatchContext {
  RelativesIndex their_relatives;
  RelativesIndex my_relatives;
  std::unordered_map<std::string, std::string> their_name_keys;
  std::unordered_map<std::string, std::string> my_name_keys;
};

// Incoming xref -> my xref of every person matched so far, and, the other
// way, how many incoming persons hold each of my persons: every candidate
// of every pass asks whether it is taken.
struct TakenMap {
  std::unordered_map<std::string, std::string> by_incoming;
  std::unordered_map<std::string, std::size_t> holders;

  void take(const std::string& incoming, const std::string& mine);
};

// Whether `mine` is matched to some incoming person already.
[[nodiscard]] bool is_taken(const TakenMap& taken, const std::string& mine);

struct ScoredCandidate {
  std::string xref;
  std::int32_t score = 0;
  std::vector<std::string> reasons;
  friend bool operator==(const ScoredCandidate&, const ScoredCandidate&) = default;
};

// `mine` scored against `incoming` as the fuzzy passes score it: points for
// the surname (nothing when one of the two has none; no score at all when the
// two differ), the given names, birth and death years, sex, birth place and
// the relatives, with the reasons.
[[nodiscard]] std::optional<ScoredCandidate> score_candidate(const PersonFacts& incoming, const PersonFacts& mine,
                                                             const MatchContext& context, const TakenMap& taken);

// Every candidate of `incoming` (candidate_persons) that is not taken and
// whose surname is equal or very like, scored; best first, equal scores in
// the candidates' order. Scores may be negative.
[[nodiscard]] std::vector<ScoredCandidate> fuzzy_score(const PersonFacts& incoming, const PersonIndex& index,
                                                       const MatchContext& context, const TakenMap& taken);

}  // namespace virelda::merge
