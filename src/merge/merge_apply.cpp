#include "merge/merge_apply.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/app_state.hpp"
#include "base/progress.hpp"
#include "base/texts.hpp"
#include "gedcom/notes.hpp"
#include "gedcom/person.hpp"
#include "gedcom/record_batch.hpp"
#include "gedcom/record_index.hpp"
#include "gedcom/records.hpp"
#include "merge/canonical_dates.hpp"
#include "merge/field_change.hpp"
#include "merge/merge_ids.hpp"
#include "merge/merge_report.hpp"
#include "merge/person_facts.hpp"
#include "merge/photo_copying.hpp"
#include "merge/record_takeover.hpp"
#include "store/save.hpp"

namespace virelda::merge {

namespace {

constexpr std::string_view kNewTarget = "NEW:";
constexpr std::array<std::string_view, 2> kPartnerRoles = {"HUSB", "WIFE"};

enum class Action { NewPerson, NewFamily, Partner, Child, Source, Photo, Field };

Action action_of(std::string_view piece) {
  if (piece == "__NEW_INDI") return Action::NewPerson;
  if (piece == "__NEW_FAM") return Action::NewFamily;
  if (piece == "HUSB" || piece == "WIFE") return Action::Partner;
  if (piece.starts_with("CHIL:")) return Action::Child;
  if (piece.starts_with("SOUR:")) return Action::Source;
  if (piece.starts_with("OBJE:") || piece.starts_with("MISS:")) return Action::Photo;
  return Action::Field;
}

// The id of the change that creates an item's record: the item's change with
// this action piece (a repeated id may carry "#{n}"), else the id the piece
// gives.
std::string new_record_change(std::string_view owner, std::span<const MergeChange> changes, std::string_view piece) {
  for (const MergeChange& change : changes)
    if (action_piece(owner, change.id) == piece) return change.id;
  return field_change_id(owner, piece);
}

std::string new_family_change(const MergeFamily& family) {
  return new_record_change(family.id, family.changes, "__NEW_FAM");
}

// Person id -> the id of the change that creates the person.
TextMap new_person_changes(const MergeSession& session) {
  TextMap ids;
  for (const MergePerson& person : session.findings.persons)
    ids.emplace(person.id, new_record_change(person.id, person.changes, "__NEW_INDI"));
  return ids;
}

// The creating change of the person a "NEW:" target names.
std::string new_person_change(const TextMap& person_changes, std::string_view target) {
  const std::string_view person_id = target.substr(kNewTarget.size());
  const auto found = person_changes.find(person_id);
  return found != person_changes.end() ? found->second : new_person_change_id(person_id);
}

// Every change of the merge by id: those of the persons, then of the families.
using ChangeIndex = std::unordered_map<std::string_view, const MergeChange*>;

ChangeIndex index_changes(const MergeSession& session) {
  ChangeIndex index;
  for (const MergePerson& person : session.findings.persons)
    for (const MergeChange& change : person.changes) index.emplace(change.id, &change);
  for (const MergeFamily& family : session.findings.families)
    for (const MergeChange& change : family.changes) index.emplace(change.id, &change);
  return index;
}

// Drops, pass by pass, every id whose change requires one that is not kept,
// until a pass drops nothing: what required a dropped change goes next.
void drop_unmet_requirements(const ChangeIndex& index, ChangeIds& chosen) {
  for (;;) {
    std::vector<std::string> unmet;
    for (const std::string& id : chosen) {
      const MergeChange& change = *index.at(id);
      if (std::ranges::any_of(change.required, [&chosen](const std::string& need) { return !chosen.contains(need); }))
        unmet.push_back(id);
    }
    if (unmet.empty()) return;
    for (const std::string& id : unmet) chosen.erase(id);
  }
}

// The partners and linked children a new family would get from the kept
// changes: a partner of mine, or one created by a kept change, counts.
std::size_t family_members(const MergeSession& session, const MergeFamily& family, const TextMap& person_changes,
                           const ChangeIds& chosen) {
  std::size_t members = 0;
  for (const std::string_view role : kPartnerRoles) {
    const auto link = session.side.family_links.find(fmt::format("{}|@{}", family.id, role));
    if (link == session.side.family_links.end()) continue;
    const std::string_view target = link->second;
    if (!target.starts_with(kNewTarget) || chosen.contains(new_person_change(person_changes, target))) ++members;
  }
  const std::string key = new_family_change(family);
  for (const MergeChange& change : family.changes)
    if (change.id != key && change.kind == ChangeKind::Link && chosen.contains(change.id)) ++members;
  return members;
}

// My xref a person target stands for: the target itself, or the person this
// apply created for a "NEW:" target; none when that person was not created.
std::optional<std::string> resolve_target(const TextMap& person_xrefs, std::string_view target) {
  if (!target.starts_with(kNewTarget)) return std::string(target);
  const auto created = person_xrefs.find(target);
  if (created == person_xrefs.end()) return std::nullopt;
  return created->second;
}

std::optional<std::string> linked_person(const MergeSession& session, const TextMap& person_xrefs,
                                         std::string_view key) {
  const auto link = session.side.family_links.find(key);
  if (link == session.side.family_links.end()) return std::nullopt;
  return resolve_target(person_xrefs, link->second);
}

TakeoverLog takeover_log(MergeWork& work) { return {work.copied_sources, work.result.lines}; }

void count_applied(MergeWork& work, const MergeChange& change) {
  ++work.result.applied;
  work.taken.insert(change.id);
}

// A chosen citation attached to my record `target`, logged under the label of
// the item that holds it.
void apply_citation(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work, std::string_view target,
                    std::string_view item_label, const MergeChange& change) {
  if (!apply_source_change(edits, session, target, change.id, takeover_log(work))) return;
  count_applied(work, change);
  work.result.lines.push_back(fmt::format("~ {} — {}: {}", item_label, shown_label(change), shown_after(change)));
}

struct CreatedPerson {
  std::string incoming;  // the xref in the other file
  std::string xref;      // the xref in my tree
};

// Each person of the other file whose creation was chosen, copied into my tree
// under a new xref, in the byte order of the incoming xrefs; matched persons
// go into `person_xrefs` as they are.
std::vector<CreatedPerson> create_persons(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work) {
  const TextMap person_changes = new_person_changes(session);
  const gedcom::RecordIndex incoming_records(session.incoming);
  std::vector<CreatedPerson> created;
  for (const auto& [incoming, target] : session.targets) {
    if (!target.starts_with(kNewTarget)) {
      work.person_xrefs.insert_or_assign(incoming, target);
      continue;
    }
    const std::string change_id = new_person_change(person_changes, target);
    if (!work.chosen.contains(change_id)) continue;
    const gedcom::Node* record = incoming_records.find_person(incoming);
    if (record == nullptr) continue;
    gedcom::Node copy = *record;
    std::string xref = edits.new_xref("I");
    copy.xref = xref;
    std::erase_if(copy.children, [](const gedcom::Node& line) { return !tag_taken_over(line.tag.view()); });
    canonicalize_dates(copy);
    remap_incoming_pointers(copy, edits, session, takeover_log(work));
    edits.add(std::move(copy));
    work.person_xrefs.insert_or_assign(incoming, xref);
    work.person_xrefs.insert_or_assign(target, xref);
    ++work.result.applied;
    ++work.result.new_persons;
    work.taken.insert(change_id);
    work.result.lines.push_back(
        base::tr_args("+ nieuwe persoon {naam} -> {xref}", {{"naam", person_label(*record)}, {"xref", xref}}));
    created.push_back({incoming, std::move(xref)});
  }
  return created;
}

// The notes of each created person, shared or inline in the other file,
// become shared notes of mine; blank notes and pointers to nothing are left.
void add_notes(gedcom::RecordBatch& edits, const MergeSession& session, std::span<const CreatedPerson> created) {
  const gedcom::RecordIndex incoming_records(session.incoming);
  for (const CreatedPerson& person : created) {
    const gedcom::Node* record = incoming_records.find(person.incoming);
    if (record == nullptr) continue;
    for (const gedcom::Node* note : gedcom::note_children(*record)) {
      const std::string text = gedcom::note_text(session.incoming.records, *note);
      const std::string_view trimmed = gedcom::trim_unicode(text);
      if (!trimmed.empty()) gedcom::add_note(edits, person.xref, trimmed);
    }
  }
}

void apply_family_change(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work,
                         const MergeFamily& family, std::string_view xref, const MergeChange& change) {
  const std::string_view piece = action_piece(family.id, change.id);
  switch (action_of(piece)) {
    case Action::NewPerson:
    case Action::NewFamily:
    case Action::Photo:
      return;
    case Action::Partner:
    case Action::Child: {
      const std::optional<std::string> person = linked_person(session, work.person_xrefs, change.id);
      if (!person) return;
      if (action_of(piece) == Action::Partner)
        gedcom::set_spouse(edits, xref, piece, *person);
      else
        gedcom::add_child_to_family(edits, xref, *person);
      count_applied(work, change);
      return;
    }
    case Action::Source:
      apply_citation(edits, session, work, xref, shown_label(family), change);
      return;
    case Action::Field: {
      gedcom::Record* record = edits.find(xref);
      if (record != nullptr && apply_field_change(record->edit(), piece, change.after, std::nullopt))
        count_applied(work, change);
      return;
    }
  }
}

// The families: new ones made, then each kept change of a new or matched
// family applied; a new family then gets its partners.
void apply_families(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work) {
  for (const MergeFamily& family : session.findings.families) {
    const std::string new_key = new_family_change(family);
    const bool is_new = work.chosen.contains(new_key);
    std::string xref;
    if (family.mine) {
      xref = *family.mine;
    } else if (is_new) {
      xref = gedcom::add_family(edits);
      ++work.result.new_families;
      ++work.result.applied;
      work.taken.insert(new_key);
      work.result.lines.push_back(
          base::tr_args("+ nieuw gezin {gezin} -> {xref}", {{"gezin", shown_label(family)}, {"xref", xref}}));
    } else {
      continue;
    }
    for (const MergeChange& change : family.changes)
      if (work.chosen.contains(change.id)) apply_family_change(edits, session, work, family, xref, change);
    if (!is_new) continue;
    for (const std::string_view role : kPartnerRoles) {
      const std::optional<std::string> person =
          linked_person(session, work.person_xrefs, fmt::format("{}|@{}", family.id, role));
      if (person) gedcom::set_spouse(edits, xref, role, *person);
    }
  }
}

void apply_person_changes(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work) {
  if (work.chosen.empty()) return;
  for (const MergePerson& person : session.findings.persons) {
    if (!person.mine) continue;
    for (const MergeChange& change : person.changes) {
      if (!work.chosen.contains(change.id)) continue;
      const std::string_view piece = action_piece(person.id, change.id);
      const Action action = action_of(piece);
      if (action == Action::Photo) continue;
      if (action == Action::Source) {
        apply_citation(edits, session, work, *person.mine, person.label, change);
        continue;
      }
      gedcom::Record* record = edits.find(*person.mine);
      if (record == nullptr) continue;
      const auto note = session.side.notes.find(change.id);
      const std::optional<std::string_view> note_text =
          note != session.side.notes.end() ? std::optional<std::string_view>(note->second) : std::nullopt;
      if (!apply_field_change(record->edit(), piece, change.after, note_text)) continue;
      count_applied(work, change);
      work.result.lines.push_back(fmt::format("~ {} — {}: {} -> {}", person.label, shown_label(change),
                                              change.before.empty() ? base::tr("(leeg)") : change.before,
                                              shown_after(change)));
    }
  }
}

// Copies the kept photos and answers their change ids. The photo copying
// takes them by change id and logs one line for each, "+ " for a copy and
// "! " for a photo it could not copy; a photo counts as taken over only when
// its line says so.
std::unordered_set<std::string_view> copy_photos(store::Project& project, const MergeSession& session,
                                                 MergeWork& work) {
  std::vector<std::string_view> photos;
  for (const auto& entry : session.side.media)
    if (work.chosen.contains(entry.first)) photos.push_back(entry.first);
  const std::size_t first_line = work.result.lines.size();
  copy_merge_photos(project, session, work.chosen, work.person_xrefs, work.result);
  const std::span<const std::string> photo_lines = std::span(work.result.lines).subspan(first_line);
  if (photo_lines.size() == photos.size())
    for (std::size_t i = 0; i < photos.size(); ++i)
      if (photo_lines[i].starts_with("+ ")) work.taken.insert(std::string(photos[i]));
  return {photos.begin(), photos.end()};
}

// A line for each kept change that was not carried out and has no line of its
// own yet. A missing photo file is not carried out by nature: the report
// lists it.
void name_changes_left(const MergeSession& session, MergeWork& work,
                       const std::unordered_set<std::string_view>& photos_logged) {
  const auto name_left = [&](std::string_view owner, std::string_view label, std::span<const MergeChange> changes) {
    for (const MergeChange& change : changes) {
      if (!work.chosen.contains(change.id) || work.taken.contains(change.id) || photos_logged.contains(change.id) ||
          action_piece(owner, change.id).starts_with("MISS:"))
        continue;
      work.result.lines.push_back(
          base::tr_args("! {item} — {label}: niet overgenomen", {{"item", label}, {"label", shown_label(change)}}));
    }
  };
  for (const MergePerson& person : session.findings.persons) name_left(person.id, person.label, person.changes);
  for (const MergeFamily& family : session.findings.families) name_left(family.id, shown_label(family), family.changes);
}

void drop_dangling_pointers_of(gedcom::Document& doc, std::span<const CreatedPerson> created) {
  XrefSet known;
  for (const gedcom::Record& record : doc.records)
    if (record->xref.has_value()) known.emplace(record->xref.view());
  XrefSet created_xrefs;
  for (const CreatedPerson& person : created) created_xrefs.emplace(person.xref);
  for (gedcom::Record& record : doc.records) {
    if (!record->xref.has_value() || !created_xrefs.contains(record->xref.view())) continue;
    created_xrefs.erase(created_xrefs.find(record->xref.view()));  // the first record with the xref only
    drop_dangling_pointers(record.edit(), known);
  }
}

}  // namespace

std::string_view action_piece(std::string_view owner, std::string_view change_id) {
  std::string_view piece = change_id;
  if (!owner.empty() && change_id.size() > owner.size() && change_id.starts_with(owner) &&
      change_id[owner.size()] == '|') {
    piece.remove_prefix(owner.size() + 1);
  } else if (const std::size_t bar = change_id.rfind('|'); bar != std::string_view::npos) {
    piece.remove_prefix(bar + 1);
  }
  std::size_t digits = piece.size();
  while (digits > 0 && piece[digits - 1] >= '0' && piece[digits - 1] <= '9') --digits;
  if (digits < piece.size() && digits > 0 && piece[digits - 1] == '#') piece = piece.substr(0, digits - 1);
  return piece;
}

ChangeIds retained_changes(const MergeSession& session, const ChangeIds& selected) {
  const ChangeIndex index = index_changes(session);
  ChangeIds chosen;
  for (const std::string& id : selected)
    if (index.contains(id)) chosen.insert(id);
  drop_unmet_requirements(index, chosen);
  const TextMap person_changes = new_person_changes(session);
  std::vector<std::string> memberless;
  for (const MergeFamily& family : session.findings.families) {
    std::string key = new_family_change(family);
    if (chosen.contains(key) && family_members(session, family, person_changes, chosen) == 0)
      memberless.push_back(std::move(key));
  }
  if (memberless.empty()) return chosen;
  for (const std::string& key : memberless) chosen.erase(key);
  // What needed a family that is not made goes too, and is counted with it.
  drop_unmet_requirements(index, chosen);
  return chosen;
}

void finish_merge(store::Project& project, const MergeSession& session, MergeWork& work, gedcom::RecordBatch& edits) {
  apply_person_changes(edits, session, work);
  edits.finish();
  const std::unordered_set<std::string_view> photos_logged = copy_photos(project, session, work);
  name_changes_left(session, work, photos_logged);
  write_merge_report(project, session, work.taken, work.result);
}

MergeApplyResult apply_merge(store::Project& project, const MergeSession& session, const ChangeIds& selected) {
  MergeWork work;
  std::optional<base::ProgressJob> job(std::in_place, "Wijzigingen toepassen…");
  work.chosen = retained_changes(session, selected);
  work.result.skipped_dependency = selected.size() - work.chosen.size();
  if (auto copy = store::write_side_copy(project, store::kBeforeMerge)) work.result.snapshot = base::path_text(*copy);

  // From here on one undo takes the whole merge back; a failure midway puts
  // the tree back as it was.
  app::EditStep step(project);
  gedcom::RecordBatch edits(project.doc);
  const std::vector<CreatedPerson> created = create_persons(edits, session, work);
  add_notes(edits, session, created);
  apply_families(edits, session, work);
  job.reset();

  finish_merge(project, session, work, edits);
  drop_dangling_pointers_of(project.doc, created);
  step.commit();
  return std::move(work.result);
}

}  // namespace virelda::merge
