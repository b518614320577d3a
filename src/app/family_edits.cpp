/*
 * Carries out the family edits on a project the caller has already locked. Each function opens an
 * EditStep before it touches the tree, lets the gedcom functions do the work, and commits the step
 * to record it for undo. Leaving without a commit records nothing, which is how refusals and edits
 * without effect stay out of the history.
 */
#include "app/family_edits.hpp"

#include "app/app_state.hpp"
#include "app/person_edits.hpp"
#include "gedcom/events.hpp"
#include "gedcom/person.hpp"
#include "gedcom/records.hpp"
#include "gedcom/removal.hpp"

namespace virelda::app {

std::expected<void, std::string> update_family_events(store::Project& project, std::string_view fam,
                                                      const FamilyPatch& patch) {
  EditStep step(project);
  gedcom::Record* record = gedcom::find_family(project.doc, fam);
  if (record == nullptr) return std::unexpected(std::string(kFamilyNotFound));
  gedcom::Node& family = record->edit();
  gedcom::set_event(family, "MARR", patch.marriage_date, patch.marriage_place);
  gedcom::set_event(family, "DIV", patch.divorce_date, patch.divorce_place);
  // Patch values equal to what the events already hold end here without a commit, so saving an
  // untouched form adds no undo step.
  if (step.changed()) step.commit();
  return {};
}

std::size_t delete_family_record(store::Project& project, std::string_view fam) {
  EditStep step(project);
  const std::size_t children = gedcom::remove_family(project.doc, fam);
  // The tree decides, not the count: deleting a family without CHIL lines answers 0 and must still
  // become an undo step.
  if (step.changed()) step.commit();
  return children;
}

std::expected<void, std::string> unlink_spouse_from_family(store::Project& project, std::string_view fam,
                                                           std::string_view person) {
  const gedcom::Record* record = gedcom::find_family(project.doc, fam);
  if (record == nullptr) return std::unexpected(std::string(kNotASpouse));
  std::string_view role;
  // The husband is tested first, so a person named in both roles is taken out as HUSB by this
  // call.
  if (gedcom::husband_of(**record) == person) {
    role = "HUSB";
  } else if (gedcom::wife_of(**record) == person) {
    role = "WIFE";
  } else {
    return std::unexpected(std::string(kNotASpouse));
  }
  EditStep step(project);
  gedcom::set_spouse(project.doc, fam, role, std::nullopt);
  // No test for a change is needed: the role was just found to be held, so emptying it alters the
  // family.
  step.commit();
  return {};
}

void unlink_child_from_family(store::Project& project, std::string_view fam, std::string_view child) {
  EditStep step(project);
  gedcom::detach_child(project.doc, fam, child);
  if (step.changed()) step.commit();
}

}  // namespace virelda::app
