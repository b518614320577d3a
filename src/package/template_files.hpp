#pragma once
// The page of a package's HTML site, from src/package/templates,
// compiled in at build time (cmake/embed.cmake).

#include <span>

#include "base/embedded_files.hpp"

namespace virelda::package {

[[nodiscard]] std::span<const base::EmbeddedFile> template_files();

}  // namespace virelda::package
