/*
 * Builds the lookup tables over my persons and picks from them the few worth scoring against one
 * incoming person. The tables hold xrefs, and the facts map turns an xref back into the person's
 * facts. build_person_index fills the tables record by record and then derives the sorted lists
 * per surname. candidate_persons joins the persons born near the incoming year, spelling variants
 * included, with the list for the surname, and returns references into the index, which must
 * therefore outlive them unchanged.
 */
#include "merge/person_index.hpp"

#include <algorithm>

#include "base/fold_key.hpp"
#include "gedcom/person.hpp"
#include "merge/name_similarity.hpp"
#include "merge/person_names.hpp"
#include "merge/value_comparison.hpp"

namespace virelda::merge {

namespace {

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// My persons of the same first given name born within three years of
// `incoming` whose surname may be its surname written otherwise.
void append_surname_variants(const PersonIndex& index, const PersonFacts& incoming,
                             std::vector<std::string_view>& found) {
  // birth_year is dereferenced below without a test, so callers must make sure it is set;
  // candidate_persons does.
  if (incoming.given_keys.empty() || incoming.surname_key.empty()) return;
  for (std::int32_t d = -3; d <= 3; ++d) {
    const auto listed = index.by_given_year.find({incoming.given_keys.front(), *incoming.birth_year + d});
    if (listed == index.by_given_year.end()) continue;
    for (const std::string& xref : listed->second) {
      const auto facts = index.facts.find(xref);
      if (facts == index.facts.end()) continue;
      const std::string& surname = facts->second.surname_key;
      // An equal surname is passed over because the lookup by surname and year has already found
      // that person.
      if (!surname.empty() && surname != incoming.surname_key &&
          jaro_winkler(surname, incoming.surname_key) >= kSurnameVariants)
        found.push_back(xref);
    }
  }
}

}  // namespace

std::tuple<std::string, std::string, std::string> name_birth_key(const PersonFacts& facts) {
  return {facts.surname_key, joined(facts.given_keys), facts.birth_key};
}

PersonIndex build_person_index(const std::vector<gedcom::Record>& records) {
  PersonIndex index;
  for (const gedcom::Record& record : records) {
    if (record->tag != "INDI") continue;
    PersonFacts facts = person_facts(*record);
    for (const std::string& uid : facts.uids) index.by_uid[uid].push_back(facts.xref);
    // Persons without a name or birth date are listed as well, under empty parts, and
    // alike_offered can find them there.
    index.by_name_birth[name_birth_key(facts)].push_back(facts.xref);
    if (facts.birth_year) index.by_surname_year[{facts.surname_key, *facts.birth_year}].push_back(facts.xref);
    index.by_surname[facts.surname_key].push_back(facts.xref);
    if (facts.birth_year && !facts.given_keys.empty())
      index.by_given_year[{facts.given_keys.front(), *facts.birth_year}].push_back(facts.xref);
    // Copied first, because the facts that hold this xref are moved away in the next call.
    std::string xref = facts.xref;
    index.facts.insert_or_assign(std::move(xref), std::move(facts));
  }
  // Runs after all records are read, since a later record can replace the facts, and with them the
  // birth year, of an earlier one.
  for (const auto& [surname, xrefs] : index.by_surname) {
    std::vector<std::string> sorted = xrefs;
    std::ranges::sort(sorted);
    // An xref carried by two records of one surname is listed twice in by_surname; here it is kept
    // once.
    sorted.erase(std::ranges::unique(sorted).begin(), sorted.end());
    std::vector<std::string>& undated = index.undated_by_surname[surname];
    for (const std::string& xref : sorted) {
      const auto facts = index.facts.find(xref);
      if (facts != index.facts.end() && !facts->second.birth_year) undated.push_back(xref);
    }
    // Moved only now, after the loop above has read the list; that loop also passes its order on
    // to the undated list.
    index.sorted_by_surname.emplace(surname, std::move(sorted));
  }
  return index;
}

std::vector<std::reference_wrapper<const PersonFacts>> candidate_persons(const PersonIndex& index,
                                                                         const PersonFacts& incoming) {
  // Persons born within three years come first, those without a birth year
  // after them: when the list must be cut, the undated ones go, so that a
  // surname many persons share (the empty one, most often) cannot push the
  // person of the same year out of the comparison.
  std::vector<std::string_view> near;
  if (incoming.birth_year) {
    // For 1850 this looks up 1847 up to and including 1853.
    for (std::int32_t d = -3; d <= 3; ++d) {
      const auto year = index.by_surname_year.find({incoming.surname_key, *incoming.birth_year + d});
      if (year != index.by_surname_year.end()) near.insert(near.end(), year->second.begin(), year->second.end());
    }
    append_surname_variants(index, incoming, near);
    std::ranges::sort(near);
    near.erase(std::ranges::unique(near).begin(), near.end());
  }
  // With a known year, persons of that surname dated outside the window are left out; without one,
  // all of that surname are taken.
  const auto& rest_lists = incoming.birth_year ? index.undated_by_surname : index.sorted_by_surname;
  const auto rest = rest_lists.find(incoming.surname_key);

  std::vector<std::reference_wrapper<const PersonFacts>> found;
  // Generic because it is called with string views for the near persons and with strings for the
  // rest.
  const auto collect = [&](const auto& xrefs) {
    for (const auto& xref : xrefs) {
      if (found.size() == kMaxCandidates) return;
      const auto facts = index.facts.find(std::string(xref));
      if (facts != index.facts.end()) found.emplace_back(facts->second);
    }
  };
  // The order of these two calls decides who survives the limit: 150 near and 100 undated persons
  // leave room for 50 undated ones.
  collect(near);
  if (rest != rest_lists.end()) collect(rest->second);
  // The rest alone is already in xref order; only near persons put before it make a new sort
  // necessary. It moves references, not the facts.
  if (!near.empty()) {
    std::ranges::sort(found, std::less<>{}, [](const PersonFacts& facts) -> const std::string& { return facts.xref; });
  }
  return found;
}

std::unordered_map<std::string, std::string> name_keys_by_xref(const std::vector<gedcom::Record>& records,
                                                               std::string_view tag) {
  std::unordered_map<std::string, std::string> keys;
  for (const gedcom::Record& record : records) {
    if (record->tag != tag) continue;
    const gedcom::NameParts name = compared_name(*record);
    const std::string surname = base::fold_key(name.surname);
    const std::string given = joined(name_tokens(name.given));
    // A given name alone yields "|pieter", so the bar always tells which part is missing. Records
    // that share an xref leave the key of the last one.
    keys.insert_or_assign(record->xref.str(), surname.empty() && given.empty() ? std::string() : surname + "|" + given);
  }
  return keys;
}

}  // namespace virelda::merge
