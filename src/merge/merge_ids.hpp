#pragma once
// The ids of a prepared merge. The interface keeps the user's selection by
// change id across previews of the same file, so ids are made from the records'
// contents, never from counters of the run: a person's id from its facts, and
// every change id of a person from that person id. Both kinds are unique within
// one merge: a repeated id gets "#2", "#3", ... in the order it is asked for.

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace virelda::merge {

// Hands out unique ids within one merge. The first claim of a text gets the
// text itself, the n-th claim of the same text the text, "#" and n. A text that
// was already handed out unchanged (a made id that happens to end in "#2") is
// never handed out twice: the count moves on to the next free number.
class UniqueIds {
 public:
  [[nodiscard]] std::string claim(std::string id);
  // The text an id was claimed for: the id without the "#n" that claim added,
  // or the id itself. The apply reads the action piece of a change from it, so
  // a numbered "X|_UID#2" still names the field path _UID.
  [[nodiscard]] std::string_view original(std::string_view id) const;
  [[nodiscard]] bool contains(std::string_view id) const;

 private:
  std::map<std::string, std::size_t, std::less<>> claims_;     // claimed text -> claims so far
  std::set<std::string, std::less<>> issued_;                  // every id handed out
  std::map<std::string, std::string, std::less<>> originals_;  // numbered id -> claimed text
};

// The key of an incoming person, from its facts (all folded or normalised by
// the caller): "U:" and the first _UID value; else, when there is a surname or
// a given word, "N:", the surname, "/", the given words joined with "_", "/"
// and the birth key; else "X:" and the xref (empty when the record has none).
[[nodiscard]] std::string person_key(std::span<const std::string> uids, std::string_view surname,
                                     std::span<const std::string> given_words, std::string_view birth_key,
                                     std::string_view xref);

// Change ids of a person item; `person_id` is the item's id.
[[nodiscard]] std::string field_change_id(std::string_view person_id, std::string_view field_path);
[[nodiscard]] std::string new_person_change_id(std::string_view person_id);                     // "{id}|__NEW_INDI"
[[nodiscard]] std::string uid_change_id(std::string_view person_id);                            // "{id}|_UID"
[[nodiscard]] std::string note_change_id(std::string_view person_id, std::size_t note_number);  // "{id}|NOTE:{n}"
// Where a new person goes in the targets of a merge: "NEW:" and its person id.
[[nodiscard]] std::string new_person_target(std::string_view person_id);

}  // namespace virelda::merge
