#include "merge/family_comparison.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <utility>

#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/person.hpp"
#include "gedcom/records.hpp"
#include "merge/canonical_dates.hpp"
#include "merge/citations.hpp"
#include "merge/family_index.hpp"
#include "merge/family_overlap.hpp"
#include "merge/value_comparison.hpp"

namespace virelda::merge {

namespace {

// A family label shows at most this many children.
constexpr std::size_t kLabelledChildren = 3;

constexpr std::array<EventFields, 2> kFacts = {{
    {"MARR", "Huwelijksdatum", "Huwelijksplaats"},
    {"DIV", "Scheidingsdatum", "Scheidingsplaats"},
}};

bool is_known(const std::optional<PersonTarget>& target) { return target && !target->added; }
bool is_blank(std::string_view text) { return gedcom::trim_unicode(text).empty(); }

// Date and place of the first `tag` line of a record; empty without the
// record or the line.
gedcom::EventSummary fact_of(const gedcom::Node* record, std::string_view tag) {
  if (record == nullptr) return {};
  std::optional<gedcom::EventSummary> summary = gedcom::event_summary(*record, tag);
  return summary ? std::move(*summary) : gedcom::EventSummary{};
}

bool has_fact(const gedcom::Node& record, std::string_view tag) {
  const gedcom::EventSummary fact = fact_of(&record, tag);
  return !is_blank(fact.date) || !is_blank(fact.place);
}

// Whether my family's first MARR has a date, and it is `date` (not blank).
bool married_on(const gedcom::Node& family, std::string_view date) {
  const std::string mine = fact_of(&family, "MARR").date;
  return !is_blank(mine) && dates_equal(mine, date);
}

std::size_t shared_children(std::span<const std::string> children, const gedcom::Node& family) {
  return family_child_overlap(children, family).shared;
}

// What the other file's family says, in the terms of my tree: every pointer
// replaced by its target, undecided persons left out.
struct IncomingFamily {
  std::optional<PersonTarget> husband;
  std::optional<PersonTarget> wife;
  std::vector<PersonTarget> children;       // in CHIL order, repeats kept
  std::vector<std::string> known_children;  // the xrefs of those that are persons of mine
  std::string marriage_date;
};

std::optional<PersonTarget> target_of(const PersonTargets& targets, std::optional<std::string_view> xref) {
  if (!xref) return std::nullopt;
  const auto found = targets.find(*xref);
  if (found == targets.end()) return std::nullopt;
  return found->second;
}

IncomingFamily read_family(const gedcom::Node& record, const PersonTargets& targets) {
  IncomingFamily family;
  const gedcom::Couple couple = gedcom::couple_of(record);
  family.husband = target_of(targets, couple.husband);
  family.wife = target_of(targets, couple.wife);
  for (const std::string_view child : gedcom::children_in(record)) {
    std::optional<PersonTarget> target = target_of(targets, child);
    if (!target) continue;
    if (!target->added) family.known_children.push_back(target->id);
    family.children.push_back(std::move(*target));
  }
  family.marriage_date = fact_of(&record, "MARR").date;
  return family;
}

// Of the families, the one sharing the most of `children` (the last of equal
// ones) when `enough` accepts that count.
template <class Enough>
const gedcom::Node* most_children(std::span<const gedcom::Node* const> families, std::span<const std::string> children,
                                  Enough enough) {
  const gedcom::Node* best = nullptr;
  std::size_t best_count = 0;
  for (const gedcom::Node* family : families) {
    const std::size_t count = shared_children(children, *family);
    if (enough(count) && count >= best_count) {
      best = family;
      best_count = count;
    }
  }
  return best;
}

// My family of the one known partner (HUSB for `role` "HUSB"): the one that
// holds the most known children; else the only one, unless the other file
// gives the family a partner to be added where mine has another partner
// already (a second marriage); else the one married on the same date,
// preferring one that agrees on whether there is another partner; else, for
// an incoming family without another partner, the only one without one
// either.
const gedcom::Node* family_of_partner(const FamilyIndex& index, const IncomingFamily& family, std::string_view role) {
  const bool husband = role == "HUSB";
  const std::string& partner = husband ? family.husband->id : family.wife->id;
  const std::string_view other_role = husband ? "WIFE" : "HUSB";
  const std::optional<PersonTarget>& other = husband ? family.wife : family.husband;
  const bool has_other = other.has_value();

  const std::vector<const gedcom::Node*> candidates = index.with_partner(role, partner);
  if (candidates.empty()) return nullptr;
  if (const gedcom::Node* best =
          most_children(candidates, family.known_children, [](std::size_t count) { return count > 0; }))
    return best;
  const auto has_other_line = [&](const gedcom::Node* mine) { return mine->child(other_role) != nullptr; };
  // A person to be added is none of mine, so not the partner my family has.
  const bool other_partner_there = has_other && other->added && has_other_line(candidates.front());
  if (candidates.size() == 1 && !other_partner_there) return candidates.front();
  if (!is_blank(family.marriage_date)) {
    std::vector<const gedcom::Node*> same_date;
    std::ranges::copy_if(candidates, std::back_inserter(same_date),
                         [&](const gedcom::Node* mine) { return married_on(*mine, family.marriage_date); });
    if (!same_date.empty()) {
      const auto agrees =
          std::ranges::find_if(same_date, [&](const gedcom::Node* mine) { return has_other_line(mine) == has_other; });
      return agrees != same_date.end() ? *agrees : same_date.front();
    }
  }
  if (!has_other) {
    std::vector<const gedcom::Node*> alone;
    std::ranges::copy_if(candidates, std::back_inserter(alone),
                         [&](const gedcom::Node* mine) { return !has_other_line(mine); });
    if (alone.size() == 1) return alone.front();
  }
  return nullptr;
}

// Whether my family holds every known partner of the incoming family in the
// same role, and, without a known partner, at least one known child.
bool holds_known_members(const gedcom::Node& mine, const IncomingFamily& family) {
  bool partners = false;
  for (const auto& [role, partner] : {std::pair{"HUSB", &family.husband}, std::pair{"WIFE", &family.wife}}) {
    if (!is_known(*partner)) continue;
    const gedcom::Node* line = mine.child(role);
    if (line == nullptr || line->value.view() != (*partner)->id) return false;
    partners = true;
  }
  return partners || shared_children(family.known_children, mine) > 0;
}

// Of my families of the same couple, the one married on the incoming date,
// else the first not matched to another incoming family yet, else the first.
const gedcom::Node* one_of_couple(std::span<const gedcom::Node* const> couples, const IncomingFamily& family,
                                  const std::set<const gedcom::Node*>& matched) {
  std::vector<const gedcom::Node*> pool;
  if (!is_blank(family.marriage_date))
    std::ranges::copy_if(couples, std::back_inserter(pool),
                         [&](const gedcom::Node* mine) { return married_on(*mine, family.marriage_date); });
  if (pool.empty()) pool.assign(couples.begin(), couples.end());
  const auto free = std::ranges::find_if(pool, [&](const gedcom::Node* mine) { return !matched.contains(mine); });
  return free != pool.end() ? *free : pool.front();
}

// Which of my families the incoming family is: my family with the same xref
// when it holds the known members (a copy of my tree keeps its xrefs), else
// by the known partners, or without them by the known children.
const gedcom::Node* matched_family(const FamilyIndex& mine, const gedcom::Node& record, const IncomingFamily& family,
                                   const std::set<const gedcom::Node*>& matched) {
  if (record.xref.has_value() && !record.xref.view().empty()) {
    const gedcom::Node* same = mine.find(record.xref.view());
    if (same != nullptr && holds_known_members(*same, family)) return same;
  }
  const bool husband_known = is_known(family.husband);
  const bool wife_known = is_known(family.wife);
  if (husband_known && wife_known) {
    const std::vector<const gedcom::Node*> couples = mine.of_couple(family.husband->id, family.wife->id);
    if (!couples.empty()) return one_of_couple(couples, family, matched);
    const std::vector<const gedcom::Node*> lone =
        lone_parent_families(mine, family.husband->id, family.wife->id, family.known_children, family.marriage_date);
    return lone.size() == 1 ? lone.front() : nullptr;
  }
  if (husband_known || wife_known) return family_of_partner(mine, family, husband_known ? "HUSB" : "WIFE");
  if (family.known_children.empty()) return nullptr;
  // At least half of the known children must be in my family.
  const std::size_t known = family.known_children.size();
  return most_children(mine.with_any_child(family.known_children), family.known_children,
                       [known](std::size_t count) { return count > 0 && 2 * count >= known; });
}

std::string optional_text(const std::optional<PersonTarget>& target) {
  return target ? target_text(*target) : std::string();
}

std::string family_key(const IncomingFamily& family) {
  if (family.husband || family.wife)
    return fmt::format("F:{}+{}", optional_text(family.husband), optional_text(family.wife));
  std::vector<std::string> children;
  children.reserve(family.children.size());
  for (const PersonTarget& child : family.children) children.push_back(target_text(child));
  std::ranges::sort(children);
  return fmt::format("F:kinderen:{}", fmt::join(children, ","));
}

std::string child_key(const PersonTarget& child, std::size_t index) {
  if (!child.added) return fmt::format("{}_{}", child.id, index);
  std::string key = target_text(child);
  std::ranges::replace(key, ':', '_');
  return key;
}

// The changes of one incoming family, made in the order the preview shows
// them.
class FamilyComparison {
 public:
  FamilyComparison(const std::vector<gedcom::Record>& my_records, const std::vector<gedcom::Record>& incoming_records,
                   const FamilyInputs& inputs, MergeStats& stats, MergeSideTables& side, UniqueIds& ids)
      : my_records_(my_records),
        my_families_(my_records),
        incoming_records_(incoming_records),
        inputs_(inputs),
        stats_(stats),
        side_(side),
        ids_(ids) {}

