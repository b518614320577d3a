#include "app/single_line.hpp"

#include "base/texts.hpp"

namespace virelda::app {

namespace {

// A control character other than those `allowed`: C0, DEL and the C1
// controls (U+0080..U+009F, in UTF-8 C2 80..C2 9F). The file would carry it
// raw, and other programs take a NUL for the end of the text or of the file.
bool holds_control_character(std::string_view value, std::string_view allowed = {}) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (allowed.find(value[i]) != std::string_view::npos) continue;
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) < 0xA0 &&
        static_cast<unsigned char>(value[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

}  // namespace

std::expected<void, std::string> require_single_line(std::string_view key, std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos)
    return std::unexpected(base::tr_args("regeleinde niet toegestaan in {veld}", {{"veld", key}}));
  if (holds_control_character(value))
    return std::unexpected(base::tr_args("stuurteken niet toegestaan in {veld}", {{"veld", key}}));
  return {};
}

std::expected<void, std::string> require_text_lines(std::string_view key, std::string_view value) {
  if (holds_control_character(value, "\t\r\n"))
    return std::unexpected(base::tr_args("stuurteken niet toegestaan in {veld}", {{"veld", key}}));
  return {};
}

std::expected<void, std::string> require_single_line(std::initializer_list<SingleLineField> fields) {
  for (const SingleLineField& field : fields) {
    if (auto checked = require_single_line(field.key, field.value); !checked) return checked;
  }
  return {};
}

}  // namespace virelda::app
