#pragma once
// Reading command arguments and records from JSON. A command reads its
// arguments in parameter order and stops at the first bad one; the texts follow
// the wording the page knows ("invalid type: null, expected a string").
//
// Records are read with a three-parameter from_json so that a plain
// j.get<T>() cannot compile and silently drop the error.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace virelda::app {

using json = nlohmann::ordered_json;

// How a JSON value is named in error texts: "null", "boolean `true`",
// "integer `5`", "floating point `2.5`", "string \"x\"", "sequence", "map".
[[nodiscard]] std::string describe_json(const json& value);

[[nodiscard]] std::string invalid_type(const json& found, std::string_view expected);
[[nodiscard]] std::string invalid_value(const json& found, std::string_view expected);

// The value of one argument, or the reason it was refused.
[[nodiscard]] std::expected<std::string, std::string> read_value(const json& value, std::string*);
[[nodiscard]] std::expected<std::uint64_t, std::string> read_value(const json& value, std::uint64_t*);
[[nodiscard]] std::expected<std::uint32_t, std::string> read_value(const json& value, std::uint32_t*);
[[nodiscard]] std::expected<float, std::string> read_value(const json& value, float*);
[[nodiscard]] std::expected<double, std::string> read_value(const json& value, double*);
[[nodiscard]] std::expected<bool, std::string> read_value(const json& value, bool*);
[[nodiscard]] std::expected<std::vector<std::string>, std::string> read_value(const json& value,
                                                                              std::vector<std::string>*);
// An object whose every value is a string, visited in ascending key order.
[[nodiscard]] std::expected<std::map<std::string, std::string>, std::string> read_value(
    const json& value, std::map<std::string, std::string>*);
// A path is a string without a NUL byte (`base::path_from_text`).
[[nodiscard]] std::expected<std::filesystem::path, std::string> read_value(const json& value, std::filesystem::path*);
[[nodiscard]] std::expected<std::vector<std::filesystem::path>, std::string> read_value(
    const json& value, std::vector<std::filesystem::path>*);

// A record type R provides `bool from_json(const json&, R&, std::string& error)`.
template <class R>
concept JsonRecord = requires(const json& j, R& r, std::string& e) {
  { from_json(j, r, e) } -> std::same_as<bool>;
};

template <JsonRecord R>
[[nodiscard]] std::expected<R, std::string> read_value(const json& value, R*) {
  R record{};
  std::string error;
  if (!from_json(value, record, error)) return std::unexpected(std::move(error));
  return record;
}

// An array whose every element reads as a T, in order; the first bad one's
// reason otherwise.
template <class T>
[[nodiscard]] std::expected<std::vector<T>, std::string> read_list(const json& value) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
  std::vector<T> list;
  list.reserve(value.size());
  for (const json& element : value) {
    auto item = read_value(element, static_cast<T*>(nullptr));
    if (!item) return std::unexpected(std::move(item.error()));
    list.push_back(std::move(*item));
  }
  return list;
}

// A list of records.
template <JsonRecord R>
[[nodiscard]] std::expected<std::vector<R>, std::string> read_value(const json& value, std::vector<R>*) {
  return read_list<R>(value);
}

// One field of a record: its name and how to read a JSON value into it.
struct RecordField {
  std::string_view name;
  std::function<std::optional<std::string>(const json&)> read;  // the error, if any
  // An object may leave the key out; the field then keeps the value it had.
  bool may_be_absent = false;
  // An array may end before this field when every field after it may too.
  bool may_end_array = false;
};

template <class T>
RecordField field(std::string_view name, T& target) {
  return {name, [&target](const json& value) -> std::optional<std::string> {
            auto read = read_value(value, static_cast<T*>(nullptr));
            if (!read) return std::move(read.error());
            target = std::move(*read);
            return std::nullopt;
          }};
}

template <JsonRecord T>
RecordField field(std::string_view name, std::vector<T>& target) {
  return {name, [&target](const json& value) -> std::optional<std::string> {
            if (!value.is_array()) return invalid_type(value, "a sequence");
            target.clear();
            for (const json& element : value) {
              T item{};
              std::string error;
              if (!from_json(element, item, error)) return error;
              target.push_back(std::move(item));
            }
            return std::nullopt;
          }};
}

// One text of a closed set of choices and the value it reads as.
template <class E>
struct TextChoice {
  std::string_view text;
  E value;
};

// A choice type: an enumeration whose namespace offers `text_choices(E*)`,
// the texts it reads from, each compared byte for byte, case included.
template <class E>
concept TextEnum = std::is_enum_v<E> && requires(E* tag) {
  { text_choices(tag) } -> std::convertible_to<std::span<const TextChoice<E>>>;
};

// The refusal of a text outside the set, translated: the field, the texts it
// takes (`texts`, each quoted) and the value as sent.
[[nodiscard]] std::string unknown_choice(std::string_view field, std::string_view texts, const std::string& value);

