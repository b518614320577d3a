#pragma once
// The face commands: `build_face_index` brings the tree's face index up to
// date, `detect_faces` finds the faces on one photo with their name
// proposals. Both run on a worker thread and hold the tree only to read what
// they need from it, so the user can go on editing meanwhile.

#include <vector>

#include "app/command.hpp"

namespace virelda::faces {

[[nodiscard]] std::vector<app::Command> face_commands();

}  // namespace virelda::faces
