#pragma once
// The PDF commands. `export_svg_pdf` puts a drawing of the interface on one
// PDF page; it needs no tree, takes no lock and runs on a worker thread.

#include <vector>

#include "app/command.hpp"

namespace virelda::pdf {

[[nodiscard]] std::vector<app::Command> pdf_commands();

}  // namespace virelda::pdf
