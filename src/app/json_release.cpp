#include "app/json_release.hpp"

namespace virelda::app {

void release_json(json& value) noexcept {
  if (value.is_array()) {
    json::array_t& items = value.get_ref<json::array_t&>();
    while (!items.empty()) {
      release_json(items.back());
      items.pop_back();
    }
  } else if (value.is_object()) {
    json::object_t& members = value.get_ref<json::object_t&>();
    while (!members.empty()) {
      release_json(members.back().second);
      members.pop_back();
    }
  }
  // An empty array or object is destroyed without the list.
  value = nullptr;
}

}  // namespace virelda::app
