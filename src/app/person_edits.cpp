#include "app/person_edits.hpp"

#include <array>
#include <vector>

#include "app/app_state.hpp"
#include "app/family_edits.hpp"
#include "app/validation_rows.hpp"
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

// The role a parent takes in a family by its sex: WIFE for exactly "F".
std::string_view role_by_sex(std::string_view sex) { return gedcom::trim_unicode(sex) == "F" ? "WIFE" : "HUSB"; }

// The target's parents' family, the one a new parent or sibling joins: its
// birth family, as the single-line views show it; nullptr without one.
const gedcom::Node* parents_family(const gedcom::RecordIndex& records, std::string_view target) {
  const gedcom::Node* record = records.find_person(target);
  return record != nullptr ? gedcom::birth_family(records, *record) : nullptr;
}

// Who holds the role in the family: the first line of its tag with a value.
std::optional<std::string_view> role_holder(const gedcom::Node& family, std::string_view role) {
  for (const gedcom::Node& line : family.children) {
    if (line.tag == role && !line.value.empty()) return line.value.view();
  }
  return std::nullopt;
}

// A parent already in the family is never put out by a new one: the user
// may have clicked the wrong button, and the other children would lose that
// parent without a word.
std::expected<void, std::string> check_role_free(const gedcom::RecordIndex& records, const gedcom::Node& family,
                                                 std::string_view role, std::string_view person) {
  const std::optional<std::string_view> holder = role_holder(family, role);
  if (!holder || *holder == person) return {};
  std::string name(gedcom::trim_unicode(display_name(records, *holder)));
  if (name.empty()) name = *holder;
  return std::unexpected(base::tr_args(role == "WIFE" ? kMotherKnown : kFatherKnown, {{"naam", name}}));
}

// The family a new child of the target joins: the own family of the target
// that `chosen` names, a new one with the target alone when `chosen` is
// empty; left open, the target's only own family, else a new one. None
// stands for a new family.
std::expected<std::optional<std::string>, std::string> child_family(const gedcom::RecordIndex& records,
                                                                    const gedcom::Node& target,
                                                                    const std::optional<std::string_view>& chosen) {
  if (chosen && chosen->empty()) return std::nullopt;
  std::optional<std::string> only;
  bool several = false;
  for (const gedcom::Node* family : gedcom::own_families(records, target)) {
    const std::string_view xref = family->xref.view();
    if (chosen) {
      if (xref == *chosen) return std::string(xref);
    } else if (!only) {
      only = std::string(xref);
    } else if (*only != xref) {
      several = true;  // the user has to say which: the partner is not known
    }
  }
  if (chosen) return std::unexpected(std::string(kNotASpouse));
  if (several) return std::nullopt;
  return only;
}

// What a link writes, decided before anything is written.
struct LinkPlan {
  Relation relation;
  // child_of: the target's own family the child joins; none for a new one.
  std::optional<std::string> family;
};

// The refusals that concern the target, checked before anything is written,
// and the family a child joins. FAMC lines that all name no family would
// leave the new link pointing to nothing.
std::expected<LinkPlan, std::string> plan_link(const gedcom::RecordIndex& records, Relation relation,
                                               std::string_view target, const std::optional<std::string_view>& family) {
  const gedcom::Node* record = records.find_person(target);
  if (record == nullptr) return std::unexpected(std::string(kPersonNotFound));
  LinkPlan plan{relation, std::nullopt};
  if (relation == Relation::ParentOf || relation == Relation::SiblingOf) {
    if (record->child("FAMC") != nullptr && parents_family(records, target) == nullptr) {
      return std::unexpected(std::string(kFamilyNotFound));
    }
  } else if (relation == Relation::ChildOf) {
    auto joined = child_family(records, *record, family);
    if (!joined) return std::unexpected(std::move(joined.error()));
    plan.family = std::move(*joined);
  }
  return plan;
}

