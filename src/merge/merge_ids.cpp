/*
 * Builds the ids of a merge as plain text: a person key comes from the first kind of fact on hand,
 * and a change id joins its owner's id and a piece with a bar. Repeats are told apart in `claim`,
 * so equal texts claimed in the same order give equal ids.
 */
#include "merge/merge_ids.hpp"

#include <utility>

namespace virelda::merge {

std::string UniqueIds::claim(std::string id) {
  std::size_t& count = claims_[id];
  std::string candidate = id;
  for (;;) {
    ++count;
    // With "a#2" and "a" already claimed, a second claim of "a" tries "a#2", finds it issued, and
    // gets "a#3".
    if (count >= 2) candidate = id + "#" + std::to_string(count);
    if (!issued_.contains(candidate)) break;
  }
  issued_.insert(candidate);
  return candidate;
}

bool UniqueIds::contains(std::string_view id) const { return issued_.contains(id); }

std::string person_key(std::span<const std::string> uids, std::string_view surname,
                       std::span<const std::string> given_words, std::string_view birth_key, std::string_view xref) {
  if (!uids.empty()) return "U:" + uids.front();
  // A birth key alone does not make an "N:" key; such a person falls back on the xref.
  if (surname.empty() && given_words.empty()) return "X:" + std::string(xref);
  std::string key = "N:";
  key += surname;
  key += '/';
  for (std::size_t i = 0; i < given_words.size(); ++i) {
    if (i > 0) key += '_';
    key += given_words[i];
  }
  key += '/';
  key += birth_key;
  return key;
}

namespace {

std::string item_change_id(std::string_view owner, std::string_view piece) {
  std::string id(owner);
  id += '|';
  id += piece;
  return id;
}

}  // namespace

std::string field_change_id(std::string_view owner, const FieldPath& field) {
  return item_change_id(owner, field_text(field));
}

std::string new_person_change_id(std::string_view person_id) { return item_change_id(person_id, "__NEW_INDI"); }

std::string new_family_change_id(std::string_view family_id) { return item_change_id(family_id, "__NEW_FAM"); }

}  // namespace virelda::merge
