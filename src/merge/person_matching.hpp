#pragma once
// Which person of my tree each person of the other file is: the user's own
// choice first, then the same _UID, the same record in a copy of my tree,
// the same name and full birth date, the persons beside matched relatives, up
// to three fuzzy passes (each followed by the relatives again), and last the
// persons that remain, who are offered to the user as candidates or proposed
// as new; never as new beside a person of mine who agrees on all that is
// known, nor beside one of that name in the same family.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/person_index.hpp"

namespace virelda::merge {

enum class MatchKind { uid, exact, fuzzy, ambiguous, new_person };

// "uid", "exact", "fuzzy", "ambiguous", "new".
[[nodiscard]] std::string_view match_kind_text(MatchKind kind);

struct MatchCandidate {
  std::string xref;
  std::string label;
  float score = 0;
  std::vector<std::string> reasons;
  friend bool operator==(const MatchCandidate&, const MatchCandidate&) = default;
};

struct PersonMatch {
  std::vector<std::string> reasons;
  std::vector<MatchCandidate> candidates;  // only for ambiguous
  std::optional<std::string> mine;         // only for uid, exact and fuzzy
  float score = 0;
  MatchKind kind = MatchKind::new_person;
  friend bool operator==(const PersonMatch&, const PersonMatch&) = default;
};

// Incoming xref -> one of my xrefs, or the empty text for "a new person".
using MatchChoices = std::map<std::string, std::string>;

// Incoming xref (empty for a record without one) -> its match; several
// incoming records with one xref are decided by their first.
[[nodiscard]] std::unordered_map<std::string, PersonMatch> match_persons(const std::vector<gedcom::Record>& mine,
                                                                         const PersonIndex& index,
                                                                         const std::vector<gedcom::Record>& incoming,
                                                                         const MatchChoices& choices);

}  // namespace virelda::merge
