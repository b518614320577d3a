#include "app/tree_copy.hpp"

namespace virelda::app {

store::Project copy_of_tree(const store::Project& tree) {
  store::Project copy;
  copy.doc = tree.doc;
  copy.path = tree.path;
  copy.on_disk = tree.on_disk;
  copy.migrated = tree.migrated;
  copy.ages = tree.ages;
  copy.findings = tree.findings;
  copy.dirty = tree.dirty;
  copy.v551 = tree.v551;
  copy.revision = tree.revision;
  copy.identity = tree.identity;
  copy.edits = tree.edits;
  return copy;
}

bool still_as_copied(const store::Project& tree, const store::Project& copy) {
  // Records the tree still shares with the copy compare by pointer, so this
  // costs one comparison per record.
  return same_tree_since(tree, copy) && tree.doc == copy.doc;
}

bool same_tree_since(const store::Project& tree, const store::Project& copy) {
  return tree.identity == copy.identity && tree.edits == copy.edits && tree.path == copy.path;
}

}  // namespace virelda::app
