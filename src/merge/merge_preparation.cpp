/*
 * Compares two trees and gathers the result in one session. Persons are matched first; their
 * labels and facts are then worked out in parallel, and one pass in file order turns each incoming
 * person into a row with its changes. Photos and families come after that pass, because they need
 * the person ids, the targets and the ids of the new-person changes it leaves behind. The place
 * spellings collected on the way are checked against my tree near the end. The incoming document
 * is moved into the session last, since the earlier steps work on references into it.
 */
#include "merge/merge_preparation.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/parallel_ranges.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "base/utf8.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"
#include "gedcom/place_text.hpp"
#include "gedcom/record_index.hpp"
#include "merge/canonical_dates.hpp"
#include "merge/citations.hpp"
#include "merge/media_comparison.hpp"
#include "merge/merge_ids.hpp"
#include "merge/person_comparison.hpp"
#include "merge/person_facts.hpp"
#include "merge/person_index.hpp"
#include "merge/person_names.hpp"
#include "merge/source_keys.hpp"
#include "places/canonical_names.hpp"

namespace virelda::merge {

namespace {

using gedcom::Node;
using gedcom::Record;

constexpr std::size_t kPersonsPerProgress = 100;
// Persons labelled on one piece of the work at least.
constexpr std::size_t kPersonsPerPiece = 1024;

// "Program version" of the incoming header; "onbekend" without a SOUR.
void read_header(const std::vector<Record>& records, MergeFindings& findings) {
  findings.program = kUnknownProgram;
  const auto head = std::ranges::find_if(records, [](const Record& r) { return r->tag == "HEAD"; });
  if (head == records.end()) return;
  if (const Node* source = (*head)->child("SOUR")) {
    // The NAME below SOUR goes before the value of SOUR itself. Without a VERS the joined text
    // ends in a blank, which the trim takes off.
    const std::string_view named = source->child_value("NAME");
    const std::string name(named.empty() ? source->value.view() : named);
    const std::string version(source->child_value("VERS"));
    findings.program = std::string(gedcom::trim_unicode(name + " " + version));
  }
  if (const Node* gedc = (*head)->child("GEDC")) findings.ged_version = std::string(gedc->child_value("VERS"));
}

// What the records of `tag` are called, one or several.
std::string_view dropped_label_of(std::string_view tag, std::uint64_t count) {
  // A count of 0 takes the plural, as in Dutch.
  const bool one = count == 1;
  if (tag == "_TASK") return one ? "takenlijst" : "takenlijsten";
  if (tag == "REPO") return one ? "archief" : "archieven";
  if (tag == "SUBM") return one ? "aanleveraar" : "aanleveraars";
  if (tag == "SUBN") return one ? "aanmelding" : "aanmeldingen";
  return one ? kOtherRecord : kOtherRecords;
}

// Records the merge does not take over, most frequent tag first.
std::vector<DroppedTag> dropped_records(const std::vector<Record>& records) {
  static constexpr std::array<std::string_view, 7> kTaken = {"FAM", "HEAD", "TRLR", "INDI", "OBJE", "NOTE", "SOUR"};
  std::map<std::string, std::uint64_t, std::less<>> counts;
  for (const Record& record : records)
    if (const std::string_view tag = record->tag; std::ranges::find(kTaken, tag) == kTaken.end())
      ++counts[std::string(tag)];
  std::vector<DroppedTag> rows;
  rows.reserve(counts.size());
  for (const auto& [tag, count] : counts) rows.push_back(dropped_tag_row(tag, count));
  // The map yields the tags in byte order and the stable sort keeps that order among equal counts:
  // REPO 2, SUBM 2, _TASK 5 becomes _TASK, REPO, SUBM.
  std::ranges::stable_sort(rows, std::ranges::greater{}, &DroppedTag::count);
  return rows;
}

// The part of a canonical place name before its first "|", and whether
// anything follows that bar.
std::pair<std::string_view, bool> split_canonical(std::string_view name) {
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos) return {name, false};
  // "Utrecht|NL" gives "Utrecht" and true; "Utrecht|" gives "Utrecht" and false, the same as a
  // name without a bar.
  return {name.substr(0, bar), bar + 1 < name.size()};
}

// The new-person change and the places it brings. What it shows of the
// person is the name, with the birth date and place when known, worded when
// shown.
MergeChange new_person_change(std::string_view person_id, const Node& person, std::set<std::string>& new_places) {
  const gedcom::NameParts name = compared_name(person);
  std::string date;
  std::string place;
  if (const auto birth = gedcom::birth_summary(person)) {
    if (const std::string_view text = gedcom::trim_unicode(birth->date); !text.empty()) date = canonical_date(text);
    place = gedcom::trim_unicode(birth->place);
  }
  // The surname first, as in the labels, and the blank after it always.
  const std::string label = base::to_upper(name.surname) + " " + name_label({name.given, "", name.suffix});
  // With neither date nor place known, the label itself is the text and `values` stays empty.
  // Otherwise the text is a pattern with named gaps, and the values travel beside it so that it
  // can be worded in another language later.
  std::string after = label;
  base::TextValues values;
  if (!date.empty() || !place.empty()) {
    after = date.empty()    ? "{naam} ({plaats})"
            : place.empty() ? "{naam} (geboren {datum})"
                            : "{naam} (geboren {datum}, {plaats})";
    // All three values are given each time, even when the chosen pattern has no gap for one of
    // them.
    values = {{"naam", label}, {"datum", date}, {"plaats", place}};
  }
  // Places are kept as written apart from the trim; they are made canonical only in
  // `new_place_spellings`. The set drops a spelling that several events or persons share.
  for (std::string_view tag : {"BIRT", "CHR", "DEAT", "BURI"}) {
    if (const auto event = gedcom::event_summary(person, tag)) {
      const std::string_view event_place = gedcom::trim_unicode(event->place);
      if (!event_place.empty()) new_places.emplace(event_place);
    }
  }
  MergeChange change =
      new_change(new_person_change_id(person_id), ChangeKind::NewRecord, CreatePerson{}, "Nieuwe persoon", "", after);
  change.values = std::move(values);
  return change;
}

// Incoming SOUR xref -> my SOUR xref with the same source key, or none.
void map_sources(const std::vector<Record>& mine, const std::vector<Record>& incoming, MergeSideTables& side) {
  std::unordered_map<std::string, std::string> my_sources;
  for (const Record& record : mine) {
    if (record->tag != "SOUR" || !record->xref) continue;
    std::string key = source_key(mine, record->xref.str());
    // When several sources of mine have the same key, the last one in the file wins.
    if (!key.empty()) my_sources.insert_or_assign(std::move(key), record->xref.str());
  }
  for (const Record& record : incoming) {
    if (record->tag != "SOUR" || !record->xref) continue;
    const std::string key = source_key(incoming, record->xref.str());
    if (key.empty()) continue;
    const auto found = my_sources.find(key);
    // An incoming source with a key but no counterpart gets an entry holding nothing, while one
    // without a key gets no entry at all, so a reader of the table can tell the two apart.
    side.sources.insert_or_assign(record->xref.str(),
                                  found == my_sources.end() ? std::nullopt : std::optional<std::string>(found->second));
  }
}

}  // namespace