// The text a choice is written as.
template <TextEnum E>
[[nodiscard]] constexpr std::string_view choice_text(E value) {
  for (const TextChoice<E>& choice : std::span<const TextChoice<E>>(text_choices(static_cast<E*>(nullptr))))
    if (choice.value == value) return choice.text;
  return {};
}

// A string that is one of the texts of E; any other string is refused with
// `unknown_choice`, so that a mistyped value never quietly means another.
template <TextEnum E>
[[nodiscard]] std::expected<E, std::string> read_choice(const json& value, std::string_view field) {
  auto text = read_value(value, static_cast<std::string*>(nullptr));
  if (!text) return std::unexpected(std::move(text.error()));
  const std::span<const TextChoice<E>> choices = text_choices(static_cast<E*>(nullptr));
  std::string texts;
  for (const TextChoice<E>& choice : choices) {
    if (choice.text == *text) return choice.value;
    if (!texts.empty()) texts += ", ";
    texts += json(choice.text).dump();
  }
  return std::unexpected(unknown_choice(field, texts, *text));
}

template <TextEnum E>
RecordField field(std::string_view name, E& target) {
  return {name, [name, &target](const json& value) -> std::optional<std::string> {
            auto read = read_choice<E>(value, name);
            if (!read) return std::move(read.error());
            target = *read;
            return std::nullopt;
          }};
}

// An optional field: null gives none, and an object may leave the key out;
// an array still needs its element.
template <class T>
RecordField optional_field(std::string_view name, std::optional<T>& target) {
  return {name,
          [&target](const json& value) -> std::optional<std::string> {
            if (value.is_null()) {
              target.reset();
              return std::nullopt;
            }
            auto read = read_value(value, static_cast<T*>(nullptr));
            if (!read) return std::move(read.error());
            target = std::move(*read);
            return std::nullopt;
          },
          true, false};
}

// A field with a default value (the target's value beforehand), which an
// object may leave out and a trailing array element too.
template <class T>
RecordField defaulted_field(std::string_view name, T& target) {
  RecordField read = field(name, target);
  read.may_be_absent = true;
  read.may_end_array = true;
  return read;
}

// Reads a record from an object (known keys in ascending order, unknown keys
// ignored, every field required unless it may be absent) or from an array in
// field order. With `required` smaller than the number of fields, the fields
// after the first `required` may be left out of either form and keep the
// values they hold.
[[nodiscard]] bool read_record(const json& value, std::string_view record_name, std::span<const RecordField> fields,
                               std::string& error, std::size_t required);
[[nodiscard]] inline bool read_record(const json& value, std::string_view record_name,
                                      std::span<const RecordField> fields, std::string& error) {
  return read_record(value, record_name, fields, error, fields.size());
}
[[nodiscard]] inline bool read_record(const json& value, std::string_view record_name,
                                      std::initializer_list<RecordField> fields, std::string& error) {
  return read_record(value, record_name, std::span<const RecordField>(fields.begin(), fields.size()), error);
}

// The payload of one call: JSON, or raw bytes, which no command accepts.
struct Payload {
  json value;
  bool raw_bytes = false;
};

// Reads argument `key` of command `name`; an optional<T> target takes null or
// a missing key as none. Errors carry the full "invalid args" text.
template <class T>
[[nodiscard]] std::expected<T, std::string> read_argument(std::string_view name, const Payload& payload,
                                                          std::string_view key);

[[nodiscard]] std::string argument_error(std::string_view name, std::string_view key, std::string_view reason);

namespace detail {
template <class T>
struct Optional : std::false_type {};
template <class T>
struct Optional<std::optional<T>> : std::true_type {
  using type = T;
};
}  // namespace detail

template <class T>
std::expected<T, std::string> read_argument(std::string_view name, const Payload& payload, std::string_view key) {
  if (payload.raw_bytes) {
    return std::unexpected(argument_error(name, key,
                                          "command " + std::string(name) + " expected a value for key " +
                                              std::string(key) + " but the IPC call used a bytes payload"));
  }
  const json& object = payload.value;
  const bool present = object.is_object() && object.contains(key);
  if constexpr (detail::Optional<T>::value) {
    using Inner = typename detail::Optional<T>::type;
    if (!present || object.at(std::string(key)).is_null()) return T(std::nullopt);
    auto value = read_value(object.at(std::string(key)), static_cast<Inner*>(nullptr));
    if (!value) return std::unexpected(argument_error(name, key, value.error()));
    return T(std::move(*value));
  } else {
    if (!present) {
      return std::unexpected(
          argument_error(name, key, "command " + std::string(name) + " missing required key " + std::string(key)));
    }
    auto value = read_value(object.at(std::string(key)), static_cast<T*>(nullptr));
    if (!value) return std::unexpected(argument_error(name, key, value.error()));
    return std::move(*value);
  }
}

}  // namespace virelda::app
