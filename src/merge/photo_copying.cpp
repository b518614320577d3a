#include "merge/photo_copying.hpp"

namespace virelda::merge {

// Stands in for the photo copying until it is built: copies nothing.
void copy_merge_photos(store::Project&, const MergeSession&, const ChangeIds&, const TextMap&, MergeApplyResult&) {}

}  // namespace virelda::merge
