#pragma once
// Record identifiers: "@", a kind letter, a decimal number, "@".
// Numbering continues above the highest number in use for the letter, so a new
// record never takes the identifier of one that was deleted in this session
// and is still named in an undo snapshot or a side file.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "gedcom/document.hpp"

namespace virelda::gedcom {

class XrefAllocator {
 public:
  // Reads the document's xrefs once and keeps no reference to it: records the
  // caller adds later are not seen, but the xrefs handed out here are.
  // `prefix` is the kind letter: "I", "F", "O", "N" or "S".
  XrefAllocator(const Document& document, std::string_view prefix);

  // The next free xref with at-signs, e.g. "@I13@".
  [[nodiscard]] std::string next();

 private:
  std::string prefix_;
  // The numbers of the "@<prefix><n>@" xrefs in use (in the document when the
  // allocator was made, or handed out since). Only these can collide with a
  // candidate, since every candidate is written in that form.
  std::unordered_set<std::uint64_t> used_;
  std::uint64_t next_ = 1;
};

// One free xref: the first that a fresh allocator would hand out.
[[nodiscard]] std::string new_xref(const Document& document, std::string_view prefix);

}  // namespace virelda::gedcom
