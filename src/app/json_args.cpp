/*
 * Turns the JSON arguments of a command into C++ values, or into an error text that says what was
 * found and what was expected. The read_value overloads each handle one type, and the list, map
 * and path readers build on the string one. read_record does the same for a whole struct, handing
 * each element or key to the reader of its field. Nothing here throws a refusal: it comes back as
 * an unexpected value, or as false with `error` filled.
 */
#include "app/json_args.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/path_from_text.hpp"
#include "base/texts.hpp"

namespace virelda::app {

std::string describe_json(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_integer:
      return fmt::format("integer `{}`", value.get<std::int64_t>());
    case json::value_t::number_unsigned:
      return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case json::value_t::number_float:
      return fmt::format("floating point `{}`", value.get<double>());
    case json::value_t::string:
      return "string " + json(value.get<std::string>()).dump();
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "bytes";
  }
}

// For the JSON text "x" where a usize was wanted this gives: invalid type: string "x", expected
// usize. Use invalid_value instead when the type fits but the number is out of range.
std::string invalid_type(const json& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_json(found), expected);
}

std::string invalid_value(const json& found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", describe_json(found), expected);
}

// The key is printed before the command name, the reverse of the parameter order.
std::string argument_error(std::string_view name, std::string_view key, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, name, reason);
}

// The value is shown as quoted JSON, and the replace handler substitutes bytes that are not valid
// UTF-8, where the default handler would throw while the error is being built.
std::string unknown_choice(std::string_view field, std::string_view texts, const std::string& value) {
  // The value is filled in last, so that braces in it are never taken for a placeholder.
  return base::tr_args("onbekende waarde voor `{veld}` (mogelijk: {keuzes}): {waarde}",
                       {{"veld", field},
                        {"keuzes", texts},
                        {"waarde", json(value).dump(-1, ' ', false, json::error_handler_t::replace)}});
}

// The unnamed pointer only selects the overload by type; it is never read, so callers pass a null
// pointer cast to the wanted type.
std::expected<std::string, std::string> read_value(const json& value, std::string*) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  return value.get<std::string>();
}

namespace {

template <class Unsigned>
std::expected<Unsigned, std::string> read_unsigned(const json& value, std::string_view expected) {
  if (value.is_number_unsigned()) {
    const std::uint64_t n = value.get<std::uint64_t>();
    // Compared at 64 bits, before the cast could cut it down: as u32, 4294967295 passes and
    // 4294967296 is an invalid value.
    if (n > std::numeric_limits<Unsigned>::max()) return std::unexpected(invalid_value(value, expected));
    return static_cast<Unsigned>(n);
  }
  if (value.is_number_integer()) {
    // JSON built in code holds small numbers as signed; only negatives are wrong.
    const std::int64_t n = value.get<std::int64_t>();
    // The negative test must stand first, because -1 cast to unsigned would become the largest
    // 64-bit number.
    if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<Unsigned>::max())
      return std::unexpected(invalid_value(value, expected));
    return static_cast<Unsigned>(n);
  }
  // Floating point numbers end here too, so 2.0 is refused as a wrong type even though it is
  // whole.
  return std::unexpected(invalid_type(value, expected));
}

}  // namespace

std::expected<std::uint64_t, std::string> read_value(const json& value, std::uint64_t*) {
  return read_unsigned<std::uint64_t>(value, "usize");
}

std::expected<std::uint32_t, std::string> read_value(const json& value, std::uint32_t*) {
  return read_unsigned<std::uint32_t>(value, "u32");
}

std::expected<float, std::string> read_value(const json& value, float*) {
  // Integers count as numbers here, so 3 is accepted as well as 3.0.
  if (!value.is_number()) return std::unexpected(invalid_type(value, "f32"));
  return static_cast<float>(value.get<double>());
}

std::expected<double, std::string> read_value(const json& value, double*) {
  if (!value.is_number()) return std::unexpected(invalid_type(value, "f64"));
  return value.get<double>();
}

