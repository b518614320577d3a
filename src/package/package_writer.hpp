#pragma once
// Writes a planned package: its generated files (PDF, GEDCOM 5.5.1, GEDCOM 7,
// the HTML page) and its media files, into a ZIP file, a new folder or one
// single file. Each lands whole or not at all: the ZIP is made under a unique
// temporary name beside the target and renamed over it in one step, so an
// older package stays until the new one is complete, and the folder is filled
// under a temporary name and named once it is whole. What an export killed
// midway left in the destination folder goes at the next export there. A ZIP whose only format
// is GEDCOM 7 is a GEDZIP: "gedcom.ged" at its root, the media under the
// names its FILE lines give.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "package/package_options.hpp"
#include "package/package_plan.hpp"
#include "pdf/report_inputs.hpp"
#include "store/zip_writer.hpp"

namespace virelda::package {

inline constexpr std::string_view kNoFormat = "Kies minstens één formaat.";
inline constexpr std::string_view kNoDestination = "geen bestemming gekozen";
inline constexpr std::string_view kSeveralFiles = "Er komen meerdere bestanden uit; kies een map of een ZIP.";

// A PDF of the package whose box chart was too large for one readable page.
struct CutChartFile {
  std::string file;
  pdf::CutChart chart;

  friend bool operator==(const CutChartFile&, const CutChartFile&) = default;
};

struct PackageExportResult {
  std::string path;                   // the ZIP, the package folder or the one file
  std::vector<std::string> files;     // generated files in the order written; media not listed
  std::uint64_t media = 0;            // `count_package_media`
  std::uint64_t bytes = 0;            // what was written: the archive's size, else the files plus copied media
  std::vector<std::string> left_out;  // values naming files outside the tree folder: media, then the PDF's pictures
  std::vector<CutChartFile> cut_charts{};

  friend bool operator==(const PackageExportResult&, const PackageExportResult&) = default;
};

void to_json(nlohmann::ordered_json& j, const PackageExportResult& result);

// The open destination of one package.
struct ZipTarget {
  store::ZipWriter zip;
};
struct FolderTarget {
  std::filesystem::path folder;
  std::vector<std::filesystem::path> written;  // the files put in it so far
};
struct FileTarget {
  std::filesystem::path path;
};
using PackageTarget = std::variant<ZipTarget, FolderTarget, FileTarget>;

// Puts one generated file into the destination: a deflated ZIP entry, a file
// of the package folder, or the one file (whose own name is then not used).
[[nodiscard]] std::expected<void, std::string> add_package_file(PackageTarget& target, std::string_view name,
                                                                std::string bytes);

// Writes the package of `plan` as `options` choose, as one progress job. No
// lock is taken: the plan holds its own copies. `resources` is the
// application's resource folder, handed on to the PDF part.
[[nodiscard]] std::expected<PackageExportResult, std::string> write_package(
    const PlannedPackage& plan, const PackageOptions& options, const std::optional<std::filesystem::path>& resources);

}  // namespace virelda::package
