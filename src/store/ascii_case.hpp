#pragma once
// ASCII-only case mapping for GEDCOM keywords, MIME types and language tags,
// which are ASCII by definition; user text goes through the ICU mapping in
// gedcom/utf8.hpp instead.

#include <string>
#include <string_view>

namespace virelda::store {

[[nodiscard]] inline std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

[[nodiscard]] inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace virelda::store
