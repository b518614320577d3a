#include "app/json_parse.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace virelda::app {

namespace {

// Builds the value from the parser's events. The stack holds the arrays and
// objects still open; an open container is an element of the one below it,
// which grows only after the open one is closed, so the pointers stay valid.
class ValueBuilder {
 public:
  explicit ValueBuilder(std::size_t strict_levels) : strict_levels_(strict_levels) {}

  bool null() { return place(json(nullptr)); }
  bool boolean(bool value) { return place(json(value)); }
  bool number_integer(json::number_integer_t value) { return place(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return place(json(value)); }
  bool number_float(json::number_float_t value, const json::string_t&) { return place(json(value)); }
  bool string(json::string_t& value) { return place(json(std::move(value))); }
  bool binary(json::binary_t& value) { return place(json::binary(std::move(value))); }

  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  // The object's members are appended as they come, past ordered_map's own
  // insertion, which would compare the key with every member before it.
  bool key(json::string_t& name) {
    Open& object = open_.back();
    auto& members = static_cast<json::object_t::Container&>(object.value->get_ref<json::object_t&>());
    const auto [seen, fresh] = object.keys.try_emplace(name, members.size());
    if (!fresh) {
      if (open_.size() <= strict_levels_) return false;
      member_ = &members[seen->second].second;
      return true;
    }
    members.emplace_back(std::move(name), nullptr);
    member_ = &members.back().second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  json take() { return std::move(root_); }

 private:
  struct Open {
    json* value;
    std::unordered_map<std::string, std::size_t> keys;  // an object's keys -> their member's place
  };

  // Puts a finished or newly opened value where the next value goes.
  json* put(json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *open_.back().value;
    if (parent.is_array()) {
      auto& elements = parent.get_ref<json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    *member_ = std::move(value);
    return member_;
  }

  bool place(json value) {
    put(std::move(value));
    return true;
  }

  bool open(json empty) {
    open_.push_back({put(std::move(empty)), {}});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  std::size_t strict_levels_;
  json root_;
  std::vector<Open> open_;
  json* member_ = nullptr;  // the value of the key read last
};

}  // namespace

std::optional<json> parse_json(std::string_view text, std::size_t strict_levels) {
  ValueBuilder builder(strict_levels);
  if (!json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, /*strict=*/true)) {
    return std::nullopt;
  }
  return builder.take();
}

}  // namespace virelda::app
