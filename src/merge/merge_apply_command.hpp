#pragma once
// The command that carries out a prepared merge.

#include "app/command.hpp"

namespace virelda::merge {

// "merge_apply", argument `selected` (the ids of the ticked changes, in any
// order, repeats counting once). Holds the open tree and then the prepared
// merge for the whole apply, photos and report included, and answers the
// MergeApplyResult. Refuses, changing nothing and keeping the prepared
// merge, when no tree is open, when no merge is prepared, and when the merge
// was prepared for another tree or for this one before it was changed. A
// merge that was applied is gone: it is applied once.
[[nodiscard]] app::Command merge_apply_command();

}  // namespace virelda::merge
