#include "merge/person_matching.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "base/parallel_ranges.hpp"
#include "merge/fuzzy_score.hpp"
#include "merge/relative_matching.hpp"

namespace virelda::merge {

namespace {

constexpr float kScale = 150.0F;
constexpr float kHighestFuzzy = 0.94F;
constexpr std::int32_t kOffered = 70;  // a fuzzy score worth offering
constexpr std::size_t kMostOffered = 3;
constexpr std::int32_t kMinimumScore = std::numeric_limits<std::int32_t>::min();
constexpr int kMostPasses = 3;
// Persons read for matching on one piece of the work at least.
constexpr std::size_t kMatchedPerPiece = 1024;
// Of several persons of mine beside the same matched relatives, the best must
// lead the next by this many points to be taken without asking.
constexpr std::int32_t kKinLead = 10;

float fuzzy_confidence(std::int32_t score) {
  return std::clamp(static_cast<float>(score) / kScale, 0.0F, kHighestFuzzy);
}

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

bool same_name(const PersonFacts& a, const PersonFacts& b) {
  return a.surname_key == b.surname_key && a.given_keys == b.given_keys;
}

// The same record in a copy of my tree: the same name (also none), and
// nothing known of the two that contradicts.
bool same_person_in_copy(const PersonFacts& theirs, const PersonFacts& mine) {
  return same_name(theirs, mine) && facts_agree(theirs, mine);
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
  std::vector<const gedcom::Node*> incoming_records;      // beside `incoming`
  std::unordered_map<std::string, std::size_t> position;  // incoming xref -> its first place in `incoming`
  std::vector<const gedcom::Node*> my_records_without_xref;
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

  // A file in which most of the persons that carry one of my xrefs carry my
  // name under it as well is a copy of my tree, or of an older state of it;
  // in another file the same xref means nothing.
  [[nodiscard]] bool is_copy_of_mine() const {
    std::size_t shared = 0;
    std::size_t agreeing = 0;
    for (const PersonFacts& person : incoming) {
      if (person.xref.empty()) continue;
      const auto mine = index.facts.find(person.xref);
      if (mine == index.facts.end()) continue;
      ++shared;
      if (same_name(person, mine->second)) ++agreeing;
    }
    return shared > 0 && 2 * agreeing >= shared;
  }

  // In a copy of my tree a person keeps its xref: the same xref with the same
  // name is the same person, also without dates or with one name part. A
  // person without xref is mine when exactly one of my persons without xref
  // has the very same lines.
  void by_copy_identity() {
    if (!is_copy_of_mine()) return;
    const std::vector<std::string> reasons = {"zelfde record als in uw bestand"};
    for (std::size_t i = 0; i < incoming.size(); ++i) {
      const PersonFacts& person = incoming[i];
      if (decided(person)) continue;
      if (person.xref.empty()) {
        if (same_lines_once(*incoming_records[i])) take(person, "", MatchKind::uid, 1.0F, reasons);
        continue;
      }
      const auto mine = index.facts.find(person.xref);
      if (mine == index.facts.end() || is_taken(taken, person.xref) || !same_person_in_copy(person, mine->second))
        continue;
      take(person, person.xref, MatchKind::uid, 1.0F, reasons);
    }
  }

  [[nodiscard]] bool same_lines_once(const gedcom::Node& record) const {
    return !is_taken(taken, "") && std::ranges::count_if(my_records_without_xref, [&](const gedcom::Node* mine) {
                                     return *mine == record;
                                   }) == 1;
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

  // Rounds over the undecided persons, in file order, until a round matches
  // nobody; after the first round only the relatives of those matched in the
  // round before are looked at again.
  void by_relatives() {
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < incoming.size(); ++i)
      if (!decided(incoming[i])) pending.push_back(i);
    while (!pending.empty()) {
      std::vector<std::size_t> next;
      for (const std::size_t i : pending) {
        const PersonFacts& person = incoming[i];
        if (decided(person) || !by_kin(person)) continue;
        for (const std::string& relative : all_relatives(context.their_relatives, person.xref)) {
          const auto at = position.find(relative);
          if (at != position.end() && !decided(incoming[at->second])) next.push_back(at->second);
        }
      }
      std::ranges::sort(next);
      next.erase(std::ranges::unique(next).begin(), next.end());
      pending = std::move(next);
    }
  }

  // My persons beside the matched relatives of `person`, scored; with
  // `free_only` those not taken whose facts agree, else all of them.
  [[nodiscard]] std::vector<ScoredCandidate> kin_scored(const PersonFacts& person, bool free_only) const {
    std::vector<ScoredCandidate> scored;
    for (const std::string& kin : kin_of_matched_relatives(person.xref, context, taken)) {
      if (free_only && is_taken(taken, kin)) continue;
      const auto mine = index.facts.find(kin);
      if (mine == index.facts.end() || !names_alike(person, mine->second)) continue;
      if (free_only && !facts_agree(person, mine->second)) continue;
      if (auto candidate = score_candidate(person, mine->second, context, taken))
        scored.push_back(std::move(*candidate));
    }
    std::ranges::stable_sort(scored, std::ranges::greater{}, &ScoredCandidate::score);
    return scored;
  }

  // The one person of mine, not taken, beside the matched relatives of
  // `person` with a name like its own; of several, the one that clearly
  // scores best.
  bool by_kin(const PersonFacts& person) {
    std::vector<ScoredCandidate> scored = kin_scored(person, true);
    if (scored.empty() || (scored.size() > 1 && scored[0].score - scored[1].score < kKinLead)) return false;
    take(person, scored[0].xref, MatchKind::fuzzy, fuzzy_confidence(scored[0].score), std::move(scored[0].reasons));
    return true;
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
      by_relatives();
    }
  }

