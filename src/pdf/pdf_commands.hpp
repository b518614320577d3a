#pragma once
// The PDF commands, each on a worker thread. `export_svg_pdf` puts a drawing
// of the interface on one PDF page; it needs no tree and takes no lock.
// `export_pdf` writes the report of the open tree to a file and
// `export_preview` renders its first pages; `export_family_pdf` reads,
// typesets and writes one family photo's page; `export_family_candidates`
// lists the family photos of a report's persons. These four work on a
// reading of the open tree, without its lock; a PDF is written beside its
// path and put in place under the lock, once the path is known not to be a
// file of the tree open then.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command.hpp"
#include "pdf/export_options.hpp"
#include "pdf/typesetting.hpp"
#include "store/project.hpp"

namespace virelda::pdf {

// The report built and written whole to the options' `out_path`.
[[nodiscard]] std::expected<ExportResult, std::string> write_report_pdf(
    const store::Project& project, const ExportOptions& options,
    const std::optional<std::filesystem::path>& resource_folder);

[[nodiscard]] std::vector<app::Command> pdf_commands();

}  // namespace virelda::pdf
