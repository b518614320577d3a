#pragma once
// The ids of a prepared merge. The interface keeps the user's selection by
// change id across previews of the same file, so ids are made from the records'
// contents, never from counters of the run: a person's id from its facts, and
// every change id of a person from that person id. Both kinds are unique within
// one merge: a repeated id gets "#2", "#3", ... in the order it is asked for.
// Nothing reads an id back: what a change does is its action
// (change_action.hpp).

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "merge/change_action.hpp"

namespace virelda::merge {

// Hands out unique ids within one merge. The first claim of a text gets the
// text itself, the n-th claim of the same text the text, "#" and n. A text that
// was already handed out unchanged (a made id that happens to end in "#2") is
// never handed out twice: the count moves on to the next free number.
class UniqueIds {
 public:
  [[nodiscard]] std::string claim(std::string id);
  [[nodiscard]] bool contains(std::string_view id) const;

 private:
  std::map<std::string, std::size_t, std::less<>> claims_;  // claimed text -> claims so far
  std::set<std::string, std::less<>> issued_;               // every id handed out
};

// The key of an incoming person, from its facts (all folded or normalised by
// the caller): "U:" and the first _UID value; else, when there is a surname or
// a given word, "N:", the surname, "/", the given words joined with "_", "/"
// and the birth key; else "X:" and the xref (empty when the record has none).
[[nodiscard]] std::string person_key(std::span<const std::string> uids, std::string_view surname,
                                     std::span<const std::string> given_words, std::string_view birth_key,
                                     std::string_view xref);

// Change ids of an item; `owner` is the item's id.
[[nodiscard]] std::string field_change_id(std::string_view owner, const FieldPath& field);  // "{owner}|{field}"
[[nodiscard]] std::string new_person_change_id(std::string_view person_id);                 // "{id}|__NEW_INDI"
[[nodiscard]] std::string new_family_change_id(std::string_view family_id);                 // "{id}|__NEW_FAM"

}  // namespace virelda::merge
