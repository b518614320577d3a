#pragma once
// Sets of xref texts, looked up by string_view without making a string.

#include <string_view>
#include <unordered_set>

#include "base/text_set.hpp"

namespace virelda::package {

using XrefSet = base::TextSet;

template <class Value>
using XrefMap = base::TextMap<Value>;

// Xrefs borrowed from records that outlive the set (the tree while it is
// planned on, a document while it is rewritten): no copy of a million texts.
using XrefViews = std::unordered_set<std::string_view>;

}  // namespace virelda::package
