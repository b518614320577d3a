// Reads arbitrary bytes as a DATE value. Besides not crashing, a date that was
// read must print to a text that reads back as the same date, and free text
// must come back trimmed and unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gedcom/date.hpp"
#include "gedcom/node.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace virelda::gedcom;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const GedcomDate parsed = parse_date(text);
  const std::string printed = format_date(parsed);
  if (parse_date(printed) != parsed) std::abort();
  if (const auto* free_text = parsed.get_if<GedcomDate::Text>()) {
    if (free_text->text != trim_unicode(text)) std::abort();
  } else {
    const auto first = first_date(parsed);
    if (!first || !first->year || date_year(text) != first->year) std::abort();
  }
  return 0;
}