// A new parent, of this sex, only takes a role nobody else holds in the
// target's parents' family.
std::expected<void, std::string> check_parent_role(const gedcom::RecordIndex& records, const LinkPlan& plan,
                                                   std::string_view person, std::string_view sex,
                                                   std::string_view target) {
  if (plan.relation != Relation::ParentOf) return {};
  const gedcom::Node* family = parents_family(records, target);
  return family != nullptr ? check_role_free(records, *family, role_by_sex(sex), person)
                           : std::expected<void, std::string>{};
}

// The refusal of a link that would make somebody their own ancestor. Each
// relation makes some persons (or a family's parents) the parents of others
// (or of a family's children): walking up from the new parents must not meet
// any of the new children. A spouse link makes no parents: it uses the
// couple's family or a new one without children.
std::expected<void, std::string> check_lineage(const gedcom::RecordIndex& records, const LinkPlan& plan,
                                               std::string_view person, std::string_view target) {
  const gedcom::Node* family = parents_family(records, target);
  std::vector<std::string_view> parents, children;
  switch (plan.relation) {
    case Relation::ChildOf:
      // Joining a family makes both of its partners the child's parents.
      parents = {plan.family ? std::string_view(*plan.family) : target};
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

void write_link(Document& document, const LinkPlan& plan, const std::string& person, const std::string& target) {
  switch (plan.relation) {
    case Relation::ChildOf:
      // Without a family of the target's to join, a new one: the person's
      // other parent is not known.
      gedcom::add_child_to_family(
          document, plan.family ? *plan.family : gedcom::couple_family_for(document, target, std::nullopt), person);
      break;
    case Relation::ParentOf: {
      const std::string family = gedcom::parent_family_for(document, target);
      const Record* record = gedcom::find_person(document, person);
      const std::string_view role = role_by_sex(record != nullptr ? gedcom::sex_of(**record) : "");
      // The role is free or already the person's (see check_role_free).
      const Record* found = gedcom::find_record(document.records, family);
      if (found == nullptr || role_holder(**found, role) != person) {
        gedcom::set_spouse(document, family, role, person);
      }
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
                                               std::string_view target, const std::optional<std::string_view>& family) {
  if (person == target) return std::unexpected(std::string(kSelfLink));
  auto parsed = parse_relation(relation);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  std::optional<LinkPlan> plan;
  {
    const gedcom::RecordIndex records(document);
    const gedcom::Node* record = records.find_person(person);
    if (record == nullptr) return std::unexpected(std::string(kPersonNotFound));
    auto planned = plan_link(records, *parsed, target, family);
    if (!planned) return std::unexpected(std::move(planned.error()));
    if (auto checked = check_lineage(records, *planned, person, target); !checked) return checked;
    if (auto checked = check_parent_role(records, *planned, person, gedcom::sex_of(*record), target); !checked) {
      return checked;
    }
    plan = std::move(*planned);
  }
  // The index is gone before the tree changes.
  write_link(document, *plan, std::string(person), std::string(target));
  return {};
}

std::expected<void, std::string> link_existing_person(store::Project& project, std::string_view relation,
                                                      std::string_view person, std::string_view target,
                                                      const std::optional<std::string_view>& family) {
  EditStep step(project);
  if (auto linked = link_relation(project.doc, relation, person, target, family); !linked) return linked;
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
                                                               const std::optional<std::string>& target,
                                                               const std::optional<std::string>& family) {
  if (auto named = require_name_without_slash(given, surname); !named) return std::unexpected(named.error());
  // The new person's xref is fresh, so it can never equal the target, and the
  // person has no ancestors or descendants yet, so no link can make anybody
  // their own ancestor: only the relation and the target are checked, before
  // the person is made.
  std::optional<LinkPlan> link;
  if (relation && target) {
    auto parsed = parse_relation(*relation);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    const gedcom::RecordIndex records(project.doc);
    auto plan = plan_link(records, *parsed, *target, family ? std::optional<std::string_view>(*family) : std::nullopt);
    if (!plan) return std::unexpected(std::move(plan.error()));
    if (auto checked = check_parent_role(records, *plan, {}, sex, *target); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
    link = std::move(*plan);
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
