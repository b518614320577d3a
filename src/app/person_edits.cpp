#include "app/person_edits.hpp"

#include <array>
#include <vector>

#include "app/app_state.hpp"
#include "base/texts.hpp"
#include "gedcom/ancestry.hpp"
#include "gedcom/events.hpp"
#include "gedcom/family_walks.hpp"
#include "gedcom/person.hpp"
#include "gedcom/record_index.hpp"
#include "gedcom/records.hpp"
#include "gedcom/removal.hpp"

namespace virelda::app {

namespace {

using gedcom::Document;
using gedcom::Record;

bool is_wife(const Document& document, std::string_view xref) {
  const Record* person = gedcom::find_person(document, xref);
  return person != nullptr && gedcom::sex_of(**person) == "F";
}

// The target's parents' family, the one a new parent or sibling joins: its
// birth family, as the single-line views show it; nullptr without one.
const gedcom::Node* parents_family(const gedcom::RecordIndex& records, std::string_view target) {
  const gedcom::Node* record = records.find_person(target);
  return record != nullptr ? gedcom::birth_family(records, *record) : nullptr;
}

// The refusals that concern the target, checked before anything is written.
// FAMC lines that all name no family would leave the new link pointing to
// nothing.
std::expected<void, std::string> check_target(const Document& document, Relation relation, std::string_view target) {
  const gedcom::RecordIndex records(document);
  const gedcom::Node* record = records.find_person(target);
  if (record == nullptr) return std::unexpected(std::string(kPersonNotFound));
  if (relation == Relation::ParentOf || relation == Relation::SiblingOf) {
    if (record->child("FAMC") != nullptr && parents_family(records, target) == nullptr) {
      return std::unexpected(std::string(kFamilyNotFound));
    }
  }
  return {};
}

// The refusal of a link that would make somebody their own ancestor. Each
// relation makes some persons (or a family's parents) the parents of others
// (or of a family's children): walking up from the new parents must not meet
// any of the new children. A spouse link makes no parents: it uses the
// couple's family or a new one without children.
std::expected<void, std::string> check_lineage(const Document& document, Relation relation, std::string_view person,
                                               std::string_view target) {
  const gedcom::RecordIndex records(document);
  const gedcom::Node* family = parents_family(records, target);
  std::vector<std::string_view> parents, children;
  switch (relation) {
    case Relation::ChildOf:
      parents = {target};
      children = {person};
      break;
    case Relation::ParentOf:
      // The person takes a role in the target's parents' family, so becomes a
      // parent of every child of that family, not of the target alone.
      parents = {person};
      children = {target};
      if (family != nullptr) children.push_back(family->xref.view());
      break;
    case Relation::SiblingOf:
      // Without a parents' family the new one has no parents.
      if (family == nullptr) return {};
      parents = {family->xref.view()};
      children = {person};
      break;
    case Relation::SpouseOf:
      return {};
  }
  if (gedcom::meets_going_up(records, parents, children)) return std::unexpected(base::tr(kOwnAncestor));
  return {};
}

void write_link(Document& document, Relation relation, const std::string& person, const std::string& target) {
  switch (relation) {
    case Relation::ChildOf:
      // Always a new family: the person's other parent is not known, and
      // adding the child to a family of the target would claim it is.
      gedcom::add_child_to_family(document, gedcom::couple_family_for(document, target, std::nullopt), person);
      break;
    case Relation::ParentOf: {
      const std::string family = gedcom::parent_family_for(document, target);
      gedcom::set_spouse(document, family, is_wife(document, person) ? "WIFE" : "HUSB", person);
      break;
    }
    case Relation::SpouseOf:
      gedcom::couple_family_for(document, target, person);
      break;
    case Relation::SiblingOf:
      gedcom::add_child_to_family(document, gedcom::parent_family_for(document, target), person);
      break;
  }
}

}  // namespace

std::expected<Relation, std::string> parse_relation(std::string_view text) {
  if (text == "child_of") return Relation::ChildOf;
  if (text == "parent_of") return Relation::ParentOf;
  if (text == "spouse_of") return Relation::SpouseOf;
  if (text == "sibling_of") return Relation::SiblingOf;
  return std::unexpected(base::tr_args("onbekende relatie {relatie}", {{"relatie", text}}));
}

std::expected<void, std::string> link_relation(Document& document, std::string_view relation, std::string_view person,
                                               std::string_view target) {
  if (person == target) return std::unexpected(std::string(kSelfLink));
  auto parsed = parse_relation(relation);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  if (gedcom::find_person(document, person) == nullptr) return std::unexpected(std::string(kPersonNotFound));
  if (auto checked = check_target(document, *parsed, target); !checked) return checked;
  if (auto checked = check_lineage(document, *parsed, person, target); !checked) return checked;
  write_link(document, *parsed, std::string(person), std::string(target));
  return {};
}

std::expected<void, std::string> link_existing_person(store::Project& project, std::string_view relation,
                                                      std::string_view person, std::string_view target) {
  EditStep step(project);
  if (auto linked = link_relation(project.doc, relation, person, target); !linked) return linked;
  if (step.changed()) step.commit();
  return {};
}

std::expected<void, std::string> require_name_without_slash(std::string_view given, std::string_view surname) {
  if (given.find('/') == std::string_view::npos && surname.find('/') == std::string_view::npos) return {};
  return std::unexpected(
      base::tr("Een naam kan geen schuine streep (/) bevatten; GEDCOM markeert daarmee de achternaam."));
}

std::expected<std::string, std::string> create_and_link_person(store::Project& project, std::string_view given,
                                                               std::string_view surname, std::string_view sex,
                                                               const std::optional<std::string>& relation,
                                                               const std::optional<std::string>& target) {
  if (auto named = require_name_without_slash(given, surname); !named) return std::unexpected(named.error());
  // The new person's xref is fresh, so it can never equal the target, and the
  // person has no ancestors or descendants yet, so no link can make anybody
  // their own ancestor: only the relation and the target are checked, before
  // the person is made.
  std::optional<Relation> link;
  if (relation && target) {
    auto parsed = parse_relation(*relation);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    if (auto checked = check_target(project.doc, *parsed, *target); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
    link = *parsed;
  }
  EditStep step(project);
  std::string xref = gedcom::add_person(project.doc, given, surname, sex);
  if (link) write_link(project.doc, *link, xref, *target);
  step.commit();
  return xref;
}

std::expected<void, std::string> update_person_fields(store::Project& project, std::string_view xref,
                                                      const PersonPatch& patch) {
  static constexpr std::array<std::string_view, 4> kEditableEvents = {"BIRT", "CHR", "DEAT", "BURI"};
  if (auto named = require_name_without_slash(patch.given, patch.surname); !named)
    return std::unexpected(named.error());
  EditStep step(project);
  Record* record = gedcom::find_person(project.doc, xref);
  if (record == nullptr) return std::unexpected(std::string(kPersonNotFound));
  gedcom::Node& person = record->edit();
  // The nickname lives under NAME. set_child_value on the person may grow its
  // children, so the NAME line is used before SEX is written.
  gedcom::set_name(person, patch.given, patch.surname).set_child_value("NICK", patch.nick);
  person.set_child_value("SEX", patch.sex);
  for (const EventPatch& event : patch.events) {
    for (std::string_view tag : kEditableEvents) {
      if (event.tag == tag) gedcom::set_event(person, tag, event.date, event.place);
    }
  }
  if (step.changed()) step.commit();
  return {};
}

std::vector<std::string> delete_person_record(store::Project& project, std::string_view xref) {
  // remove_person deletes whatever record carries the xref; a family deleted
  // that way would leave its members' FAMS and FAMC pointing to nothing.
  if (gedcom::find_person(project.doc, xref) == nullptr) return {};
  EditStep step(project);
  std::vector<std::string> reports = gedcom::remove_person(project.doc, xref);
  step.commit();
  return reports;
}

}  // namespace virelda::app
