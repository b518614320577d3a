/*
 * Joins the command families into one list, in the order named, moving each row out of the
 * temporary vector its family returns.
 */
#include "app/app_commands.hpp"

#include "app/command_families.hpp"

namespace virelda::app {

std::vector<Command> app_commands() {
  std::vector<Command> all;
  for (auto family : {document_commands, startup_commands, person_commands, family_commands, note_commands,
                      media_commands, residence_commands, view_commands, check_commands}) {
    for (Command& c : family()) all.push_back(std::move(c));
  }
  return all;
}

}  // namespace virelda::app