DroppedTag dropped_tag_row(std::string_view tag, std::uint64_t count) {
  return DroppedTag{std::string(tag), count, std::string(dropped_label_of(tag, count))};
}

std::vector<std::string> new_place_spellings(const std::set<std::string>& candidates,
                                             const std::vector<std::string>& my_canonical_names) {
  // The three sets hold views into `my_canonical_names`, which therefore has to stay unchanged
  // while they are in use.
  std::set<std::string_view, std::less<>> whole(my_canonical_names.begin(), my_canonical_names.end());
  // Place names of mine that lack a country part match any country, and a
  // name of theirs without one matches any of mine.
  std::set<std::string_view, std::less<>> bare;
  std::set<std::string_view, std::less<>> firsts;
  for (std::string_view name : my_canonical_names) {
    const auto [first, rest] = split_canonical(name);
    firsts.insert(first);
    if (!rest) bare.insert(first);
  }
  std::vector<std::string> kept;
  for (const std::string& candidate : candidates) {
    const std::string canonical = places::canonical_place_name(candidate);
    const auto [first, rest] = split_canonical(canonical);
    // If mine has only "Utrecht|NL", then "Utrecht" is known through `firsts`, but "Utrecht|BE" is
    // new. If mine has a plain "Utrecht", both are known through `bare`.
    const bool known = whole.contains(canonical) || bare.contains(first) || (!rest && firsts.contains(first));
    if (!known) kept.push_back(candidate);
  }
  return kept;  // a std::set iterates in byte order already
}

