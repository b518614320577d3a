#pragma once
// The persons of my tree as matching looks them up: by _UID, by name and full
// birth date, by surname and birth year and by surname alone. Built once per
// merge, so that candidates are found without comparing every pair of
// persons.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gedcom/document.hpp"
#include "merge/person_facts.hpp"

namespace virelda::merge {

// The most persons of mine one incoming person is compared with.
inline constexpr std::size_t kMaxCandidates = 200;

struct PersonIndex {
  // Each list holds xrefs in the order of their records.
  std::unordered_map<std::string, std::vector<std::string>> by_uid;
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>> by_name_birth;
  std::map<std::pair<std::string, std::int32_t>, std::vector<std::string>> by_surname_year;
  std::unordered_map<std::string, std::vector<std::string>> by_surname;
  // (first given word, birth year): where a surname written another way is
  // looked for.
  std::map<std::pair<std::string, std::int32_t>, std::vector<std::string>> by_given_year;
  std::unordered_map<std::string, PersonFacts> facts;
  // Per surname, sorted by xref and each once: the persons without a birth
  // year, and all of them. Made once, so that a surname hundreds share (the
  // empty one, most often) costs no sort for every incoming person.
  std::unordered_map<std::string, std::vector<std::string>> undated_by_surname;
  std::unordered_map<std::string, std::vector<std::string>> sorted_by_surname;
};

// The index of every INDI record of `records`, in file order; a later record
// with the same xref replaces an earlier one's facts.
[[nodiscard]] PersonIndex build_person_index(const std::vector<gedcom::Record>& records);

// The (surname, given words, birth key) key of by_name_birth.
[[nodiscard]] std::tuple<std::string, std::string, std::string> name_birth_key(const PersonFacts& facts);

// My persons worth comparing with `incoming`: the same folded surname, born
// within three years of it or of no known birth year (any year when its own
// is unknown), and those of the same first given name born within the three
// years whose surname may be the same written otherwise; sorted by xref, each
// once, at most kMaxCandidates, those born within the three years kept before
// the undated ones.
[[nodiscard]] std::vector<std::reference_wrapper<const PersonFacts>> candidate_persons(const PersonIndex& index,
                                                                                       const PersonFacts& incoming);

// xref (empty without one) -> "{folded surname}|{given words}" of the first
// NAME of each record with `tag`; the empty text when both parts are empty.
[[nodiscard]] std::unordered_map<std::string, std::string> name_keys_by_xref(const std::vector<gedcom::Record>& records,
                                                                             std::string_view tag);

}  // namespace virelda::merge
