#pragma once
// The PDF part of a package, made from the plan and never from the open tree:
// the kwartierstaat and the parenteel of the PDF export for the scopes around
// one root, and for the other scopes an alphabetical register of every person
// of the package, laid out by the same report template. Living persons are
// already shielded or left out by the plan.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "package/file_names.hpp"
#include "package/package_options.hpp"
#include "package/package_plan.hpp"
#include "pdf/export_options.hpp"
#include "pdf/report_inputs.hpp"
#include "pdf/typesetting.hpp"
#include "store/project.hpp"

namespace virelda::package {

// The reports never reach further back or down than this, whatever depth the
// package's walk reached: ten generations already fill a printed report.
inline constexpr std::uint64_t kMaxPdfGenerations = 10;

struct PackageDocument {
  pdf::TypesetDocument document;
  std::string file_name;                     // agrees with `pdf_file_names`
  std::optional<pdf::CutChart> cut_chart{};  // a box chart too large for one readable page
  std::vector<std::string> left_out{};       // pictures outside the tree folder it did not take
};

// The report choices for one direction: the options' generations (the plan's
// depth for 0), at most `kMaxPdfGenerations` and at least 1; the PDF part's
// switches and page mode.
[[nodiscard]] pdf::ExportOptions package_report_options(const PackageOptions& options,
                                                        const PackageSelection& selection,
                                                        pdf::ReportDirection direction);

// The alphabetical register of every person of `project` (the plan's records),
// ordered by surname and given names without regard to case, then birth
// year, then record order; all but the typesetting.
[[nodiscard]] pdf::ReportContent register_content(const store::Project& project, const PackageSelection& selection,
                                                  const PackageOptions& options);

// The typeset documents, each with its file name and the box chart Fit had to
// cut, or the first error; with `first_only` only the first document is
// made. The `pdf` switch of the options is not looked at.
[[nodiscard]] std::expected<std::vector<PackageDocument>, std::string> build_package_pdf(
    const store::Project& project, const PackageSelection& selection, const PackageOptions& options,
    const std::optional<std::filesystem::path>& resource_folder, bool first_only);

// The first document of the package as far as a preview of `max_pages` pages
// shows it, typeset as one progress job, with the page count of the whole
// document and the box chart Fit had to cut; when the document was cut for
// the preview, that count is estimated and `whole` is false.
struct PackagePreviewDocument {
  pdf::TypesetDocument document;
  std::size_t pages = 0;
  bool whole = true;
  std::optional<pdf::CutChart> cut_chart{};  // of the whole document
};
[[nodiscard]] std::expected<PackagePreviewDocument, std::string> package_preview_document(
    const store::Project& project, const PackageSelection& selection, const PackageOptions& options,
    const std::optional<std::filesystem::path>& resource_folder, std::size_t max_pages);

}  // namespace virelda::package
