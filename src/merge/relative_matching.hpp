#pragma once
// Matching through relatives: a person of the other file whose parent,
// partner or child is matched already is looked for among the children,
// partners or parents of that relative's match in my tree. A person with one
// name part, or without any date, is found this way when its family is.

#include <string>
#include <vector>

#include "merge/fuzzy_score.hpp"
#include "merge/person_facts.hpp"

namespace virelda::merge {

// Whether two names may be one person's: the given names both absent, or
// their first words equal, alike or one the start of the other; and the
// surnames equal, alike or written another way, or one of the two absent (a
// file that writes no surname for a person the other file gives one).
[[nodiscard]] bool names_alike(const PersonFacts& a, const PersonFacts& b);

// Whether nothing known of the two persons contradicts: no opposite sex, and
// birth and death years, where both are known, at most a few years apart.
[[nodiscard]] bool facts_agree(const PersonFacts& a, const PersonFacts& b);

// My persons that stand where `incoming` stands beside its matched relatives:
// the children of my match of its parent, the partners of my match of its
// partner, the parents of my match of its child; each once, in the order they
// are first reached, taken ones included.
[[nodiscard]] std::vector<std::string> kin_of_matched_relatives(const std::string& incoming,
                                                                const MatchContext& context, const TakenMap& taken);

// The parents, partners and children of `person`, in that order, repeats kept.
[[nodiscard]] std::vector<std::string> all_relatives(const RelativesIndex& relatives, const std::string& person);

}  // namespace virelda::merge
