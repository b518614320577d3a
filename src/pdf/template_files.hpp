#pragma once
// The Typst templates of the PDF export, from src/pdf/templates: the report,
// the family-photo page, the photo beside its legend that both share, and the
// page of a drawing from the tree or map view, compiled in at build time
// (cmake/embed.cmake).

#include <span>

#include "base/embedded_files.hpp"

namespace virelda::pdf {

[[nodiscard]] std::span<const base::EmbeddedFile> template_files();

}  // namespace virelda::pdf