std::expected<std::map<std::string, std::string>, std::string> read_value(const json& value,
                                                                          std::map<std::string, std::string>*) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "a map"));
  std::map<std::string, std::string> map;
  // All keys are collected first and the texts read in a second pass, in the map's ascending
  // order. With several bad values, the error is thus the one of the smallest key.
  for (auto it = value.begin(); it != value.end(); ++it) map.emplace(it.key(), std::string());
  for (auto& [key, text] : map) {
    auto read = read_value(value.at(key), static_cast<std::string*>(nullptr));
    if (!read) return std::unexpected(std::move(read.error()));
    text = std::move(*read);
  }
  return map;
}

std::expected<bool, std::string> read_value(const json& value, bool*) {
  if (!value.is_boolean()) return std::unexpected(invalid_type(value, "a boolean"));
  return value.get<bool>();
}

std::expected<std::vector<std::string>, std::string> read_value(const json& value, std::vector<std::string>*) {
  return read_list<std::string>(value);
}

std::expected<std::filesystem::path, std::string> read_value(const json& value, std::filesystem::path*) {
  auto text = read_value(value, static_cast<std::string*>(nullptr));
  if (!text) return std::unexpected(std::move(text.error()));
  return base::path_from_text(*text);
}

std::expected<std::vector<std::filesystem::path>, std::string> read_value(const json& value,
                                                                          std::vector<std::filesystem::path>*) {
  return read_list<std::filesystem::path>(value);
}

// Accepts a struct in two forms: an array with the fields in their declared order, or an object
// with the fields by name. Fields are written as they are read, so after a false the earlier ones
// may already hold new values; use the record only on true.
bool read_record(const json& value, std::string_view record_name, std::span<const RecordField> fields,
                 std::string& error, std::size_t required) {
  if (value.is_array()) {
    std::size_t index = 0;
    for (const json& element : value) {
      // An array that is too long is noticed only after its leading elements were read, so a bad
      // element among those is reported first. The message gives the full length: three elements
      // for two fields say "invalid length 3".
      if (index == fields.size()) {
        error = fmt::format("invalid length {}, expected fewer elements in array", value.size());
        return false;
      }
      if (auto failed = fields[index].read(element)) {
        error = std::move(*failed);
        return false;
      }
      ++index;
    }
    // A short array is accepted only if each field it leaves out may be missing. With three fields
    // and one element, `required` 1 passes, since indexes 1 and 2 are not below it; `required` 3
    // fails unless both fields have may_end_array, and the error then says "invalid length 1".
    bool may_end = true;
    for (std::size_t i = index; i < fields.size(); ++i) {
      may_end = may_end && (i >= required || fields[i].may_end_array);
    }
    if (!may_end) {
      error = fmt::format("invalid length {}, expected struct {} with {} elements", index, record_name, fields.size());
      return false;
    }
    return true;
  }
  if (!value.is_object()) {
    error = invalid_type(value, fmt::format("struct {}", record_name));
    return false;
  }
  // Keys are examined in ascending order, whatever order the page sent them in.
  std::vector<std::string_view> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  std::vector<bool> given(fields.size(), false);
  for (std::string_view key : keys) {
    // A key that matches no field falls through this loop and is ignored, so extra keys from the
    // page are no error.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name != key) continue;
      if (auto failed = fields[i].read(value.at(std::string(key)))) {
        error = std::move(*failed);
        return false;
      }
      given[i] = true;
    }
  }
  // Runs after all given keys were read, so a wrong type is reported before a missing field.
  // `required` may exceed the number of fields, hence the min; fields from that index on may be
  // left out.
  for (std::size_t i = 0; i < std::min(required, fields.size()); ++i) {
    if (!given[i] && !fields[i].may_be_absent) {
      error = fmt::format("missing field `{}`", fields[i].name);
      return false;
    }
  }
  return true;
}

}  // namespace virelda::app
