#pragma once
// Long work on the open tree runs on a copy of it, outside the tree's lock:
// the lock is held only to make the copy and, for work that changes the tree,
// to put the result in place. Meanwhile the window's own calls (the status)
// find the tree free.
//
// The copy shares the records (copy-on-write: one pointer each), leaves out
// the undo and redo history, and keeps the tree's identity and edit count, so
// that what is prepared from it knows the tree it was made for.
//
//   store::Project copy;
//   { auto project = lock_project(state); ...; copy = copy_of_tree(**project); }
//   Work work = long_work(copy);                    // no lock held
//   { auto project = lock_project(state);
//     if (still_as_copied(**project, copy)) commit(**project, work); }

#include "store/project.hpp"

namespace virelda::app {

// The tree as it is now, without its history.
[[nodiscard]] store::Project copy_of_tree(const store::Project& tree);

// True while `tree` is still the tree `copy` was made of, as it was then: the
// same open or new, no edit, undo or redo since, the same records and the same
// file. A save stamps the header, so after one this is false; a refused edit
// leaves the records as they were, so after one this is still true.
[[nodiscard]] bool still_as_copied(const store::Project& tree, const store::Project& copy);

// True while `tree` is the same open tree as `copy`, with no edit, undo or
// redo since and the same file; its records are not compared.
[[nodiscard]] bool same_tree_since(const store::Project& tree, const store::Project& copy);

}  // namespace virelda::app
