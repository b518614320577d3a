#pragma once
// The notices of the about window, in English and Dutch, from
// src/app/templates, compiled in at build time (cmake/embed.cmake).

#include <span>

#include "base/embedded_files.hpp"

namespace virelda::app {

[[nodiscard]] std::span<const base::EmbeddedFile> template_files();

}  // namespace virelda::app
