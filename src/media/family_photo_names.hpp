#pragma once
// The names of family photos copied into the tree: "FAMILY_", the surname most
// of the tagged persons bear and the first given name of the eldest of them,
// as in "FAMILY_PEETERS_Jan"; the file then gets a number of its own.

#include <span>
#include <string>
#include <string_view>

#include "gedcom/record_index.hpp"

namespace virelda::media {

inline constexpr std::string_view kUnknownFamilyStem = "FAMILY_ONBEKEND";

// The letters, digits and hyphens of `text`, its runs of blanks and other
// white space turned into single hyphens: "van den Berg" gives "van-den-Berg",
// "O'Neil" "ONeil".
[[nodiscard]] std::string name_file_part(std::string_view text);

// The stem for the persons named by `xrefs` (INDI records only): the
// upper-cased surname borne most often (ties: the one with the earliest birth
// year, a person without one counting as latest, then the first in byte
// order), and the first given name of its earliest-born bearer (ties: the
// first listed). A long stem is cut to leave room for the counter and the
// extension (`base::fit_file_name`). Trailing "_" are dropped, so a
// bearer without given names gives "FAMILY_PEETERS"; "FAMILY_ONBEKEND" when
// nobody has a surname.
[[nodiscard]] std::string family_photo_stem(const gedcom::RecordIndex& records, std::span<const std::string> xrefs);

}  // namespace virelda::media
