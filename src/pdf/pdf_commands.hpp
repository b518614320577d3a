#pragma once
// The PDF commands, each on a worker thread. `export_svg_pdf` puts a drawing
// of the interface on one PDF page; it needs no tree and takes no lock.
// `export_family_pdf` holds the open tree while it reads, typesets and writes
// one family photo's page.

#include <vector>

#include "app/command.hpp"

namespace virelda::pdf {

[[nodiscard]] std::vector<app::Command> pdf_commands();

}  // namespace virelda::pdf