  void the_rest() {
    for (const PersonFacts& person : incoming) {
      if (decided(person)) continue;
      std::optional<PersonMatch> match =
          offered(person, fuzzy_score(person, index, context, taken), kOffered, "meerdere mogelijkheden");
      // Never added silently beside a person of mine of that name in the
      // same family, nor beside one who agrees on all that is known: the
      // user says whether it is the same.
      if (!match) match = offered(person, kin_scored(person, false), kMinimumScore, "zelfde naam in dezelfde familie");
      if (!match) match = alike_offered(person);
      result.emplace(person.xref, match ? std::move(*match) : PersonMatch{});
    }
  }

  // Of the first three of `list`, those that score at least `least`, as the
  // candidates of a doubtful match for `person`; nothing when there are none.
  // `reason` says why when there are several; a single one is offered as not
  // certain enough, or, when it agrees on all that is known, as one with
  // little to go on. A candidate another person of the file holds already
  // says so.
  [[nodiscard]] std::optional<PersonMatch> offered(const PersonFacts& person, const std::vector<ScoredCandidate>& list,
                                                   std::int32_t least, std::string reason) const {
    PersonMatch match{{}, {}, std::nullopt, 0.0F, MatchKind::ambiguous};
    for (std::size_t i = 0; i < std::min(list.size(), kMostOffered); ++i) {
      if (list[i].score < least) continue;
      MatchCandidate candidate{list[i].xref, label_of(my_labels, list[i].xref), fuzzy_confidence(list[i].score),
                               list[i].reasons};
      if (is_taken(taken, list[i].xref)) candidate.reasons.emplace_back("al gekoppeld aan een ander");
      match.candidates.push_back(std::move(candidate));
    }
    if (match.candidates.empty()) return std::nullopt;
    match.score = match.candidates.front().score;
    if (match.candidates.size() > 1 || reason != "meerdere mogelijkheden") {
      match.reasons.push_back(std::move(reason));
      return match;
    }
    MatchCandidate& only = match.candidates.front();
    const auto mine = index.facts.find(only.xref);
    if (mine != index.facts.end() && agrees_on_everything(person, mine->second)) {
      match.reasons.emplace_back("weinig gegevens om op te steunen");
      only.reasons.emplace_back("alles wat bekend is, is gelijk");
    } else {
      match.reasons.emplace_back("één mogelijkheid, niet zeker genoeg");
    }
    return match;
  }

  // My persons, not taken, who agree with `person` on all that is known, as
  // the candidates of a doubtful match; nothing when there are none.
  // They are looked up by name and birth date, which they must share, so
  // that no cut of a long candidate list (the persons without a surname, in a
  // large tree) hides them.
  [[nodiscard]] std::optional<PersonMatch> alike_offered(const PersonFacts& person) const {
    const auto listed = index.by_name_birth.find(name_birth_key(person));
    if (listed == index.by_name_birth.end()) return std::nullopt;
    const float score = fuzzy_confidence(kOffered);
    PersonMatch match{{"weinig gegevens om op te steunen"}, {}, std::nullopt, score, MatchKind::ambiguous};
    for (const std::string& xref : listed->second) {
      if (match.candidates.size() == kMostOffered) break;
      const auto mine = index.facts.find(xref);
      if (mine == index.facts.end() || is_taken(taken, xref) || !agrees_on_everything(person, mine->second) ||
          std::ranges::find(match.candidates, xref, &MatchCandidate::xref) != match.candidates.end())
        continue;
      match.candidates.push_back({xref, label_of(my_labels, xref), score, {"alles wat bekend is, is gelijk"}});
    }
    if (match.candidates.empty()) return std::nullopt;
    return match;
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
                    .incoming_records = {},
                    .position = {},
                    .my_records_without_xref = {},
                    .my_labels = {},
                    .taken = {},
                    .result = {}};
  for (const gedcom::Record& record : incoming) {
    if (record->tag != "INDI") continue;
    matching.position.try_emplace(record->xref.str(), matching.incoming_records.size());
    matching.incoming_records.push_back(&record.get());
  }
  std::vector<const gedcom::Node*> my_persons;
  for (const gedcom::Record& record : mine) {
    if (record->tag != "INDI") continue;
    my_persons.push_back(&record.get());
    if (!record->xref.has_value() || record->xref.view().empty())
      matching.my_records_without_xref.push_back(&record.get());
  }
  // The facts and labels, each of one person alone, on every processor.
  matching.incoming.resize(matching.incoming_records.size());
  base::parallel_ranges(matching.incoming.size(), kMatchedPerPiece,
                        [&](std::size_t, std::size_t begin, std::size_t end) {
                          for (std::size_t i = begin; i < end; ++i)
                            matching.incoming[i] = person_facts(*matching.incoming_records[i]);
                        });
  std::vector<std::string> my_labels(my_persons.size());
  base::parallel_ranges(my_persons.size(), kMatchedPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) my_labels[i] = person_label(*my_persons[i]);
  });
  for (std::size_t i = 0; i < my_persons.size(); ++i)
    matching.my_labels.insert_or_assign(my_persons[i]->xref.str(), std::move(my_labels[i]));
  matching.by_choice(choices);
  matching.by_uid();
  matching.by_copy_identity();
  matching.by_name_and_birth();
  matching.by_relatives();
  matching.by_fuzzy_passes();
  matching.the_rest();
  return std::move(matching.result);
}

}  // namespace virelda::merge
