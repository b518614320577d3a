#pragma once
// The second file prepared for merging. Only its presence matters until the
// merge preview fills it.

namespace virelda::app {

struct MergeSession {};

}  // namespace virelda::app
