#pragma once
// Replacing place texts throughout the tree, as the places view applies the
// spellings the user chose: all pairs of one call form one undo step.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "store/project.hpp"

namespace virelda::places {

struct RenamePair {
  std::string from;                   // the place text as the tree holds it, trimmed
  std::string to;                     // the new text, written exactly as sent
  std::optional<std::string> former;  // a former name to note on the persons concerned
  friend bool operator==(const RenamePair&, const RenamePair&) = default;
};

// An object with the keys from, to and former (former may be null or left
// out), or an array of the three values in that order.
[[nodiscard]] bool from_json(const app::json& j, RenamePair& pair, std::string& error);
// The argument form: a JSON array of pairs.
[[nodiscard]] std::expected<std::vector<RenamePair>, std::string> read_value(const app::json& value,
                                                                             std::vector<RenamePair>*);

// Each new text becomes the value of PLAC lines, a single line of the file:
// the first one that holds a line break is refused as
// "regeleinde niet toegestaan in to". Checked before the tree is locked.
[[nodiscard]] std::expected<void, std::string> require_single_line_names(const std::vector<RenamePair>& pairs);

// Applies the pairs in order, each seeing what the earlier ones wrote; a pair
// whose from and to are the same bytes is skipped. Answers how many place
// values were replaced in all. Every call is one undo step and marks the tree
// changed, even when nothing matched.
std::uint64_t rename_places(store::Project& project, const std::vector<RenamePair>& pairs);

}  // namespace virelda::places
