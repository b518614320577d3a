#pragma once
// A note of a person or family as the editor changes it: one undo step when
// the tree changed.

#include <cstddef>
#include <string_view>

#include "store/project.hpp"

namespace virelda::app {

// Sets, clears or adds note `index` of the record `owner`. Nothing happens
// when no record carries `owner`: a new shared note would have nobody to
// belong to.
void set_note_text(store::Project& project, std::string_view owner, std::size_t index, std::string_view text);

}  // namespace virelda::app
