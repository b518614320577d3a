#include "app/single_line.hpp"

#include "base/texts.hpp"

namespace virelda::app {

std::expected<void, std::string> require_single_line(std::string_view key, std::string_view value) {
  if (value.find_first_of("\r\n") == std::string_view::npos) return {};
  return std::unexpected(base::tr_args("regeleinde niet toegestaan in {veld}", {{"veld", key}}));
}

std::expected<void, std::string> require_single_line(std::initializer_list<SingleLineField> fields) {
  for (const SingleLineField& field : fields) {
    if (auto checked = require_single_line(field.key, field.value); !checked) return checked;
  }
  return {};
}

}  // namespace virelda::app
