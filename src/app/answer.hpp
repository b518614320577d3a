#pragma once
// What a command answers: a json value, or, for answers too large to build
// as a json tree first (the whole person list of a large tree, 80 MB of
// text), the JSON text itself, written by the command with app/json_text.hpp.
// Either way the page reads the same bytes.

#include <concepts>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "app/json_args.hpp"

namespace virelda::app {

class Answer;

template <class T>
concept JsonValue = std::constructible_from<json, T&&> && !std::same_as<std::remove_cvref_t<T>, Answer>;

class Answer {
 public:
  // Anything a json value is made of: json, null, numbers, texts, records
  // with a to_json. An Answer itself is no json, so copies and moves still
  // reach the copy and move constructors.
  // NOLINTBEGIN(bugprone-forwarding-reference-overload)
  template <class T>
  requires JsonValue<T> Answer(T&& value) : value_(json(std::forward<T>(value))) {}
  // NOLINTEND(bugprone-forwarding-reference-overload)

  // An answer that is JSON text already; the text is trusted to be valid JSON.
  [[nodiscard]] static Answer json_text(std::string text) {
    Answer answer(nullptr);
    answer.value_ = Text{std::move(text)};
    return answer;
  }

  [[nodiscard]] bool is_text() const { return std::holds_alternative<Text>(value_); }
  // The length of an answer that is JSON text already, else 0: a json value's
  // length is known only once it is written.
  [[nodiscard]] std::size_t text_size() const {
    const Text* text = std::get_if<Text>(&value_);
    return text != nullptr ? text->text.size() : 0;
  }
  // The json value; only for an answer that is no text.
  [[nodiscard]] const json& value() const { return std::get<json>(value_); }
  [[nodiscard]] json& value() { return std::get<json>(value_); }

  // Compact JSON; invalid UTF-8 in a text becomes U+FFFD.
  [[nodiscard]] std::string dump() const;
  void append_dump(std::string& out) const;
  // Frees a large answer without allocating (see app/json_release.hpp).
  void release() noexcept;

  // Equal when the page would read the same JSON.
  friend bool operator==(const Answer& a, const Answer& b) { return a.dump() == b.dump(); }

 private:
  struct Text {
    std::string text;
  };
  std::variant<json, Text> value_;
};

}  // namespace virelda::app
