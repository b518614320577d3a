#include "merge/person_matching.hpp"

#include <algorithm>
#include <set>

#include "merge/fuzzy_score.hpp"

namespace virelda::merge {

namespace {

constexpr float kScale = 150.0F;
constexpr float kHighestFuzzy = 0.94F;
constexpr std::int32_t kOffered = 70;  // a fuzzy score worth offering
constexpr std::size_t kMostOffered = 3;
constexpr int kMostPasses = 3;

float fuzzy_confidence(std::int32_t score) { return std::min(static_cast<float>(score) / kScale, kHighestFuzzy); }

bool accepted(const std::vector<ScoredCandidate>& list) {
  const std::int32_t best = list[0].score;
  const bool alone = list.size() == 1;
  const std::int32_t second = alone ? 0 : list[1].score;
  return (best >= 95 && (alone || best - second >= 20)) || (best >= 85 && (alone || second < 70));
}

bool agrees_on_everything(const PersonFacts& a, const PersonFacts& b) {
  return a.surname_key == b.surname_key && a.given_keys == b.given_keys && a.sex == b.sex &&
         a.birth_key == b.birth_key && a.death_year == b.death_year && a.birth_place_key == b.birth_place_key;
}

std::string label_of(const std::unordered_map<std::string, std::string>& labels, const std::string& xref) {
  const auto found = labels.find(xref);
  return found == labels.end() ? std::string() : found->second;
}

// One call's working state.
struct Matching {
  const PersonIndex& index;
  MatchContext context;
  std::vector<PersonFacts> incoming;
  std::unordered_map<std::string, std::string> my_labels;
  TakenMap taken;
  std::unordered_map<std::string, PersonMatch> result;

  [[nodiscard]] bool decided(const PersonFacts& person) const { return result.contains(person.xref); }

  void take(const PersonFacts& person, const std::string& mine, MatchKind kind, float score,
            std::vector<std::string> reasons) {
    taken.take(person.xref, mine);
    result.emplace(person.xref, PersonMatch{std::move(reasons), {}, mine, score, kind});
  }

  void by_choice(const MatchChoices& choices) {
    for (const PersonFacts& person : incoming) {
      const auto choice = choices.find(person.xref);
      if (choice == choices.end() || decided(person)) continue;
      if (choice->second.empty()) {
        result.emplace(person.xref,
                       PersonMatch{{"zelf gekozen: nieuwe persoon"}, {}, std::nullopt, 0.0F, MatchKind::new_person});
      } else {
        take(person, choice->second, MatchKind::exact, 1.0F, {"zelf gekozen"});
      }
    }
  }

  void by_uid() {
    for (const PersonFacts& person : incoming) {
      if (person.uids.empty() || decided(person)) continue;
      std::set<std::string> found;
      for (const std::string& uid : person.uids) {
        if (const auto listed = index.by_uid.find(uid); listed != index.by_uid.end())
          found.insert(listed->second.begin(), listed->second.end());
      }
      if (found.size() == 1) {
        take(person, *found.begin(), MatchKind::uid, 1.0F, {"zelfde kenmerk (_UID)"});
      } else if (found.size() > 1) {
        PersonMatch match{
            {"hetzelfde kenmerk staat bij meerdere personen"}, {}, std::nullopt, 1.0F, MatchKind::ambiguous};
        for (const std::string& xref : found)
          match.candidates.push_back({xref, label_of(my_labels, xref), 1.0F, {"zelfde kenmerk (_UID)"}});
        result.emplace(person.xref, std::move(match));
      }
    }
  }

  void by_name_and_birth() {
    for (const PersonFacts& person : incoming) {
      if (decided(person) || person.birth_key.empty() || person.birth_key.ends_with("0000")) continue;
      const auto listed = index.by_name_birth.find(name_birth_key(person));
      if (listed == index.by_name_birth.end() || listed->second.size() != 1) continue;
      const std::string& mine = listed->second.front();
      if (is_taken(taken, mine)) continue;
      take(person, mine, MatchKind::exact, 0.95F, {"zelfde naam en geboortedatum"});
    }
  }

