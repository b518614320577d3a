#pragma once
// The core's commands, family by family; app_commands() is their union.

#include <vector>

#include "app/command.hpp"

namespace virelda::app {

std::vector<Command> document_commands();   // status, open, new, save, undo, redo, backup, paths, merge
std::vector<Command> startup_commands();    // initial_view, set_language, about
std::vector<Command> person_commands();     // get a person or its row, update, create, link, delete
std::vector<Command> family_commands();     // update and delete a family, unlink spouse or child
std::vector<Command> note_commands();       // set_note
std::vector<Command> media_commands();      // a photo's phase, the primary photo, unlink
std::vector<Command> residence_commands();  // residences of one person or of several
std::vector<Command> view_commands();       // list_persons, get_tree, scope_persons
std::vector<Command> check_commands();      // validate and its repairs

}  // namespace virelda::app
