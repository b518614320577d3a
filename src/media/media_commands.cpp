#include "media/media_commands.hpp"

namespace virelda::media {

std::vector<app::Command> media_commands() {
  std::vector<app::Command> all;
  return all;
}

}  // namespace virelda::media
