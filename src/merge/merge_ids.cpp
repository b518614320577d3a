#include "merge/merge_ids.hpp"

#include <utility>

namespace virelda::merge {

std::string UniqueIds::claim(std::string id) {
  std::size_t& count = claims_[id];
  std::string candidate = id;
  for (;;) {
    ++count;
    if (count >= 2) candidate = id + "#" + std::to_string(count);
    if (!issued_.contains(candidate)) break;
  }
  issued_.insert(candidate);
  if (count >= 2) originals_.emplace(candidate, std::move(id));
  return candidate;
}

std::string_view UniqueIds::original(std::string_view id) const {
  const auto found = originals_.find(id);
  return found != originals_.end() ? std::string_view(found->second) : id;
}

bool UniqueIds::contains(std::string_view id) const { return issued_.contains(id); }

std::string person_key(std::span<const std::string> uids, std::string_view surname,
                       std::span<const std::string> given_words, std::string_view birth_key, std::string_view xref) {
  if (!uids.empty()) return "U:" + uids.front();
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

std::string field_change_id(std::string_view person_id, std::string_view field_path) {
  std::string id(person_id);
  id += '|';
  id += field_path;
  return id;
}

std::string new_person_change_id(std::string_view person_id) { return field_change_id(person_id, "__NEW_INDI"); }

std::string uid_change_id(std::string_view person_id) { return field_change_id(person_id, "_UID"); }

std::string note_change_id(std::string_view person_id, std::size_t note_number) {
  return field_change_id(person_id, "NOTE:" + std::to_string(note_number));
}

std::string new_person_target(std::string_view person_id) { return "NEW:" + std::string(person_id); }

}  // namespace virelda::merge
