#pragma once
// The Typst template of the enquiry letters, from src/letters/templates,
// compiled in at build time (cmake/embed.cmake).

#include <span>

#include "base/embedded_files.hpp"

namespace virelda::letters {

[[nodiscard]] std::span<const base::EmbeddedFile> template_files();

}  // namespace virelda::letters
