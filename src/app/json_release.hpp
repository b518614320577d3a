#pragma once
// Letting go of a large answer when memory has just run out. nlohmann's own
// destructor first moves the children of an array or object into a list it
// allocates, and a failed allocation there, inside a destructor, ends the
// program; a whole tree's rows need megabytes for that list.

#include "app/json_args.hpp"

namespace virelda::app {

// Empties `value` from the innermost values outwards, freeing as it goes
// and allocating nothing, and leaves it null.
void release_json(json& value) noexcept;

}  // namespace virelda::app
