#pragma once
// The IBM PC code page 437, in which DOS-era programs wrote files that declare
// CHAR IBMPC. Read only: such a file is written back as UTF-8.

#include <string>
#include <string_view>

namespace virelda::gedcom {

// Every byte has a character, so decoding never fails. Bytes below 0x80 are
// ASCII, control characters included: the code page's pictures for them
// would turn line ends into symbols. Appends UTF-8 to `out`.
void decode_code_page_437(std::string_view bytes, std::string& out);

}  // namespace virelda::gedcom
