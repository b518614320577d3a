#pragma once
// ANSEL (the bibliographic character set older GEDCOM files declare) to UTF-8.
// Read only: the program never writes ANSEL.

#include <string>
#include <string_view>

namespace virelda::gedcom {

// Never fails: bytes without a character become U+FFFD. Combining marks, which
// ANSEL puts before their letter, are moved after it and the text is composed
// to NFC.
[[nodiscard]] std::string decode_ansel(std::string_view bytes);

}  // namespace virelda::gedcom
