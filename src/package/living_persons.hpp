#pragma once
// Who may still be alive, judged from the tree alone, and the rewrite that
// reduces an exported person or family to its name and links.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "gedcom/node.hpp"
#include "gedcom/record_index.hpp"

namespace virelda::package {

// The direct lines `make_private` keeps.
inline constexpr std::array<std::string_view, 5> kPersonKeepList = {"NAME", "SEX", "FAMC", "FAMS", "_UID"};
inline constexpr std::array<std::string_view, 4> kFamilyKeepList = {"HUSB", "WIFE", "CHIL", "_UID"};

// False once the person has a DEAT, BURI or CREM line; else whether the birth
// year, or when there is none the latest possible birth year found from the
// person's own dated lines, its marriages, its children and its parents, lies
// less than 100 years before `current_year`. Nothing known counts as living.
[[nodiscard]] bool is_living(const gedcom::RecordIndex& records, const gedcom::Node& person, std::int32_t current_year);

// Keeps only the direct lines whose tag is in `keep`, strips the first NAME
// of its sub-lines and appends "RESN privacy".
void make_private(gedcom::Node& record, std::span<const std::string_view> keep);

}  // namespace virelda::package