  std::optional<MergeFamily> compare(const gedcom::Node& record) {
    const IncomingFamily family = read_family(record, inputs_.targets);
    if (!family.husband && !family.wife && family.children.empty()) return std::nullopt;
    const gedcom::Node* mine = matched_family(my_families_, record, family, matched_);
    const std::size_t members = (family.husband ? 1U : 0U) + (family.wife ? 1U : 0U) + family.children.size();
    if (!has_fact(record, "MARR") && !has_fact(record, "DIV") && members < 2 && mine == nullptr) return std::nullopt;

    MergeFamily item;
    item.id = ids_.claim(family_key(family));
    label_family(item, family);
    if (mine != nullptr) {
      item.mine = mine->xref.str();
      matched_.insert(mine);
    }

    new_family_.reset();
    if (item.mine) {
      add_partner_links(item, family, mine);
    } else {
      add_new_family(item, family);
    }
    add_child_links(item, family, mine);
    add_facts(item, record, mine);
    add_citations(item, record, mine);
    if (item.changes.empty()) return std::nullopt;
    ++stats_.families_changed;
    if (!item.mine) ++stats_.families_new;
    return item;
  }

 private:
  [[nodiscard]] std::string label_of(const PersonTarget& target) const {
    return mapped_label(target, inputs_.my_labels, inputs_.new_labels);
  }

