#pragma once
// windows-1252 as the WHATWG Encoding Standard maps it, both directions.
// Our own table, not iconv: iconv rejects the five bytes (81 8D 8F 90 9D) that
// the WHATWG table maps to the C1 controls of the same number.

#include <string>
#include <string_view>

namespace virelda::gedcom {

// Every byte has a character, so decoding never fails. Appends UTF-8 to `out`.
void decode_windows1252(std::string_view bytes, std::string& out);

// UTF-8 text to windows-1252 bytes; a character the code page lacks becomes an
// HTML decimal character reference ("&#321;" for U+0141).
[[nodiscard]] std::string encode_windows1252(std::string_view utf8);

}  // namespace virelda::gedcom