MergeSession prepare_merge(const store::Project& mine, std::filesystem::path path, gedcom::Document incoming,
                           std::vector<store::LoadFinding> warnings, const MatchChoices& choices) {
  base::ProgressJob job("Samenvoegen voorbereiden…");
  MergeSession session(mine);
  const std::vector<Record>& my_records = mine.doc.records;
  const std::vector<Record>& their_records = incoming.records;
  MergeFindings& findings = session.findings;
  MergeStats& stats = findings.stats;

  const PersonIndex index = build_person_index(my_records);
  read_header(their_records, findings);
  const auto matches = match_persons(my_records, index, their_records, choices);

  // These pointers lead into the record lists of both documents, so neither list may be changed
  // while the comparison runs.
  std::vector<const Node*> my_persons;
  for (const Record& record : my_records)
    if (record->tag == "INDI") my_persons.push_back(&*record);
  std::vector<const Node*> their_persons;
  for (const Record& record : their_records) {
    if (record->tag == "INDI") their_persons.push_back(&*record);
    if (record->tag == "FAM") ++stats.families;
    if (record->tag == "OBJE") ++stats.media;
  }
  stats.persons = their_persons.size();

  // The labels and facts of every person, each of one person alone, are
  // worked out on every processor; what follows them goes in order.
  std::vector<std::string> my_person_labels(my_persons.size());
  base::parallel_ranges(my_persons.size(), kPersonsPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    // Each piece writes only the slots of its own range in a vector sized beforehand, so the
    // threads need no lock.
    for (std::size_t i = begin; i < end; ++i) my_person_labels[i] = person_label(*my_persons[i]);
  });
  std::vector<std::string> their_labels(their_persons.size());
  std::vector<PersonFacts> their_facts(their_persons.size());
  base::parallel_ranges(their_persons.size(), kPersonsPerPiece, [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      their_labels[i] = person_label(*their_persons[i]);
      their_facts[i] = person_facts(*their_persons[i]);
    }
  });
  TextMap my_labels;
  for (std::size_t i = 0; i < my_persons.size(); ++i)
    my_labels.insert_or_assign(my_persons[i]->xref.str(), std::move(my_person_labels[i]));

  // Person ids, from the facts, so the same files give the same ids again.
  UniqueIds person_ids;
  TextMap id_by_xref;
  std::vector<std::string> ids_in_order;
  for (const PersonFacts& facts : their_facts) {
    // Ids are claimed in file order, which decides who gets a suffix: of two persons with the key
    // "N:jansen/jan/1900", the second becomes "N:jansen/jan/1900#2". Doing this in the parallel
    // part would make the suffixes depend on timing.
    std::string id =
        person_ids.claim(person_key(facts.uids, facts.surname_key, facts.given_keys, facts.birth_key, facts.xref));
    // `merge_resolve` looks a person up here, from the id the user answered for to the xref that
    // the choices are keyed by.
    session.person_ids.insert_or_assign(id, facts.xref);
    id_by_xref.insert_or_assign(facts.xref, id);
    // One id for each incoming person, at the same position as in `their_persons`; the main loop
    // relies on that.
    ids_in_order.push_back(std::move(id));
  }

  for (const auto& [xref, match] : matches) {
    // A person left to the user, neither matched nor new, gets no target.
    if (match.mine) {
      session.targets.insert_or_assign(xref, my_person(*match.mine));
    } else if (match.kind == MatchKind::new_person) {
      const auto id = id_by_xref.find(xref);
      session.targets.insert_or_assign(xref, person_to_add(id == id_by_xref.end() ? "" : id->second));
    }
  }

  map_sources(my_records, their_records, session.side);

  // One counter is handed to the citation, photo and family comparisons, so ids claimed through it
  // cannot collide between them. The callback below holds it by reference and is valid only during
  // this call.
  UniqueIds change_ids;
  std::set<std::string> new_places;
  ComparisonRun run{stats, session.side, new_places,
                    [&](std::string_view person_id, const std::vector<Record>& records, const Node& my_person,
                        const std::vector<Record>& incoming_records, std::span<const Node> their_lines,
                        MergeStats& run_stats, MergeSideTables& tables) {
                      return compare_citations(person_id, CitationCounterpart{records, my_person}, incoming_records,
                                               their_lines, run_stats, tables, change_ids);
                    }};
  const gedcom::RecordIndex my_index(mine.doc);
  TextMap new_person_changes;
  TextMap new_labels;
  // Stands in for persons that `matches` does not list. It is a named object because the loop
  // binds a reference to it.
  const PersonMatch no_match;
  for (std::size_t k = 0; k < their_persons.size(); ++k) {
    if (k % kPersonsPerProgress == 0) base::report_progress("Personen vergelijken…", k, their_persons.size());
    const Node& person = *their_persons[k];
    const std::string& id = ids_in_order[k];
    const std::string xref = person.xref.str();
    const auto found = matches.find(xref);
    const PersonMatch& match = found == matches.end() ? no_match : found->second;
    MergePerson item;
    item.id = id;
    item.incoming = xref;
    // The label is moved out of the vector, so from here on only `item.label` may be read.
    item.label = std::move(their_labels[k]);
    item.mine = match.mine;
    item.kind = match.kind;
    item.score = match.score;
    item.reasons = match.reasons;
    item.candidates = match.candidates;
    if (!match.mine) {
      if (match.kind == MatchKind::new_person) {
        new_labels.insert_or_assign(id, item.label);
        MergeChange change = new_person_change(id, person, new_places);
        // The id is noted before the change is moved into the item. Photos and families use this
        // table to tie their changes to the creation of the person.
        new_person_changes.insert_or_assign(id, change.id);
        item.changes.push_back(std::move(change));
        ++stats.new_persons;
      } else {
        ++stats.ambiguous;
      }
    } else {
      ++stats.matched;
      if (const Node* my_person = my_index.find_person(*match.mine)) {
        item.changes = compare_matched_person(id, my_records, *my_person, their_records, person, run);
        // `at` throws on an xref it does not hold; `my_labels` was filled from every INDI record
        // of my tree.
        item.mine_label = my_labels.at(*match.mine);
      }
    }
    // Counts NOTE lines only, from 0, whatever stands between them. The texts are stored for each
    // person, matched or not, under the change id of that note.
    std::size_t note_number = 0;
    for (const Node& line : person.children) {
      if (line.tag != "NOTE") continue;
      session.side.notes.insert_or_assign(field_change_id(id, note_field(note_number++)),
                                          gedcom::note_text(their_records, line));
    }
    findings.persons.push_back(std::move(item));
  }

  // Photos; a new person's photo goes only with the person.
  auto photos = compare_media(mine, path, their_records, MediaInputs{id_by_xref, session.targets}, stats, session.side,
                              change_ids);
  for (MergePerson& item : findings.persons) {
    const auto found = photos.find(item.id);
    if (found == photos.end()) continue;
    // Only a new person has a creation change. A photo of a matched person is added without a
    // requirement and can be taken over by itself.
    const auto creation = new_person_changes.find(item.id);
    for (MergeChange& change : found->second) {
      if (creation != new_person_changes.end()) change = with_requires(std::move(change), creation->second);
      item.changes.push_back(std::move(change));
    }
  }
  // Counted only now, because a photo may be the one change a matched person has. Persons without
  // a counterpart of mine are left out here, having been counted as new or ambiguous above.
  for (const MergePerson& item : findings.persons)
    if (item.mine) ++(item.changes.empty() ? stats.unchanged : stats.changed);

  // Persons with equal labels stay in file order, so the list comes out the same on each run.
  std::ranges::stable_sort(findings.persons, std::less<>{}, &MergePerson::label);

  findings.families = compare_families(my_records, their_records,
                                       FamilyInputs{session.targets, new_person_changes, my_labels, new_labels}, stats,
                                       session.side, change_ids);
  findings.dropped = dropped_records(their_records);

  // My places are made canonical here, once each; `new_place_spellings` does the same for the
  // candidates itself and expects this side to be done.
  std::vector<std::string> my_places;
  for (const auto& [place, uses] : gedcom::place_counts(mine.doc))
    my_places.push_back(places::canonical_place_name(place));
  findings.new_places = new_place_spellings(new_places, my_places);

  findings.warnings = std::move(warnings);

  findings.source = base::path_text(path);
  findings.encoding = std::string(gedcom::encoding_name(incoming.encoding));
  // Choices, path and document are what `merge_resolve` needs to prepare the merge again with one
  // more answer, without reading the file again.
  session.choices = choices;
  session.path = std::move(path);
  // `their_records` and `their_persons` refer into `incoming`, and the path was still needed for
  // the photos and the source text, so both moves belong after all comparing.
  session.incoming = std::move(incoming);
  return session;
}

}  // namespace virelda::merge