  // The partners' labels, a missing partner worded as unknown when shown, or
  // the first children's for a family without partners.
  void label_family(MergeFamily& item, const IncomingFamily& family) const {
    if (family.husband && family.wife) {
      item.label = fmt::format("{} x {}", label_of(*family.husband), label_of(*family.wife));
    } else if (family.husband) {
      item.label = "{man} x onbekend";
      item.label_values = {{"man", label_of(*family.husband)}};
    } else if (family.wife) {
      item.label = "onbekend x {vrouw}";
      item.label_values = {{"vrouw", label_of(*family.wife)}};
    } else {
      std::vector<std::string> labels;
      for (std::size_t i = 0; i < family.children.size() && i < kLabelledChildren; ++i)
        labels.push_back(label_of(family.children[i]));
      item.label = "gezin van {kinderen}";
      item.label_values = {{"kinderen", fmt::format("{}", fmt::join(labels, ", "))}};
    }
  }

  // The "Nieuwe persoon" change of a person that will be added, when there is one.
  [[nodiscard]] std::optional<std::string> new_person_change(const PersonTarget& target) const {
    if (!target.added) return std::nullopt;
    const auto found = inputs_.new_person_changes.find(target.id);
    if (found == inputs_.new_person_changes.end()) return std::nullopt;
    return found->second;
  }

