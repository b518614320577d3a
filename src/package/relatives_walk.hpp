#pragma once
// A person's nearest relatives, one family step each, and the breadth-first
// walk over one kind of step that chooses the ancestors or descendants of a
// package. Xrefs and pointer values are compared as exact bytes; a person or
// family is the first record carrying its xref, and only with the tag INDI or
// FAM. The lists are not de-duplicated and may hold the empty text (a HUSB
// line without value).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gedcom/record_index.hpp"

namespace virelda::package {

using StepFunction = std::vector<std::string> (*)(const gedcom::RecordIndex& records, std::string_view xref);

// The first HUSB and first WIFE of every FAMC family, family by family.
[[nodiscard]] std::vector<std::string> parents_of(const gedcom::RecordIndex& records, std::string_view xref);
// The first HUSB and first WIFE of every FAMS family, the person left out.
[[nodiscard]] std::vector<std::string> spouses_of(const gedcom::RecordIndex& records, std::string_view xref);
// Every CHIL of every FAMS family.
[[nodiscard]] std::vector<std::string> children_of(const gedcom::RecordIndex& records, std::string_view xref);
// Every CHIL of every FAMC family, the person left out.
[[nodiscard]] std::vector<std::string> siblings_of(const gedcom::RecordIndex& records, std::string_view xref);

struct Reached {
  std::string xref;
  std::uint64_t generation = 0;  // the root is 0

  friend bool operator==(const Reached&, const Reached&) = default;
};

// Everyone reached from `root` by repeated steps, once each, with the fewest
// steps, in visiting order; a person is expanded only while its generation is
// below `limit`. The root is listed even when no record carries it.
[[nodiscard]] std::vector<Reached> walk_relatives(const gedcom::RecordIndex& records, std::string_view root,
                                                  std::uint64_t limit, StepFunction step);

}  // namespace virelda::package
