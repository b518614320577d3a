#pragma once
// The commands of family photos: saving one with its tagged persons, deleting
// one, the hints while tagging, and the lists of one person and of all.

#include <vector>

#include "app/command.hpp"

namespace virelda::media {

// save_family_photo, delete_family_photo, family_hints, family_photos_of,
// list_family_photos
[[nodiscard]] std::vector<app::Command> family_photo_commands();

}  // namespace virelda::media