  // Every change of a family that will be added needs the family first.
  void add(MergeFamily& item, MergeChange change) {
    if (new_family_) change.required.push_back(*new_family_);
    item.changes.push_back(std::move(change));
  }

  // A link change of `person`, which its action carries to the apply.
  [[nodiscard]] MergeChange link(const MergeFamily& item, std::string_view piece, std::string_view label,
                                 ChangeAction action, const PersonTarget& person) {
    return new_change(ids_.claim(fmt::format("{}|{}", item.id, piece)), ChangeKind::Link, std::move(action), label, "",
                      label_of(person));
  }

  void add_new_family(MergeFamily& item, const IncomingFamily& family) {
    item.husband = family.husband;
    item.wife = family.wife;
    MergeChange change = new_change(ids_.claim(new_family_change_id(item.id)), ChangeKind::NewRecord, CreateFamily{},
                                    "Nieuw gezin", "", item.label);
    change.values = item.label_values;
    for (const std::optional<PersonTarget>& partner : {family.husband, family.wife}) {
      if (!partner) continue;
      if (std::optional<std::string> needed = new_person_change(*partner)) change.required.push_back(*needed);
    }
    new_family_ = change.id;
    item.changes.push_back(std::move(change));
  }

  // A partner my family lacks is linked to it, a person of mine or one that
  // will be added (then requiring that person); a role my family fills is
  // left as it is.
  void add_partner_links(MergeFamily& item, const IncomingFamily& family, const gedcom::Node* mine) {
    const std::array<std::pair<PartnerRole, const std::optional<PersonTarget>*>, 2> roles = {{
        {PartnerRole::Husband, &family.husband},
        {PartnerRole::Wife, &family.wife},
    }};
    for (const auto& [role, partner] : roles) {
      const std::string_view tag = role_tag(role);
      if (!*partner || (mine != nullptr && mine->child(tag) != nullptr)) continue;
      MergeChange change = link(item, tag, role == PartnerRole::Husband ? "Man toevoegen" : "Vrouw toevoegen",
                                LinkPartner{role, **partner}, **partner);
      if (std::optional<std::string> needed = new_person_change(**partner))
        change.required.push_back(std::move(*needed));
      add(item, std::move(change));
    }
  }

  // A known child's key holds its place among the incoming children, so two
  // listings of one child stay two changes.
  void add_child_links(MergeFamily& item, const IncomingFamily& family, const gedcom::Node* mine) {
    const std::vector<std::string_view> my_children =
        mine != nullptr ? gedcom::children_in(*mine) : std::vector<std::string_view>{};
    for (std::size_t i = 0; i < family.children.size(); ++i) {
      const PersonTarget& child = family.children[i];
      if (!child.added && std::ranges::find(my_children, child.id) != my_children.end()) continue;
      MergeChange change = link(item, "CHIL:" + child_key(child, i), "Kind toevoegen", LinkChild{child}, child);
      if (std::optional<std::string> needed = new_person_change(child)) change.required.push_back(std::move(*needed));
      add(item, std::move(change));
    }
  }

