/*
 * Joins the command lists of the subsystems into one table and finds commands in it by name. Table
 * and index are built on first use and then stay unchanged, so the pointers handed out remain
 * valid until the program's statics are destroyed.
 */
#include "commands/command_table.hpp"

#include <unordered_map>

#include "app/app_commands.hpp"
#include "faces/face_commands.hpp"
#include "letters/letters_commands.hpp"
#include "media/media_commands.hpp"
#include "merge/merge_commands.hpp"
#include "package/export_command.hpp"
#include "package/package_commands.hpp"
#include "pdf/pdf_commands.hpp"
#include "places/place_commands.hpp"

namespace virelda::commands {

const std::vector<app::Command>& command_table() {
  static const std::vector<app::Command> table = [] {
    std::vector<app::Command> all;
    for (auto list :
         {app::app_commands, places::place_commands, media::media_commands, faces::face_commands, merge::merge_commands,
          pdf::pdf_commands, letters::letters_commands, package::package_commands, package::export_commands}) {
      // Each list is a temporary returned by value, so its rows can be moved out.
      for (app::Command& c : list()) all.push_back(std::move(c));
    }
    return all;
  }();
  return table;
}

const app::Command* find_command(std::string_view name) {
  static const std::unordered_map<std::string_view, const app::Command*> index = [] {
    std::unordered_map<std::string_view, const app::Command*> map;
    // When a name occurs twice, emplace keeps the first row.
    for (const app::Command& c : command_table()) map.emplace(c.name, &c);
    return map;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace virelda::commands
