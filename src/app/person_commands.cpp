// The person editor's commands: read (whole, or as a list row), edit, create,
// link and delete a person.
// Texts that become single GEDCOM lines are checked before the tree is locked.

#include <optional>
#include <string>

#include "app/command_families.hpp"
#include "app/patches.hpp"
#include "app/person_detail.hpp"
#include "app/person_edits.hpp"
#include "app/person_row.hpp"
#include "app/read_snapshot.hpp"
#include "app/single_line.hpp"
#include "base/texts.hpp"
#include "gedcom/person.hpp"

namespace virelda::app {

namespace {

// Works on a snapshot that brings its own record index, so tree and index belong together and no
// index has to be built for this answer.
Result get_person(AppState& state, std::string xref) {
  auto reading = read_snapshot(state);
  if (!reading) return std::unexpected(reading.error());
  std::optional<PersonDetail> detail = person_detail((*reading)->tree, (*reading)->records, xref);
  if (!detail) return std::unexpected(base::tr_args("{xref} niet gevonden", {{"xref", xref}}));
  return json(*detail);
}

Result get_person_row(AppState& state, std::string xref) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  const gedcom::Record* person = gedcom::find_person((*project)->doc, xref);
  if (person == nullptr) return std::unexpected(base::tr_args("{xref} niet gevonden", {{"xref", xref}}));
  // The row is made while `project` is still held, because `person` points into its tree.
  return json(person_row(**project, person->get()));
}

Result update_person(AppState& state, std::string xref, PersonPatch patch) {
  if (auto checked = require_single_lines(patch); !checked) return std::unexpected(checked.error());
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto updated = update_person_fields(**project, xref, patch); !updated) return std::unexpected(updated.error());
  // Reads the person back before the lock is given up, so the answer shows the tree as this edit
  // left it. This overload builds a new index, which the changed tree needs.
  std::optional<PersonDetail> detail = person_detail(**project, xref);
  if (!detail) return std::unexpected(std::string(kPersonNotFound));
  return json(*detail);
}

// A link is made only when both `relation` and `target` are given; with either one absent the
// person is created unlinked. `family` matters only for child_of: an empty text starts a new
// family, an xref must name one of the target's own families, and when it is absent the child
// joins the target's only family, or a new one if there are none or several.
Result create_person(AppState& state, std::string given, std::string surname, std::string sex,
                     std::optional<std::string> relation, std::optional<std::string> target,
                     std::optional<std::string> family) {
  auto checked = require_single_line({{"given", given}, {"surname", surname}, {"sex", sex}});
  if (!checked) return std::unexpected(checked.error());
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  auto created = create_and_link_person(**project, given, surname, sex, relation, target, family);
  if (!created) return std::unexpected(created.error());
  return json(*created);
}

// Needs no line check: the relation must be one of four fixed words, both xrefs must name existing
// persons, and for child_of a non-empty family must match one of the target's own.
Result link_person(AppState& state, std::string relation, std::string person, std::string target,
                   std::optional<std::string> family) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  if (auto linked = link_existing_person(**project, relation, person, target, family); !linked) {
    return std::unexpected(linked.error());
  }
  return json(nullptr);
}

// An xref that names no person is no error here: delete_person_record then changes nothing and the
// answer is an empty list.
Result delete_person(AppState& state, std::string xref) {
  auto project = lock_project(state);
  if (!project) return std::unexpected(project.error());
  return json(delete_person_record(**project, xref));
}

}  // namespace

// The argument names stand in the order of each handler's parameters after `state`, so the two
// have to be changed together.
std::vector<Command> person_commands() {
  // clang-format off
  return {
      main_command("get_person", {"xref"}, get_person),
      main_command("get_person_row", {"xref"}, get_person_row),
      main_command("update_person", {"xref", "patch"}, update_person),
      main_command("create_person", {"given", "surname", "sex", "relation", "target", "family"}, create_person),
      main_command("link_person", {"relation", "person", "target", "family"}, link_person),
      main_command("delete_person", {"xref"}, delete_person),
  };
  // clang-format on
}

}  // namespace virelda::app
