#pragma once
// The commands of the photo editor and of the person editor's media list:
// load_photo, crop_preview, save_portrait, get_thumbnail and
// link_existing_image.

#include <vector>

#include "app/command.hpp"

namespace virelda::media {

[[nodiscard]] std::vector<app::Command> photo_commands();

}  // namespace virelda::media
