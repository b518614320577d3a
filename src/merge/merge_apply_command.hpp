#pragma once
// The command that carries out a prepared merge.

#include "app/command.hpp"

namespace virelda::merge {

// "merge_apply", argument `selected` (the ids of the ticked changes, in any
// order, repeats counting once). Writes the merge into a copy of the tree
// without holding the tree's lock, then holds the open tree and the prepared
// merge to put it in place and copy the photos, and answers the
// MergeApplyResult; the report is written after the locks are let go.
// Refuses, changing nothing and keeping the prepared merge, when no tree is
// open, when no merge is prepared, and when the merge was prepared for
// another tree or for this one before it was changed, also when that becomes
// so while the merge is written. A merge that was applied is gone: it is
// applied once.
[[nodiscard]] app::Command merge_apply_command();

}  // namespace virelda::merge
