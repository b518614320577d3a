#pragma once
// The core's commands, family by family; app_commands() is their union.

#include <vector>

#include "app/command.hpp"

namespace virelda::app {

std::vector<Command> document_commands();  // status, open, new, save, undo, redo, backup
std::vector<Command> startup_commands();   // initial_view, set_language, about
std::vector<Command> person_commands();    // get, update, create, link, delete a person
std::vector<Command> family_commands();    // update and delete a family, unlink spouse or child
std::vector<Command> inline_commands();    // notes, person rows, media phase and primary, duplicate families
std::vector<Command> view_commands();      // list_persons, get_tree
std::vector<Command> check_commands();     // validate, scope, residences, clean-ups, paths

}  // namespace virelda::app
