#pragma once
// JSON written straight to text, for answers too large to build as a json
// tree first (the whole person list of a large tree). The bytes are those that
// nlohmann's compact dump writes for the same values, with invalid UTF-8
// replaced, so either way of answering reads the same to the page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virelda::app {

// A JSON string: the text in quotes, escaped as nlohmann escapes it.
void append_json_string(std::string& out, std::string_view text);

// A JSON string, or null when absent.
void append_json_string_or_null(std::string& out, const std::optional<std::string>& text);

// A JSON number, or null when absent.
void append_json_number_or_null(std::string& out, std::optional<std::int64_t> number);

// A JSON number as float_json writes it, or null when it is not finite.
void append_json_float(std::string& out, float number);

}  // namespace virelda::app
