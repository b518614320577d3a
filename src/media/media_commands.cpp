/*
 * Gathers the commands of photos, family photos and models into one list, in that order; each
 * command is moved, not copied, from its temporary list.
 */
#include "media/media_commands.hpp"

#include "media/family_photo_commands.hpp"
#include "media/model_commands.hpp"
#include "media/photo_commands.hpp"

namespace virelda::media {

std::vector<app::Command> media_commands() {
  std::vector<app::Command> all;
  for (app::Command& c : photo_commands()) all.push_back(std::move(c));
  for (app::Command& c : family_photo_commands()) all.push_back(std::move(c));
  for (app::Command& c : model_commands()) all.push_back(std::move(c));
  return all;
}

}  // namespace virelda::media
