#include "media/media_commands.hpp"

#include "media/model_commands.hpp"

namespace virelda::media {

std::vector<app::Command> media_commands() {
  std::vector<app::Command> all;
  for (app::Command& c : model_commands()) all.push_back(std::move(c));
  return all;
}

}  // namespace virelda::media
