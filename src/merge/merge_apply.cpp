#include "merge/merge_apply.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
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
#include "merge/merge_report.hpp"
#include "merge/person_facts.hpp"
#include "merge/photo_copying.hpp"
#include "merge/record_takeover.hpp"
#include "store/save.hpp"

namespace virelda::merge {

namespace {

// The first of the changes that does `Action`; null when none does.
template <class Action>
const MergeChange* change_doing(std::span<const MergeChange> changes) {
  const auto found = std::ranges::find_if(
      changes, [](const MergeChange& change) { return std::holds_alternative<Action>(change.action); });
  return found != changes.end() ? &*found : nullptr;
}

// Person id -> the id of the change that creates the person, for each person
// the merge may add.
TextMap new_person_changes(const MergeSession& session) {
  TextMap ids;
  for (const MergePerson& person : session.findings.persons)
    if (const MergeChange* creating = change_doing<CreatePerson>(person.changes)) ids.emplace(person.id, creating->id);
  return ids;
}

// Whether the person a target stands for will be in my tree: a person of mine,
// or one whose creation is kept.
bool will_be_there(const TextMap& person_changes, const PersonTarget& target, const ChangeIds& chosen) {
  if (!target.added) return true;
  const auto creating = person_changes.find(target.id);
  return creating != person_changes.end() && chosen.contains(creating->second);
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
std::size_t family_members(const MergeFamily& family, const TextMap& person_changes, const ChangeIds& chosen) {
  std::size_t members = 0;
  for (const std::optional<PersonTarget>* partner : {&family.husband, &family.wife})
    if (*partner && will_be_there(person_changes, **partner, chosen)) ++members;
  for (const MergeChange& change : family.changes)
    if (change.kind == ChangeKind::Link && chosen.contains(change.id)) ++members;
  return members;
}

// My xref a target stands for: my person, or the person this apply created
// for it; none when that person was not created.
std::optional<std::string> resolve_target(const MergeWork& work, const PersonTarget& target) {
  if (!target.added) return target.id;
  const auto created = work.created.find(target.id);
  if (created == work.created.end()) return std::nullopt;
  return created->second;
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
    if (!target.added) {
      work.person_xrefs.insert_or_assign(incoming, target.id);
      continue;
    }
    const auto creating = person_changes.find(target.id);
    if (creating == person_changes.end() || !work.chosen.contains(creating->second)) continue;
    const std::string& change_id = creating->second;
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
    work.created.insert_or_assign(target.id, xref);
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

// A kept change of a family, new or mine, whose record is `xref`. Making the
// family is apply_families' own; the action of a person or a photo has no
// place here.
void apply_family_change(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work,
                         const MergeFamily& family, std::string_view xref, const MergeChange& change) {
  if (const auto* partner = std::get_if<LinkPartner>(&change.action)) {
    const std::optional<std::string> person = resolve_target(work, partner->person);
    if (!person) return;
    gedcom::set_spouse(edits, xref, role_tag(partner->role), *person);
    count_applied(work, change);
  } else if (const auto* child = std::get_if<LinkChild>(&change.action)) {
    const std::optional<std::string> person = resolve_target(work, child->person);
    if (!person) return;
    gedcom::add_child_to_family(edits, xref, *person);
    count_applied(work, change);
  } else if (std::holds_alternative<TakeCitation>(change.action)) {
    apply_citation(edits, session, work, xref, shown_label(family), change);
  } else if (const auto* write = std::get_if<WriteField>(&change.action)) {
    gedcom::Record* record = edits.find(xref);
    if (record != nullptr && apply_field_change(record->edit(), write->field, change.after, std::nullopt))
      count_applied(work, change);
  }
}

// The families: new ones made, then each kept change of a new or matched
// family applied; a new family then gets its partners.
void apply_families(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work) {
  for (const MergeFamily& family : session.findings.families) {
    const MergeChange* creating = change_doing<CreateFamily>(family.changes);
    const bool is_new = creating != nullptr && work.chosen.contains(creating->id);
    std::string xref;
    if (family.mine) {
      xref = *family.mine;
    } else if (is_new) {
      xref = gedcom::add_family(edits);
      ++work.result.new_families;
      ++work.result.applied;
      work.taken.insert(creating->id);
      work.result.lines.push_back(
          base::tr_args("+ nieuw gezin {gezin} -> {xref}", {{"gezin", shown_label(family)}, {"xref", xref}}));
    } else {
      continue;
    }
    for (const MergeChange& change : family.changes)
      if (work.chosen.contains(change.id)) apply_family_change(edits, session, work, family, xref, change);
    if (!is_new) continue;
    for (const auto& [role, partner] :
         {std::pair{PartnerRole::Husband, &family.husband}, std::pair{PartnerRole::Wife, &family.wife}}) {
      if (!*partner) continue;
      if (const std::optional<std::string> person = resolve_target(work, **partner))
        gedcom::set_spouse(edits, xref, role_tag(role), *person);
    }
  }
}

void apply_person_changes(gedcom::RecordBatch& edits, const MergeSession& session, MergeWork& work) {
  if (work.chosen.empty()) return;
  for (const MergePerson& person : session.findings.persons) {
    if (!person.mine) continue;
    for (const MergeChange& change : person.changes) {
      if (!work.chosen.contains(change.id)) continue;
      if (std::holds_alternative<TakeCitation>(change.action)) {
        apply_citation(edits, session, work, *person.mine, person.label, change);
        continue;
      }
      const auto* write = std::get_if<WriteField>(&change.action);
      if (write == nullptr) continue;  // a photo is copied later; nothing else belongs to my person
      gedcom::Record* record = edits.find(*person.mine);
      if (record == nullptr) continue;
      const auto note = session.side.notes.find(change.id);
      const std::optional<std::string_view> note_text =
          note != session.side.notes.end() ? std::optional<std::string_view>(note->second) : std::nullopt;
      if (!apply_field_change(record->edit(), write->field, change.after, note_text)) continue;
      count_applied(work, change);
      work.result.lines.push_back(fmt::format("~ {} — {}: {} -> {}", person.label, shown_label(change),
                                              change.before.empty() ? base::tr("(leeg)") : shown_before(change),
                                              shown_after(change)));
    }
  }
}

// Copies the kept photos; those copied count as taken over.
void copy_photos(store::Project& project, const MergeSession& session, MergeWork& work) {
  ChangeIds copied = copy_merge_photos(project, session, work.chosen, work.person_xrefs, work.result);
  work.taken.merge(copied);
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

ChangeIds retained_changes(const MergeSession& session, const ChangeIds& selected) {
  const ChangeIndex index = index_changes(session);
  ChangeIds chosen;
  for (const std::string& id : selected)
    if (index.contains(id)) chosen.insert(id);
  drop_unmet_requirements(index, chosen);
  const TextMap person_changes = new_person_changes(session);
  std::vector<std::string> memberless;
  for (const MergeFamily& family : session.findings.families) {
    const MergeChange* creating = change_doing<CreateFamily>(family.changes);
    if (creating != nullptr && chosen.contains(creating->id) && family_members(family, person_changes, chosen) == 0)
      memberless.push_back(creating->id);
  }
  if (memberless.empty()) return chosen;
  for (const std::string& key : memberless) chosen.erase(key);
  // What needed a family that is not made goes too, and is counted with it.
  drop_unmet_requirements(index, chosen);
  return chosen;
}

MergeWork start_merge(const MergeSession& session, const ChangeIds& selected) {
  MergeWork work;
  work.chosen = retained_changes(session, selected);
  work.result.skipped_dependency = selected.size() - work.chosen.size();
  return work;
}

void write_copy_before_merge(const store::Project& tree, MergeWork& work) {
  if (auto copy = store::write_side_copy(tree, store::kBeforeMerge)) work.result.snapshot = base::path_text(*copy);
}

void draft_merge(const store::Project& tree, const MergeSession& session, MergeWork& work) {
  const base::ProgressJob job("Wijzigingen toepassen…");
  work.merged = tree.doc;
  gedcom::RecordBatch edits(work.merged);
  const std::vector<CreatedPerson> created = create_persons(edits, session, work);
  add_notes(edits, session, created);
  apply_families(edits, session, work);
  apply_person_changes(edits, session, work);
  edits.finish();
  drop_dangling_pointers_of(work.merged, created);
}

void commit_merge(store::Project& project, const MergeSession& session, MergeWork& work) {
  // From here on one undo takes the whole merge back; a failure midway puts
  // the tree back as it was.
  app::EditStep step(project);
  project.doc = std::move(work.merged);
  copy_photos(project, session, work);
  step.commit();
}

void name_changes_left(const MergeSession& session, MergeWork& work) {
  const auto name_left = [&](std::string_view label, std::span<const MergeChange> changes) {
    for (const MergeChange& change : changes) {
      // A photo has its line from the photo copying; a missing photo file is
      // not carried out by nature: the report lists it.
      if (!work.chosen.contains(change.id) || work.taken.contains(change.id) ||
          std::holds_alternative<CopyPhoto>(change.action))
        continue;
      work.result.lines.push_back(
          base::tr_args("! {item} — {label}: niet overgenomen", {{"item", label}, {"label", shown_label(change)}}));
    }
  };
  for (const MergePerson& person : session.findings.persons) name_left(person.label, person.changes);
  for (const MergeFamily& family : session.findings.families) name_left(shown_label(family), family.changes);
}

MergeApplyResult apply_merge(store::Project& project, const MergeSession& session, const ChangeIds& selected) {
  MergeWork work = start_merge(session, selected);
  write_copy_before_merge(project, work);
  draft_merge(project, session, work);
  commit_merge(project, session, work);
  name_changes_left(session, work);
  write_merge_report(project, session, work.taken, work.result);
  return std::move(work.result);
}

}  // namespace virelda::merge
