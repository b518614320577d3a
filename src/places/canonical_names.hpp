#pragma once
// The canonical key of a place text ("{name key}|{country key}"), with which
// the merge tells whether two trees name the same place, and the two fixed
// name tables (Dutch and other foreign names, former names) that the
// suggestions read too.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "places/gazetteer.hpp"

namespace virelda::places {

struct NameRow {
  std::string_view folded;  // a name key
  std::string_view present;
  std::string_view country;
};

[[nodiscard]] std::span<const NameRow> exonyms();
[[nodiscard]] std::span<const NameRow> former_names();
// The first row of the table whose folded name is the whole key.
[[nodiscard]] const NameRow* find_name_row(std::span<const NameRow> table, std::string_view key);

// The key of one text against the given gazetteer (or none), without the memo.
[[nodiscard]] std::string compute_place_key(const Gazetteer* gazetteer, std::string_view text);

// Fills the process-wide gazetteer cell of the canonical names once; later
// calls change nothing. The merge commands call it before their first key.
void set_canonical_gazetteer(const Gazetteer* gazetteer);

// The memoised key of a text for the life of the process. When the cell is
// still empty it is filled with the shared gazetteer (loading it without a
// resource folder when nobody has yet).
[[nodiscard]] std::string canonical_place_name(std::string_view text);

}  // namespace virelda::places
