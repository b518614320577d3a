#pragma once
// Sets of xref texts, looked up by string_view without making a string.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace virelda::package {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

using XrefSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

template <class Value>
using XrefMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// Xrefs borrowed from records that outlive the set (the tree while it is
// planned on, a document while it is rewritten): no copy of a million texts.
using XrefViews = std::unordered_set<std::string_view>;

}  // namespace virelda::package
