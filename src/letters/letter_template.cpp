#include "letters/letter_template.hpp"

#include "letters/template_files.hpp"

namespace virelda::letters {

std::string_view letter_template() { return base::embedded_text(template_files(), "letter.typ"); }

}  // namespace virelda::letters
