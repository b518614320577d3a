#pragma once
// The answers of commands whose xref names no record of the kind they need.

#include <string_view>

namespace virelda::app {

inline constexpr std::string_view kPersonNotFound = "persoon niet gevonden";
inline constexpr std::string_view kFamilyNotFound = "gezin niet gevonden";

}  // namespace virelda::app
