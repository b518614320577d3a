#pragma once
// The report about one root person: a kwartierstaat (the root and its
// ancestors by Kekule number) when the direction is up, otherwise a
// parenteel (the root and its descendants, numbered 1, 1.1, 1.2.1, …), with
// text sections per generation, box and fan charts, a map and family-photo
// pages, typeset as one document. Each call is one progress job.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/json_args.hpp"
#include "pdf/export_options.hpp"
#include "pdf/report_inputs.hpp"
#include "pdf/typesetting.hpp"
#include "store/project.hpp"

namespace virelda::pdf {

// Kekule numbers are 32-bit: 31 generations hold the numbers up to 2^31 - 1,
// whose parents still fit.
inline constexpr std::uint32_t kMaxAncestorGenerations = 31;
// More persons than a printed report can hold, well below what exhausts
// memory or the stack while the tree is locked.
inline constexpr std::uint64_t kMaxReportEntries = 5000;

inline constexpr std::string_view kTooManyAncestorGenerations =
    "Een kwartierstaat kan hoogstens 31 generaties tonen. Kies minder generaties.";
inline constexpr std::string_view kTooManyReportEntries =
    "Het rapport zou meer dan 5000 personen tellen. Kies minder generaties.";

// The sections of a parenteel: "Generatie {d}" for each depth whose list is
// not empty.
[[nodiscard]] std::vector<app::json> generation_sections(std::vector<std::vector<app::json>> lists);

// Everything of the report but the typesetting; "persoon niet gevonden" when
// the root names no person. Runs inside the caller's progress job.
[[nodiscard]] std::expected<ReportContent, std::string> report_content(const store::Project& project,
                                                                       const ExportOptions& options);

// The typeset report, as one progress job: report_content, then
// compile_report with `resource_folder`. With `preview_pages`, only what
// that many first pages show is typeset (`cut_for_preview`).
[[nodiscard]] std::expected<TypesetDocument, std::string> build_report(
    const store::Project& project, const ExportOptions& options,
    const std::optional<std::filesystem::path>& resource_folder,
    std::optional<std::size_t> preview_pages = std::nullopt);

}  // namespace virelda::pdf
