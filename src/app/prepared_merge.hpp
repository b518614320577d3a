#pragma once
// The slot that keeps a prepared merge between the merge commands. The merge
// itself lives in a feature above this layer; the core only holds it, drops it
// when another tree is opened or made, and knows which tree it was made for.

#include <cstdint>

#include "store/project.hpp"

namespace virelda::app {

class PreparedMerge {
 public:
  explicit PreparedMerge(const store::Project& tree) : identity_(tree.identity), edits_(tree.edits) {}
  virtual ~PreparedMerge() = default;
  PreparedMerge(const PreparedMerge&) = default;
  PreparedMerge& operator=(const PreparedMerge&) = default;

  // True while `tree` is the tree this merge was prepared against, unchanged
  // since: the same open or new, and no edit, undo or redo after it.
  [[nodiscard]] bool prepared_for(const store::Project& tree) const {
    return tree.identity == identity_ && tree.edits == edits_;
  }

 private:
  std::uint64_t identity_;
  std::uint64_t edits_;
};

}  // namespace virelda::app
