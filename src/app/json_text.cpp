#include "app/json_text.hpp"

#include <charconv>

#include "app/json_answers.hpp"
#include "app/json_args.hpp"
#include "base/utf8.hpp"

namespace virelda::app {

void append_json_string(std::string& out, std::string_view text) {
  // Text that is not valid UTF-8 is rare (a file name from another system);
  // nlohmann's replacement rules are followed by letting it write that one.
  if (!base::is_valid_utf8(text)) {
    out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // start of the run of bytes that need no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(text.substr(plain));
  out += '"';
}

void append_json_string_or_null(std::string& out, const std::optional<std::string>& text) {
  if (text)
    append_json_string(out, *text);
  else
    out += "null";
}

void append_json_number_or_null(std::string& out, std::optional<std::int64_t> number) {
  if (!number) {
    out += "null";
    return;
  }
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, *number);
  out.append(digits, written.ptr);
}

// nlohmann's own writer of numbers, so the digits are the same to the last.
void append_json_float(std::string& out, float number) { out += float_json(number).dump(); }

}  // namespace virelda::app