  void add_facts(MergeFamily& item, const gedcom::Node& record, const gedcom::Node* mine) {
    for (const EventFields& row : kFacts) {
      const gedcom::EventSummary my_fact = fact_of(mine, row.tag);
      const gedcom::EventSummary their_fact = fact_of(&record, row.tag);
      add_value(item, event_date(row.tag), row.date_label, my_fact.date, their_fact.date);
      add_value(item, event_place(row.tag), row.place_label, my_fact.place, their_fact.place);
    }
  }

  void add_value(MergeFamily& item, const FieldPath& field, std::string_view label, std::string_view mine,
                 std::string_view theirs) {
    std::optional<MergeChange> change = compare_value(item.id, field, label, mine, theirs, stats_, kMergeDates);
    if (!change) return;
    change->id = ids_.claim(std::move(change->id));
    add(item, std::move(*change));
  }

  void add_citations(MergeFamily& item, const gedcom::Node& record, const gedcom::Node* mine) {
    std::optional<CitationCounterpart> counterpart;
    if (mine != nullptr) counterpart.emplace(my_records_, *mine);
    for (MergeChange& change :
         compare_citations(item.id, counterpart, incoming_records_, record.children, stats_, side_, ids_))
      add(item, std::move(change));
  }

  const std::vector<gedcom::Record>& my_records_;
  const FamilyIndex my_families_;
  // My families matched to an incoming family so far: of two families of the
  // same couple, the second incoming one goes to the other.
  std::set<const gedcom::Node*> matched_;
  const std::vector<gedcom::Record>& incoming_records_;
  const FamilyInputs& inputs_;
  MergeStats& stats_;
  MergeSideTables& side_;
  UniqueIds& ids_;
  // The id of the "Nieuw gezin" change of the family being compared, when it
  // has no family of mine.
  std::optional<std::string> new_family_;
};

}  // namespace

void to_json(json& j, const MergeFamily& family) {
  j = json{
      {"id", family.id}, {"label", shown_label(family)}, {"mine", family.mine ? json(*family.mine) : json(nullptr)}};
  write_changes_field(j, family.changes);
}

std::vector<MergeFamily> compare_families(const std::vector<gedcom::Record>& my_records,
                                          const std::vector<gedcom::Record>& incoming_records,
                                          const FamilyInputs& inputs, MergeStats& stats, MergeSideTables& side,
                                          UniqueIds& ids) {
  FamilyComparison comparison(my_records, incoming_records, inputs, stats, side, ids);
  std::vector<MergeFamily> families;
  for (const gedcom::Record& record : incoming_records) {
    if (record->tag != "FAM") continue;
    if (std::optional<MergeFamily> family = comparison.compare(record.get())) families.push_back(std::move(*family));
  }
  return families;
}

std::string shown_label(const MergeFamily& family) {
  return family.label_values.empty() ? family.label : base::tr_values(family.label, family.label_values);
}

std::string mapped_label(const PersonTarget& target, const TextMap& my_labels, const TextMap& new_labels) {
  const TextMap& labels = target.added ? new_labels : my_labels;
  const auto found = labels.find(target.id);
  return found != labels.end() ? found->second : target.id;
}

std::vector<const gedcom::Node*> lone_parent_families(const FamilyIndex& mine, std::string_view husband,
                                                      std::string_view wife,
                                                      std::span<const std::string> known_children,
                                                      std::string_view marriage_date) {
  std::vector<const gedcom::Node*> found;
  for (const gedcom::Node* family : mine.with_husband_or_wife(husband, wife)) {
    const std::optional<std::string> my_husband = gedcom::husband_of(*family);
    const std::optional<std::string> my_wife = gedcom::wife_of(*family);
    const bool lone = (my_husband == husband && !my_wife) || (my_wife == wife && !my_husband);
    if (!lone) continue;
    if (shared_children(known_children, *family) > 0 ||
        (!is_blank(marriage_date) && married_on(*family, marriage_date)))
      found.push_back(family);
  }
  return found;
}

}  // namespace virelda::merge
