#pragma once
// What the merge view ticks of a preview before the user touches anything:
// the ids of the changes of persons and families that start ticked.

#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace virelda::merge::testing {

inline std::set<std::string> default_selection(const nlohmann::json& preview) {
  std::set<std::string> selected;
  for (const char* list : {"persons", "families"})
    for (const nlohmann::json& item : preview[list])
      for (const nlohmann::json& change : item["changes"])
        if (change["default_on"].get<bool>()) selected.insert(change["id"].get<std::string>());
  return selected;
}

}  // namespace virelda::merge::testing
