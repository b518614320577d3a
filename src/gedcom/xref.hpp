#pragma once
// Record identifiers: "@", a kind letter, a decimal number, "@".
// Numbering continues above the highest number in use for the letter, so a new
// record never takes the identifier of one that was deleted in this session
// and is still named in an undo snapshot or a side file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // Numbers of the document's xrefs written as "@<prefix><n>@", the only form
  // a candidate can take. Candidates start above all of them, so they are
  // looked up (and sorted, once) only after the counter wraps past 2^64-1.
  std::vector<std::uint64_t> document_numbers_;
  bool sorted_ = false;
  std::optional<std::uint64_t> highest_;
  std::uint64_t next_ = 1;
};

// One free xref: the first that a fresh allocator would hand out.
[[nodiscard]] std::string new_xref(const Document& document, std::string_view prefix);

}  // namespace virelda::gedcom
