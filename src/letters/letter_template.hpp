#pragma once
// The Typst template of the enquiry letters. Every value it shows comes from
// the inputs (`letter_document.hpp`) and the virtual files; no text of the
// request is ever part of the markup.

#include <string_view>

namespace virelda::letters {

[[nodiscard]] std::string_view letter_template();

}  // namespace virelda::letters