  void by_fuzzy_passes() {
    for (int pass = 0; pass < kMostPasses; ++pass) {
      int accepted_now = 0;
      for (const PersonFacts& person : incoming) {
        if (decided(person)) continue;
        std::vector<ScoredCandidate> list = fuzzy_score(person, index, context, taken);
        if (list.empty() || !accepted(list)) continue;
        take(person, list[0].xref, MatchKind::fuzzy, fuzzy_confidence(list[0].score), std::move(list[0].reasons));
        ++accepted_now;
      }
      if (accepted_now == 0) break;
    }
  }

  void the_rest() {
    for (const PersonFacts& person : incoming) {
      if (decided(person)) continue;
      const std::vector<ScoredCandidate> list = fuzzy_score(person, index, context, taken);
      PersonMatch match{{}, {}, std::nullopt, 0.0F, MatchKind::new_person};
      for (std::size_t i = 0; i < std::min(list.size(), kMostOffered); ++i) {
        if (list[i].score < kOffered) continue;
        match.candidates.push_back(
            {list[i].xref, label_of(my_labels, list[i].xref), fuzzy_confidence(list[i].score), list[i].reasons});
      }
      if (!match.candidates.empty()) {
        match.kind = MatchKind::ambiguous;
        match.score = match.candidates.front().score;
        match.reasons = {"meerdere mogelijkheden"};
      } else if (const auto alike = the_only_alike(person)) {
        const float score = fuzzy_confidence(kOffered);
        match = PersonMatch{{"weinig gegevens om op te steunen"},
                            {{*alike, label_of(my_labels, *alike), score, {"alles wat bekend is, is gelijk"}}},
                            std::nullopt,
                            score,
                            MatchKind::ambiguous};
      }
      result.emplace(person.xref, std::move(match));
    }
  }

  // The one person of mine, not taken, who agrees with `person` on all that
  // is known; nothing when there is none or more than one.
  [[nodiscard]] std::optional<std::string> the_only_alike(const PersonFacts& person) const {
    std::optional<std::string> found;
    for (const PersonFacts& mine : candidate_persons(index, person)) {
      if (is_taken(taken, mine.xref) || !agrees_on_everything(person, mine)) continue;
      if (found) return std::nullopt;
      found = mine.xref;
    }
    return found;
  }
};

}  // namespace

std::string_view match_kind_text(MatchKind kind) {
  switch (kind) {
    case MatchKind::uid:
      return "uid";
    case MatchKind::exact:
      return "exact";
    case MatchKind::fuzzy:
      return "fuzzy";
    case MatchKind::ambiguous:
      return "ambiguous";
    case MatchKind::new_person:
      break;
  }
  return "new";
}

std::unordered_map<std::string, PersonMatch> match_persons(const std::vector<gedcom::Record>& mine,
                                                           const PersonIndex& index,
                                                           const std::vector<gedcom::Record>& incoming,
                                                           const MatchChoices& choices) {
  Matching matching{.index = index,
                    .context = {index_relatives(incoming), index_relatives(mine), name_keys_by_xref(incoming, "INDI"),
                                name_keys_by_xref(mine, "INDI")},
                    .incoming = {},
                    .my_labels = {},
                    .taken = {},
                    .result = {}};
  for (const gedcom::Record& record : incoming) {
    if (record->tag == "INDI") matching.incoming.push_back(person_facts(*record));
  }
  for (const gedcom::Record& record : mine) {
    if (record->tag == "INDI") matching.my_labels.insert_or_assign(record->xref.str(), person_label(*record));
  }
  matching.by_choice(choices);
  matching.by_uid();
  matching.by_name_and_birth();
  matching.by_fuzzy_passes();
  matching.the_rest();
  return std::move(matching.result);
}

}  // namespace virelda::merge
