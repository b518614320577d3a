#include "merge/person_comparison.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <utility>

#include "base/fold_key.hpp"
#include "base/utf8.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"
#include "merge/merge_ids.hpp"
#include "merge/person_facts.hpp"
#include "merge/person_names.hpp"
#include "merge/value_comparison.hpp"

namespace virelda::merge {

namespace {

// The preview shows the start of a note; the apply writes all of it.
constexpr std::size_t kNotePreviewLength = 120;

constexpr std::array<EventFields, 4> kEvents = {{
    {"BIRT", "Geboortedatum", "Geboorteplaats"},
    {"CHR", "Doopdatum", "Doopplaats"},
    {"DEAT", "Overlijdensdatum", "Overlijdensplaats"},
    {"BURI", "Begrafenisdatum", "Begraafplaats"},
}};

// In the order of gedcom::kResidencePhases.
constexpr std::array<std::string_view, 3> kResidenceLabels = {"Woonplaats jeugd", "Woonplaats volwassen",
                                                              "Woonplaats senior"};
static_assert(kResidenceLabels.size() == gedcom::kResidencePhases.size());

// The changes of one person in the order they are made, counted in the run.
class PersonChanges {
 public:
  PersonChanges(std::string_view person_id, ComparisonRun& run) : person_id_(person_id), run_(run) {}

  void compare(const FieldPath& field, std::string_view label, std::string_view mine, std::string_view theirs) {
    if (auto change = compare_value(person_id_, field, label, mine, theirs, run_.stats, kMergeDates))
      changes_.push_back(std::move(*change));
  }

  // An incoming place that is not the same place as mine may be a spelling my
  // tree does not know.
  void note_place(std::string_view mine, std::string_view theirs) {
    const std::string_view place = gedcom::trim_unicode(theirs);
    if (!place.empty() && !same_place(mine, theirs)) run_.new_places.emplace(place);
  }

  // An addition that writes `field`; answers its id.
  std::string add(const FieldPath& field, std::string_view label, std::string_view after) {
    ++run_.stats.additions;
    changes_.push_back(
        new_change(field_change_id(person_id_, field), ChangeKind::Add, WriteField{field}, label, "", after));
    return changes_.back().id;
  }

  void append(std::vector<MergeChange> more) {
    changes_.insert(changes_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }

  [[nodiscard]] std::vector<MergeChange> take() { return std::move(changes_); }

 private:
  std::string_view person_id_;
  ComparisonRun& run_;
  std::vector<MergeChange> changes_;
};

gedcom::EventSummary summary_or_empty(std::optional<gedcom::EventSummary> summary) {
  return summary ? std::move(*summary) : gedcom::EventSummary{};
}

void compare_events(const gedcom::Node& mine, const gedcom::Node& theirs, PersonChanges& changes) {
  for (const EventFields& row : kEvents) {
    const gedcom::EventSummary my_event = summary_or_empty(gedcom::event_summary(mine, row.tag));
    const gedcom::EventSummary their_event = summary_or_empty(gedcom::event_summary(theirs, row.tag));
    changes.compare(event_date(row.tag), row.date_label, my_event.date, their_event.date);
    changes.note_place(my_event.place, their_event.place);
    changes.compare(event_place(row.tag), row.place_label, my_event.place, their_event.place);
  }
}

// Only the place of a residence is compared: the phase already says when.
void compare_residences(const gedcom::Node& mine, const gedcom::Node& theirs, PersonChanges& changes) {
  for (std::size_t i = 0; i < gedcom::kResidencePhases.size(); ++i) {
    const std::string_view phase = gedcom::kResidencePhases[i];
    const std::string my_place = summary_or_empty(gedcom::find_residence(mine, phase)).place;
    const std::string their_place = summary_or_empty(gedcom::find_residence(theirs, phase)).place;
    changes.note_place(my_place, their_place);
    changes.compare(residence_place(phase), kResidenceLabels[i], my_place, their_place);
  }
}

// A person of mine with a _UID of its own keeps it, whatever the other file
// holds: two identifiers for one person would only confuse a later merge.
void compare_uids(const gedcom::Node& mine, const gedcom::Node& theirs, PersonChanges& changes) {
  if (!uid_keys(mine.children).empty()) return;
  const std::vector<std::string> their_uids = uid_keys(theirs.children);
  if (!their_uids.empty()) changes.add(plain_field(FieldPath::Part::Uid), "Kenmerk (_UID)", their_uids.front());
}

// Every incoming NOTE keeps its number in child order, skipped ones too, so
// a note's change id does not move when an earlier note comes to match mine.
void compare_notes(const std::vector<gedcom::Record>& my_records, const gedcom::Node& mine,
                   const std::vector<gedcom::Record>& incoming_records, const gedcom::Node& theirs,
                   PersonChanges& changes, MergeSideTables& side_tables) {
  std::vector<std::string> my_keys;
  for (const gedcom::Node* note : gedcom::note_children(mine))
    my_keys.push_back(base::fold_key(gedcom::note_text(my_records, *note)));
  const std::vector<const gedcom::Node*> their_notes = gedcom::note_children(theirs);
  for (std::size_t i = 0; i < their_notes.size(); ++i) {
    std::string text = gedcom::note_text(incoming_records, *their_notes[i]);
    if (gedcom::trim_unicode(text).empty() || std::ranges::find(my_keys, base::fold_key(text)) != my_keys.end())
      continue;
    std::string id = changes.add(note_field(i), "Notitie erbij", base::first_code_points(text, kNotePreviewLength));
    side_tables.notes.insert_or_assign(std::move(id), std::move(text));
  }
}

}  // namespace

std::vector<MergeChange> compare_matched_person(std::string_view person_id,
                                                const std::vector<gedcom::Record>& my_records, const gedcom::Node& mine,
                                                const std::vector<gedcom::Record>& incoming_records,
                                                const gedcom::Node& theirs, ComparisonRun& run) {
  PersonChanges changes(person_id, run);
  changes.compare(plain_field(FieldPath::Part::Name), "Naam", compared_name_text(mine), compared_name_text(theirs));
  changes.compare(plain_field(FieldPath::Part::Sex), "Geslacht", known_sex(mine), known_sex(theirs));
  compare_events(mine, theirs, changes);
  changes.compare(plain_field(FieldPath::Part::Occupation), "Beroep", mine.child_value("OCCU"),
                  theirs.child_value("OCCU"));
  compare_residences(mine, theirs, changes);
  compare_uids(mine, theirs, changes);
  compare_notes(my_records, mine, incoming_records, theirs, changes, run.side_tables);
  if (run.compare_citations)
    changes.append(run.compare_citations(person_id, my_records, mine, incoming_records, theirs.children, run.stats,
                                         run.side_tables));
  return changes.take();
}

}  // namespace virelda::merge
